#pragma once

#include "support/Allocations.h"

#include <cstddef>
#include <ostream>

namespace vt::test
{
/** What a thread did that the audio thread must never do, counted while a `BlockingCalls`
    lives on it. */
struct BlockingCounts
{
    size_t allocations = 0;
    size_t locks = 0;      // pthread mutex, read-write lock, spin lock and semaphore waits, condition waits
    size_t tryLocks = 0;   // pthread mutex and read-write lock tries
    size_t wakes = 0;      // condition signals and broadcasts, semaphore posts
    size_t writes = 0;     // write, writev, send, sendto: the system calls that wake another thread

    bool operator== (const BlockingCounts&) const = default;
    BlockingCounts& operator+= (const BlockingCounts& other);
};

std::ostream& operator<< (std::ostream& out, const BlockingCounts& counts);

/** Counts the current thread's allocations (AllocationCounter), lock and wake calls into the
    pthread library and writes to files and sockets while it lives. The test binaries that use
    it replace those functions with glibc outside sanitizer builds (elsewhere only allocations
    are counted, where they can be): a call from the program's code, JUCE's or the C++
    library's is counted; glibc's own inside calls are not. JUCE's CriticalSection,
    WaitableEvent, std::mutex and std::condition_variable all take these roads; juce::SpinLock
    does not (it spins on an atomic). */
class BlockingCalls
{
public:
    BlockingCalls();
    ~BlockingCalls();

    BlockingCounts counts() const;

    /** Whether locks and writes are counted in this build. */
    static bool countsLocks();

private:
    AllocationCounter allocations;
    BlockingCounts start;
};
} // namespace vt::test
