#include "platform/RegularFile.h"

#include <cerrno>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace vuro::files
{
RegularFile::RegularFile (const juce::File& file)
{
    // Looked at first, so that a device is not even opened (opening some has side effects),
    // and again on the descriptor, for whatever took the path's place in between.
    if (! isRegularFile (file))
        return;

    const int fd = ::open (file.getFullPathName().toRawUTF8(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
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

bool isRegularFile (const juce::File& file)
{
    struct stat info {};
    return ::stat (file.getFullPathName().toRawUTF8(), &info) == 0 && S_ISREG (info.st_mode);
}
} // namespace vuro::files
