/*
 * Lists, reads and replaces files whose names may not be UTF-8. A FolderFile keeps the name's
 * bytes beside the text shown, and asItIs decides how readXml reaches the disk: through juce::File
 * when it is true, through path() otherwise. moveInto and operator== use the bytes in either case.
 */
#include "platform/FolderFiles.h"

#include "platform/ByteText.h"
#include "platform/RegularFile.h"
#include "platform/SafeXml.h"

#include <dirent.h>
#include <fnmatch.h>

#include <cstdio>
#include <memory>

namespace vuro::files
{
namespace
{
struct FolderCloser
{
    void operator() (DIR* dir) const noexcept { ::closedir (dir); }
};
} // namespace

FolderFile::FolderFile (const juce::File& file)
    : parent (file.getParentDirectory()), bytes (file.getFileName().toStdString()), shown (file.getFileName())
{
}

// shown is declared before asItIs, so it is filled in the body, once the UTF-8 test has its
// result.
FolderFile::FolderFile (const juce::File& folder, const std::string& name)
    : parent (folder), bytes (name), asItIs (text::isUtf8 (name.c_str()))
{
    // Only UTF-8 becomes a JUCE text as it is; any other name is shown in its readable form.
    shown = asItIs ? juce::String::fromUTF8 (name.data(), (int) name.size()) : text::readableText (name.c_str());
}

juce::String FolderFile::nameWithoutExtension() const
{
    // A dot in first place starts no extension: ".torvella" stays whole, while "a.b.torvella"
    // becomes "a.b".
    const int dot = shown.lastIndexOfChar ('.');
    return dot > 0 ? shown.substring (0, dot) : shown;
}

juce::File FolderFile::file() const
{
    // A default-built FolderFile has asItIs true but no name bytes, so it gives the empty File.
    return asItIs && bytes.size() > 0 ? parent.getChildFile (shown) : juce::File();
}

std::string FolderFile::path() const
{
    return parent.getFullPathName().toStdString() + "/" + bytes;
}

bool FolderFile::operator== (const FolderFile& other) const
{
    return parent == other.parent && bytes == other.bytes;
}

std::vector<FolderFile> regularFilesIn (const juce::File& folder, const juce::String& wildcard)
{
    std::vector<FolderFile> found;
    const std::string base = folder.getFullPathName().toStdString();
    std::unique_ptr<DIR, FolderCloser> dir (::opendir (base.c_str()));
    if (dir == nullptr)
        return found;

    const std::string pattern = wildcard.toStdString();
    while (const auto* entry = ::readdir (dir.get()))
    {
        // Matched on the name's own bytes, as the system's shell would match them.
        const char* name = entry->d_name;
        // The name tests come before isRegularFile, so only entries that match the pattern reach
        // it.
        if ((name[0] == '.' && (name[1] == 0 || (name[1] == '.' && name[2] == 0)))
            || ::fnmatch (pattern.c_str(), name, FNM_CASEFOLD) != 0)
            continue;

        if (isRegularFile (base + "/" + name))
            found.emplace_back (folder, name);
    }
    return found;
}

std::unique_ptr<juce::XmlElement> readXml (const FolderFile& file, size_t maxBytes)
{
    if (file.isShownAsItIs())
        return xml::readFile (file.file(), maxBytes);

    juce::MemoryBlock bytes;
    if (! RegularFile (file.path()).readWhole (maxBytes, bytes))
        return nullptr;
    return xml::parseBytes (bytes.getData(), bytes.getSize(), maxBytes);
}

bool moveInto (const juce::File& written, const FolderFile& file)
{
    // rename gets both paths as raw bytes, so a target whose name is not UTF-8 can still be
    // replaced.
    if (std::rename (written.getFullPathName().toRawUTF8(), file.path().c_str()) == 0)
        return true;

    written.deleteFile();
    return false;
}
} // namespace vuro::files
