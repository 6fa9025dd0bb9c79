/*
 * Replaces the global operator new and delete and, in the glibc setup, malloc, calloc and realloc,
 * so a thread can learn how often it allocated. The replacements share a per-thread tally that
 * moves only while that thread has a watcher. The two classes at the end switch the watching on
 * and suspend it.
 */
#include "support/Allocations.h"

#include <cstdlib>
#include <new>

// JUCE's containers (HeapBlock: MIDI buffers, audio buffers, arrays) allocate with malloc,
// calloc and realloc, not operator new. With glibc, and without a sanitizer that puts its own
// allocator in their place, those are replaced too and counted like operator new.
#if defined(__GLIBC__) && ! defined(__SANITIZE_ADDRESS__) && ! defined(__SANITIZE_THREAD__)
 #define VT_COUNT_MALLOC 1
extern "C" void* __libc_malloc (size_t);
extern "C" void* __libc_calloc (size_t, size_t);
extern "C" void* __libc_realloc (void*, size_t);
#else
 #define VT_COUNT_MALLOC 0
#endif

namespace
{
thread_local size_t allocations = 0;
thread_local int watchers = 0;

void count() noexcept
{
    if (watchers > 0)
        ++allocations;
}

void* allocate (size_t size)
{
    // malloc may answer null for zero bytes, which the check below would take for exhausted
    // memory.
    if (size == 0)
        size = 1;
#if VT_COUNT_MALLOC
    count();
    // Calls glibc's own entry point, since going through the malloc replaced below would count the
    // same allocation twice.
    void* p = __libc_malloc (size);
#else
    void* p = std::malloc (size);
#endif
    if (p != nullptr)
        return p;
    throw std::bad_alloc();
}

void* allocateAligned (size_t size, std::align_val_t align)
{
    count();
    const size_t a = (size_t) align;
    // Rounds up to a multiple of the alignment: 100 bytes aligned to 64 become 163 / 64 * 64 =
    // 128.
    size = (size + a - 1) / a * a;
    if (void* p = std::aligned_alloc (a, size == 0 ? a : size))
        return p;
    throw std::bad_alloc();
}
} // namespace

#if VT_COUNT_MALLOC
extern "C" void* malloc (size_t size)
{
    count();
    return __libc_malloc (size);
}

extern "C" void* calloc (size_t count_, size_t size)
{
    count();
    return __libc_calloc (count_, size);
}

extern "C" void* realloc (void* p, size_t size)
{
    // Counts each call while watched, even one that shrinks a block.
    count();
    return __libc_realloc (p, size);
}
#endif

void* operator new (size_t size) { return allocate (size); }
void* operator new[] (size_t size) { return allocate (size); }
void* operator new (size_t size, const std::nothrow_t&) noexcept
{
    try { return allocate (size); } catch (...) { return nullptr; }
}
void* operator new[] (size_t size, const std::nothrow_t&) noexcept
{
    try { return allocate (size); } catch (...) { return nullptr; }
}
void* operator new (size_t size, std::align_val_t a) { return allocateAligned (size, a); }
void* operator new[] (size_t size, std::align_val_t a) { return allocateAligned (size, a); }
void operator delete (void* p) noexcept { std::free (p); }
void operator delete[] (void* p) noexcept { std::free (p); }
void operator delete (void* p, size_t) noexcept { std::free (p); }
void operator delete[] (void* p, size_t) noexcept { std::free (p); }
void operator delete (void* p, std::align_val_t) noexcept { std::free (p); }
void operator delete[] (void* p, std::align_val_t) noexcept { std::free (p); }
void operator delete (void* p, size_t, std::align_val_t) noexcept { std::free (p); }
void operator delete[] (void* p, size_t, std::align_val_t) noexcept { std::free (p); }

namespace vt::test
{
// The tally is never reset, so counters can nest: with starts 5 and 8 and a tally of 10, they
// report 5 and 2.
AllocationCounter::AllocationCounter() : start (allocations) { ++watchers; }
AllocationCounter::~AllocationCounter() { --watchers; }
size_t AllocationCounter::count() const { return allocations - start; }

// Zeroing the watchers silences all enclosing counters at once; the destructor puts the saved
// number back, so lifetimes must nest strictly.
UncountedAllocations::UncountedAllocations() : watching (watchers) { watchers = 0; }
UncountedAllocations::~UncountedAllocations() { watchers = watching; }
} // namespace vt::test
