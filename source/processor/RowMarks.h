#pragma once

#include <algorithm>
#include <array>
#include <atomic>
#include <bit>
#include <cstdint>

namespace vuro
{
/** A set of row numbers (0 .. capacity - 1) that one side marks and another takes, from any
    threads: one bit per row in a few atomic words. Marking and taking are lock-free and
    allocate nothing, so the audio thread may do either. A row marked again before it is taken
    is taken once. */
class RowMarks
{
public:
    static constexpr int capacity = 640;

    /** Marks row `row`; a row outside 0 .. capacity - 1 is ignored. */
    void mark (int row) noexcept
    {
        if (row < 0 || row >= capacity)
            return;
        words[(size_t) (row / 64)].fetch_or (std::uint64_t { 1 } << (row % 64), std::memory_order_release);
    }

    /** Marks rows 0 .. count - 1 (count clamped to the capacity). */
    void markFirst (int count) noexcept
    {
        for (size_t w = 0; w < words.size(); ++w)
        {
            const int inWord = std::clamp (count - (int) w * 64, 0, 64);
            const std::uint64_t bits = inWord == 64 ? ~std::uint64_t { 0 } : (std::uint64_t { 1 } << inWord) - 1;
            if (bits != 0)
                words[w].fetch_or (bits, std::memory_order_release);
        }
    }

    /** Whether any row is marked now. */
    bool any() const noexcept
    {
        for (const auto& word : words)
            if (word.load (std::memory_order_acquire) != 0)
                return true;
        return false;
    }

    /** Calls `f (row)` once for every marked row, in ascending order, and clears their marks.
        Returns how many rows it called for. A row marked while this runs is either taken now or
        stays marked for the next call. */
    template <typename Function>
    int take (Function&& f) noexcept (noexcept (f (0)))
    {
        int count = 0;
        for (size_t w = 0; w < words.size(); ++w)
        {
            if (words[w].load (std::memory_order_relaxed) == 0)
                continue;

            auto bits = words[w].exchange (0, std::memory_order_acquire);
            while (bits != 0)
            {
                const int bit = std::countr_zero (bits);
                bits &= bits - 1;
                f ((int) w * 64 + bit);
                ++count;
            }
        }
        return count;
    }

private:
    std::array<std::atomic<std::uint64_t>, capacity / 64> words {};
};
} // namespace vuro
