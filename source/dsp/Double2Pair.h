#pragma once

#include "dsp/Double2.h"

namespace vuro
{
/** Four doubles as two `Double2`, `low` (lanes 0 and 1) and `high` (lanes 2 and 3), each
    operation done on both halves: the form of four double lanes for every processor, with the
    same interface as `Double4`, so that code written once over four double lanes builds with
    either. Masks are those of `Double2`, a half each. */
struct Double2Pair
{
    Double2 low, high;

    Double2Pair() noexcept = default;
    explicit Double2Pair (double x) noexcept : low (x), high (x) {}
    Double2Pair (Double2 lowHalf, Double2 highHalf) noexcept : low (lowHalf), high (highHalf) {}
    Double2Pair (double a, double b, double c, double d) noexcept : low (a, b), high (c, d) {}

    static Double2Pair loadUnaligned (const double* p) noexcept
    {
        return { Double2::loadUnaligned (p), Double2::loadUnaligned (p + 2) };
    }
    void storeUnaligned (double* p) const noexcept
    {
        low.storeUnaligned (p);
        high.storeUnaligned (p + 2);
    }

    friend Double2Pair operator+ (Double2Pair a, Double2Pair b) noexcept { return { a.low + b.low, a.high + b.high }; }
    friend Double2Pair operator- (Double2Pair a, Double2Pair b) noexcept { return { a.low - b.low, a.high - b.high }; }
    friend Double2Pair operator* (Double2Pair a, Double2Pair b) noexcept { return { a.low * b.low, a.high * b.high }; }
    friend Double2Pair operator/ (Double2Pair a, Double2Pair b) noexcept { return { a.low / b.low, a.high / b.high }; }
    friend Double2Pair abs (Double2Pair a) noexcept { return { abs (a.low), abs (a.high) }; }

    friend Double2Pair lessThan (Double2Pair a, Double2Pair b) noexcept { return { lessThan (a.low, b.low), lessThan (a.high, b.high) }; }
    friend Double2Pair atLeast (Double2Pair a, Double2Pair b) noexcept { return { atLeast (a.low, b.low), atLeast (a.high, b.high) }; }
    friend Double2Pair greaterThan (Double2Pair a, Double2Pair b) noexcept
    {
        return { greaterThan (a.low, b.low), greaterThan (a.high, b.high) };
    }
    friend Double2Pair operator| (Double2Pair a, Double2Pair b) noexcept { return { a.low | b.low, a.high | b.high }; }
    friend Double2Pair select (Double2Pair mask, Double2Pair a, Double2Pair b) noexcept
    {
        return { select (mask.low, a.low, b.low), select (mask.high, a.high, b.high) };
    }
    friend Double2Pair only (Double2Pair mask, Double2Pair x) noexcept { return { only (mask.low, x.low), only (mask.high, x.high) }; }
    friend int lanesOf (Double2Pair mask) noexcept { return lanesOf (mask.low) | lanesOf (mask.high) << 2; }
    friend Float4 toFloat4 (Double2Pair a) noexcept { return toFloat4 (a.low, a.high); }
};
} // namespace vuro
