#pragma once

#include <juce_core/juce_core.h>

#include <memory>
#include <string>
#include <vector>

/** The regular files a folder holds, listed by the program itself. A folder copied from an old
    disk or an archive can hold names of any bytes ("Bass \xBD", Latin-1; "Caf\x82", as a
    Windows zip writes CP437), and JUCE's own listing makes each name into a text whose copies
    it may size and fill by different walks (see platform/ByteText.h): a lone 0x80 or an
    overlong form read or write past the text when the name is used. So a name that is not
    UTF-8 never becomes a JUCE text: the program shows it in a readable form
    (text::readableText) and keeps its bytes to reach the file through the system's own calls.
    Nothing the folder holds is hidden for its name. */
namespace vuro::files
{
/** A file of a folder: the name a person is shown, and what reaches the file itself. */
class FolderFile
{
public:
    FolderFile() = default;

    /** A file JUCE names: one of the program's own, or one a dialog returned. */
    FolderFile (const juce::File& file);

    /** The file named by the bytes `name` in `folder`, as the system lists it. */
    FolderFile (const juce::File& folder, const std::string& name);

    /** The name shown: the file's own when it is UTF-8, else its readable form. */
    const juce::String& name() const noexcept { return shown; }

    /** The name shown without its extension (what follows its last dot). */
    juce::String nameWithoutExtension() const;

    /** True when the name shown is the file's own; false when its bytes are not UTF-8. */
    bool isShownAsItIs() const noexcept { return asItIs; }

    /** The file as JUCE names it, when its name is shown as it is; none otherwise (the shown
        name would name another file, and JUCE cannot hold the real one). */
    juce::File file() const;

    /** The folder the file is in. */
    const juce::File& folder() const noexcept { return parent; }

    /** The file's path as the system's bytes. */
    std::string path() const;

    /** Same folder, same name bytes. */
    bool operator== (const FolderFile& other) const;
    bool operator!= (const FolderFile& other) const { return ! operator== (other); }

private:
    juce::File parent;
    std::string bytes;
    juce::String shown;
    bool asItIs = true;
};

/** The regular files directly in `folder` (symbolic links followed) whose names match
    `wildcard` ("*.torvella"; a shell pattern matched on the name's bytes, letter case ignored
    as JUCE's listing does), in the order the system gives them. Empty when `folder` is no folder. */
std::vector<FolderFile> regularFilesIn (const juce::File& folder, const juce::String& wildcard);

/** Reads and parses `file` as the safe reader reads an XML file (xml::readFile), whatever
    bytes its name holds; null when it is no readable regular file or is refused. */
std::unique_ptr<juce::XmlElement> readXml (const FolderFile& file, size_t maxBytes);

/** Makes `written`, a file the program has just written in the same folder, take `file`'s
    place in one step (rename), whatever bytes `file`'s name holds; false, `written` removed
    and `file` as it was, when it could not. */
bool moveInto (const juce::File& written, const FolderFile& file);
} // namespace vuro::files
