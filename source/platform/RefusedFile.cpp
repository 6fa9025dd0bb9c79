#include "platform/RefusedFile.h"

namespace vuro::xml
{
juce::File setAsideIfRefused (const juce::File& file, size_t maxBytes)
{
    // A path that names nothing, or a folder, is not a file to read; a FIFO or a device is, and
    // is refused, so that no reader blocks on it.
    if (! file.exists() || file.isDirectory())
        return {};
    if (readFile (file, maxBytes) != nullptr)
        return {};

    // "<name>.refused", then "<name>.refused-2" and on: an earlier refused file is never replaced.
    auto aside = file.getSiblingFile (file.getFileName() + ".refused");
    for (int n = 2; aside.exists(); ++n)
        aside = file.getSiblingFile (file.getFileName() + ".refused-" + juce::String (n));
    return file.moveFileTo (aside) ? aside : juce::File();
}
} // namespace vuro::xml
