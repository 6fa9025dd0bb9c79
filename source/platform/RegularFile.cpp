#include "platform/RegularFile.h"

#include <cerrno>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace vuro::files
{
bool isRegularFile (const std::string& path)
{
    struct stat info {};
    return ::stat (path.c_str(), &info) == 0 && S_ISREG (info.st_mode);
}

RegularFile::RegularFile (const juce::File& file) : RegularFile (file.getFullPathName().toStdString())
{
}

RegularFile::RegularFile (const std::string& path)
{
    // Looked at first, so that a device is not even opened (opening some has side effects),
    // and again on the descriptor, for whatever took the path's place in between.
    if (! isRegularFile (path))
        return;

    const int fd = ::open (path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    if (fd < 0)
        return;

    struct stat info {};
    if (::fstat (fd, &info) != 0 || ! S_ISREG (info.st_mode))
    {
        ::close (fd);
        return;
    }

    descriptor = fd;
    bytes = (juce::int64) info.st_size;
}

RegularFile::~RegularFile()
{
    if (descriptor >= 0)
        ::close (descriptor);
}

juce::int64 RegularFile::readAt (juce::int64 offset, void* destination, size_t count) const noexcept
{
    if (descriptor < 0 || offset < 0)
        return -1;

    auto* out = static_cast<char*> (destination);
    size_t done = 0;
    while (done < count)
    {
        const auto got = ::pread (descriptor, out + done, count - done, (off_t) (offset + (juce::int64) done));
        if (got < 0)
        {
            if (errno == EINTR)
                continue;
            return -1;
        }
        if (got == 0)
            break;
        done += (size_t) got;
    }
    return (juce::int64) done;
}

bool RegularFile::readWhole (size_t maxBytes, juce::MemoryBlock& out) const
{
    if (! isOpen() || (juce::uint64) size() > (juce::uint64) maxBytes)
        return false;

    // One byte more than the file held when it was opened shows one that grew meanwhile.
    juce::MemoryBlock block ((size_t) size() + 1);
    const auto got = readAt (0, block.getData(), block.getSize());
    if (got < 0 || got > size())
        return false;

    block.setSize ((size_t) got);
    out = std::move (block);
    return true;
}

bool isRegularFile (const juce::File& file)
{
    return isRegularFile (file.getFullPathName().toStdString());
}
} // namespace vuro::files
