#pragma once

#include "support/TempFolder.h"

#include <optional>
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
    /** In a new temporary folder. */
    explicit ByteNamedFiles (const juce::String& prefix) : temp (std::in_place, prefix), where (temp->folder()) {}

    /** In `existing`, a folder someone else removes once these files are gone. */
    explicit ByteNamedFiles (const juce::File& existing) : where (existing) {}

    ~ByteNamedFiles();

    ByteNamedFiles (const ByteNamedFiles&) = delete;
    ByteNamedFiles& operator= (const ByteNamedFiles&) = delete;

    /** Makes a regular file named `name` in the folder holding `content`; false if it could
        not. Removed with the object, as is whatever file then bears that name. */
    bool make (const std::string& name, const std::string& content = "x");

    const juce::File& folder() const { return where; }

private:
    std::optional<TempFolder> temp;
    juce::File where;
    std::vector<std::string> made;
};
} // namespace vt::test
