#include "platform/RefusedFile.h"

#include <cerrno>
#include <cstdio>

#include <fcntl.h>
#include <sys/stat.h>

namespace vuro::xml
{
namespace
{
enum class Move
{
    moved,
    taken,   // something already has the new name
    failed
};

/** Renames `from` to `to` unless `to` exists, in one step where the file system allows it. */
Move moveWithoutReplacing (const juce::File& from, const juce::File& to)
{
    const auto* source = from.getFullPathName().toRawUTF8();
    const auto* target = to.getFullPathName().toRawUTF8();

    if (::renameat2 (AT_FDCWD, source, AT_FDCWD, target, RENAME_NOREPLACE) == 0)
        return Move::moved;
    if (errno == EEXIST)
        return Move::taken;
    if (errno != EINVAL && errno != ENOSYS)
        return Move::failed;

    // A file system that cannot refuse to replace in the rename itself: looked at first.
    struct stat info {};
    if (::lstat (target, &info) == 0)
        return Move::taken;
    return ::rename (source, target) == 0 ? Move::moved : Move::failed;
}
} // namespace

juce::File setAside (const juce::File& file)
{
    if (! file.exists() || file.isDirectory())
        return {};

    // "<name>.refused", then "<name>.refused-2" and on.
    const auto name = file.getFileName() + ".refused";
    for (int n = 1; n < 1000000; ++n)
    {
        const auto aside = file.getSiblingFile (n == 1 ? name : name + "-" + juce::String (n));
        switch (moveWithoutReplacing (file, aside))
        {
            case Move::moved: return aside;
            case Move::taken: continue;
            case Move::failed: return {};
        }
    }
    return {};
}

juce::File setAsideIfRefused (const juce::File& file, size_t maxBytes)
{
    // A path that names nothing, or a folder, is not a file to read; a FIFO or a device is, and
    // is refused, so that no reader blocks on it.
    if (! file.exists() || file.isDirectory())
        return {};
    if (readFile (file, maxBytes) != nullptr)
        return {};
    return setAside (file);
}
} // namespace vuro::xml
