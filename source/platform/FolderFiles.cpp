#include "platform/FolderFiles.h"

#include "platform/ByteText.h"

#include <dirent.h>
#include <fnmatch.h>
#include <sys/stat.h>

#include <cstring>
#include <memory>

namespace vuro::files
{
namespace
{
struct FolderCloser
{
    void operator() (DIR* dir) const noexcept { ::closedir (dir); }
};

bool isRegularAt (const std::string& path)
{
    struct stat info {};
    return ::stat (path.c_str(), &info) == 0 && S_ISREG (info.st_mode);
}
} // namespace

juce::Array<juce::File> regularFilesIn (const juce::File& folder, const juce::String& wildcard)
{
    juce::Array<juce::File> found;
    const std::string base = folder.getFullPathName().toStdString();
    std::unique_ptr<DIR, FolderCloser> dir (::opendir (base.c_str()));
    if (dir == nullptr)
        return found;

    const std::string pattern = wildcard.toStdString();
    while (const auto* entry = ::readdir (dir.get()))
    {
        // Matched on the name's own bytes, as the system's shell would match them.
        const char* name = entry->d_name;
        if ((name[0] == '.' && (name[1] == 0 || (name[1] == '.' && name[2] == 0)))
            || ::fnmatch (pattern.c_str(), name, FNM_CASEFOLD) != 0)
            continue;

        if (! isRegularAt (base + "/" + name) || ! text::juceHoldsSafely (name))
            continue;

        found.add (folder.getChildFile (text::fromBytes (name, name + std::strlen (name))));
    }
    return found;
}
} // namespace vuro::files
