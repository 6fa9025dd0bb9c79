#pragma once

#include <bit>
#include <cmath>
#include <cstdint>

namespace vuro
{
/** Values closer to zero than this (−300 dB below full scale) are written as 0 into the
    memories of recursive filters and delay lines. A decaying tail then ends in exact zeros
    instead of wandering into subnormal numbers, whose arithmetic is very slow on most CPUs,
    whether or not the caller has switched denormals off. */
constexpr float tinyValue = 1.0e-15f;

inline float flushTiny (float x) noexcept
{
    return std::abs (x) < tinyValue ? 0.0f : x;
}

/** For the low-pass memory of a high-pass (output = input − memory): the memory is cleared only
    once its input is silent too. Clearing it while a tiny input still flows would let that
    input through unfiltered, and in a feedback loop such a leak of DC can keep a tail alive
    at the edge of the threshold for ever. */
inline float flushTinyWhenSilent (float memory, float input) noexcept
{
    return input == 0.0f && std::abs (memory) < tinyValue ? 0.0f : memory;
}

/** Whether a and b are the same float bit for bit: a NaN is its own, and 0 is not −0. What a
    cache of worked-out values compares its inputs by, so it never serves an answer the inputs
    would not give. */
inline bool sameBits (float a, float b) noexcept
{
    return std::bit_cast<std::uint32_t> (a) == std::bit_cast<std::uint32_t> (b);
}

/** x, or `fallback` when x is NaN or infinite. */
inline float finiteOr (float x, float fallback) noexcept
{
    return std::isfinite (x) ? x : fallback;
}

inline double finiteOr (double x, double fallback) noexcept
{
    return std::isfinite (x) ? x : fallback;
}

/** x limited to 0..1, with NaN read as 0 (std::clamp would pass a NaN through). */
inline float clamp01 (float x) noexcept
{
    return x > 0.0f ? (x < 1.0f ? x : 1.0f) : 0.0f;
}

/** Whether the `n` samples at `x` are all +0 (a null buffer counts as silence): the one
    silence after which an effect at rest may skip its work and leave its outputs exactly as
    the work would. */
inline bool allPlusZero (const float* x, int n) noexcept
{
    if (x == nullptr)
        return true;
    const auto bits = [x] (int i) { return std::bit_cast<std::uint32_t> (x[i]); };
    int i = 0;
    for (; i + 4 <= n; i += 4)   // four at a time, stopping at the first sound
        if ((bits (i) | bits (i + 1) | bits (i + 2) | bits (i + 3)) != 0)
            return false;
    for (; i < n; ++i)
        if (bits (i) != 0)
            return false;
    return true;
}

/** An input sample as the effects take it: NaN and infinity count as silence, so that one
    bad sample cannot settle in a feedback path. */
inline float cleanInput (const float* buffer, int i) noexcept
{
    return buffer == nullptr ? 0.0f : flushTiny (finiteOr (buffer[i], 0.0f));
}
} // namespace vuro
