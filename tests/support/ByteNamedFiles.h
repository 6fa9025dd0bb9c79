#pragma once

#include "support/TempFolder.h"

#include <string>
#include <vector>

namespace vt::test
{
/** Files in a temporary folder whose names are any bytes, made and removed by their bytes with
    the system's calls: JUCE could not be trusted to name them, nor to remove them when the
    folder goes (it lists the folder as text). */
class ByteNamedFiles
{
public:
    explicit ByteNamedFiles (const juce::String& prefix) : temp (prefix) {}
    ~ByteNamedFiles();

    /** Makes a one-byte regular file named `name` in the folder; false if it could not. */
    bool make (const std::string& name);

    const juce::File& folder() const { return temp.folder(); }

private:
    TempFolder temp;
    std::vector<std::string> made;
};
} // namespace vt::test
