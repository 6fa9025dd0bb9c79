#pragma once

#include <juce_core/juce_core.h>

namespace vt::test
{
/** A fresh folder under the system's temporary folder, deleted with the object. The name holds
    the process id and a random part, so tests running in parallel processes never share one. */
class TempFolder
{
public:
    explicit TempFolder (const juce::String& prefix = "vt");
    ~TempFolder();

    TempFolder (const TempFolder&) = delete;
    TempFolder& operator= (const TempFolder&) = delete;

    const juce::File& folder() const { return dir; }
    juce::File child (const juce::String& name) const { return dir.getChildFile (name); }

private:
    juce::File dir;
};
} // namespace vt::test
