#pragma once

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <functional>
#include <thread>
#include <vector>

namespace vt::test
{
/** Runs `job` for 0..n-1 on a few threads: whole-bank renders are independent of each other,
    and a handful of workers keeps a two-core machine busy without crowding it. */
inline void forEachInParallel (size_t n, const std::function<void (size_t)>& job)
{
    std::atomic<size_t> next { 0 };
    auto work = [&]
    {
        for (size_t i = next++; i < n; i = next++)
            job (i);
    };

    std::vector<std::thread> threads;
    const unsigned workers = std::clamp (std::thread::hardware_concurrency(), 1u, 4u);
    for (unsigned t = 0; t < workers; ++t)
        threads.emplace_back (work);
    for (auto& t : threads)
        t.join();
}
} // namespace vt::test
