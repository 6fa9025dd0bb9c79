/*
 * Creates a folder under a name not yet taken, drawing a new random part until one is free, and
 * removes it with its contents on destruction.
 */
#include "support/TempFolder.h"

#include <unistd.h>

namespace vt::test
{
TempFolder::TempFolder (const juce::String& prefix)
{
    const auto base = juce::File::getSpecialLocation (juce::File::tempDirectory);
    juce::Random random;
    do
        dir = base.getChildFile (prefix + "-" + juce::String ((int) getpid()) + "-" + juce::String::toHexString (random.nextInt64()));
    while (dir.exists());
    dir.createDirectory();
}

TempFolder::~TempFolder()
{
    dir.deleteRecursively();
}
} // namespace vt::test
