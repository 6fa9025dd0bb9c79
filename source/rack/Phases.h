#pragma once

#include <cmath>
#include <cstdint>

// Floors and fractional parts of phases and running positions, as std::floor gives them but
// without a library call for the values they take: the per-sample loops use them everywhere.
namespace vuro::tolvane
{
/** The same value as std::floor, without a library call within ±4·10^15, where truncation
    toward zero is exact. */
inline double floorOf (double x) noexcept
{
    if (x > -4.0e15 && x < 4.0e15)
    {
        const double t = (double) (std::int64_t) x;
        return t > x ? t - 1.0 : t;
    }
    return std::floor (x);
}

/** A phase taken into 0..1: its fractional part. Phases mostly step on from within 0..1 by
    less than a cycle, which one comparison settles. */
inline double wrapPhase (double x) noexcept
{
    if (x >= 0.0 && x < 2.0)
        return x < 1.0 ? x : x - 1.0;
    return x - floorOf (x);
}

/** wrapPhase (phase + inc) for a phase within 0..1 and an increment within 0..1 (less than a
    cycle): the sum stays below 2, so one comparison settles it. */
inline double stepPhase (double phase, double inc) noexcept
{
    const double x = phase + inc;
    return x < 1.0 ? x : x - 1.0;
}

/** Whether stepPhase may take a phase on by `inc`, run after run: both within 0..1. */
inline bool steppable (double phase, double inc) noexcept
{
    return phase >= 0.0 && phase < 1.0 && inc >= 0.0 && inc < 1.0;
}
} // namespace vuro::tolvane
