#pragma once

#include <cmath>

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

/** An input sample as the effects take it: NaN and infinity count as silence, so that one
    bad sample cannot settle in a feedback path. */
inline float cleanInput (const float* buffer, int i) noexcept
{
    return buffer == nullptr ? 0.0f : flushTiny (finiteOr (buffer[i], 0.0f));
}
} // namespace vuro
