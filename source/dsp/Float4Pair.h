#pragma once

#include "dsp/Float4.h"

namespace vuro
{
/** Eight floats as two `Float4`, `low` (lanes 0..3) and `high` (lanes 4..7), each operation
    done on both halves: the form of eight lanes for every processor, with the same interface
    as `Float8`, so that code written once over eight lanes builds with either. */
struct Float4Pair
{
    Float4 low, high;

    Float4Pair() noexcept = default;
    explicit Float4Pair (float x) noexcept : low (x), high (x) {}
    Float4Pair (Float4 lowHalf, Float4 highHalf) noexcept : low (lowHalf), high (highHalf) {}

    static Float4Pair join (Float4 lowHalf, Float4 highHalf) noexcept { return { lowHalf, highHalf }; }
    Float4 lowHalf() const noexcept { return low; }
    Float4 highHalf() const noexcept { return high; }

    friend Float4Pair operator+ (Float4Pair a, Float4Pair b) noexcept { return { a.low + b.low, a.high + b.high }; }
    friend Float4Pair operator- (Float4Pair a, Float4Pair b) noexcept { return { a.low - b.low, a.high - b.high }; }
    friend Float4Pair operator* (Float4Pair a, Float4Pair b) noexcept { return { a.low * b.low, a.high * b.high }; }
    friend Float4Pair operator/ (Float4Pair a, Float4Pair b) noexcept { return { a.low / b.low, a.high / b.high }; }
    friend Float4Pair maxOf (Float4Pair a, Float4Pair b) noexcept { return { maxOf (a.low, b.low), maxOf (a.high, b.high) }; }
    friend Float4Pair minOf (Float4Pair a, Float4Pair b) noexcept { return { minOf (a.low, b.low), minOf (a.high, b.high) }; }

    friend Float4Pair lessThan (Float4Pair a, Float4Pair b) noexcept { return { lessThan (a.low, b.low), lessThan (a.high, b.high) }; }
    friend Float4Pair atLeast (Float4Pair a, Float4Pair b) noexcept { return { atLeast (a.low, b.low), atLeast (a.high, b.high) }; }
    friend Float4Pair operator| (Float4Pair a, Float4Pair b) noexcept { return { a.low | b.low, a.high | b.high }; }
    friend int lanesOf (Float4Pair mask) noexcept { return lanesOf (mask.low) | lanesOf (mask.high) << 4; }
};
} // namespace vuro
