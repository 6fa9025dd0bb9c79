#pragma once

#include <cstddef>

namespace vt::test
{
/** Counts heap allocations made by the current thread while it lives. The test binaries that
    link the support library replace the global operator new to make this possible, and, with
    glibc outside sanitizer builds, malloc, calloc and realloc, through which JUCE's containers
    allocate. */
class AllocationCounter
{
public:
    AllocationCounter();
    ~AllocationCounter();

    size_t count() const;

private:
    size_t start = 0;
};

/** Allocations the current thread makes while one lives are not counted: for a test's own
    bookkeeping (leaving a render to listen to) inside a counted stretch. */
class UncountedAllocations
{
public:
    UncountedAllocations();
    ~UncountedAllocations();

private:
    int watching = 0;
};
} // namespace vt::test
