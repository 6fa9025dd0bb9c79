#pragma once

#include <juce_core/juce_core.h>

#include <string>

/** A regular file opened for reading, the only kind of file the program reads from outside
    (states, presets, the MIDI map, pad templates, samples). The path is opened without waiting
    and what was opened is checked on the open descriptor: a FIFO or a device, named by a
    saved state or put in a file's place after any earlier look, is closed again at once
    instead of blocking the message thread or reading forever. Symbolic links are followed. */
namespace vuro::files
{
class RegularFile
{
public:
    explicit RegularFile (const juce::File& file);

    /** The same for a path given as the system's bytes: a name JUCE cannot hold (see
        platform/FolderFiles.h). */
    explicit RegularFile (const std::string& path);
    ~RegularFile();

    RegularFile (const RegularFile&) = delete;
    RegularFile& operator= (const RegularFile&) = delete;

    /** True when a regular file is open. */
    bool isOpen() const noexcept { return descriptor >= 0; }

    /** Its size in bytes when it was opened; 0 when none is open. */
    juce::int64 size() const noexcept { return bytes; }

    /** Reads up to `count` bytes at `offset` into `destination`; the number of bytes read
        (fewer only at the end of the file), or -1 on an error or when none is open. */
    juce::int64 readAt (juce::int64 offset, void* destination, size_t count) const noexcept;

    /** The whole file, when one of at most `maxBytes` is open and it has not grown since it
        was opened (a file being written by someone else is refused rather than read half);
        false, and `out` untouched, otherwise. */
    bool readWhole (size_t maxBytes, juce::MemoryBlock& out) const;

private:
    int descriptor = -1;
    juce::int64 bytes = 0;
};

/** True when `path` (the system's bytes) names an existing regular file (not a folder, FIFO or
    device); symbolic links are followed. */
bool isRegularFile (const std::string& path);

/** The same for `file`. */
bool isRegularFile (const juce::File& file);
} // namespace vuro::files
