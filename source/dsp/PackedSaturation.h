#pragma once

#include "dsp/Float4.h"
#include "dsp/Saturation.h"

#include <type_traits>

namespace vuro
{
/** `sat` of lanes known to lie within −3..3, where the clamp changes nothing: the same curve
    without it, so each lane is bit for bit `sat` of that lane. A lane outside the reach would
    come out wrong (the bare curve turns back toward x / 9), so only a state whose law keeps it
    inside may take it. */
template <typename Packed>
    requires (! std::is_arithmetic_v<Packed>)
inline Packed satWithinReach (Packed x) noexcept
{
    const Packed x2 = x * x;
    return x * (Packed (27.0f) + x2) / (Packed (27.0f) + Packed (9.0f) * x2);
}

/** `sat` on the lanes of a packed type (`Float4`, `Float4Pair`, `Float8`) at once. The same
    operations in the same order as the scalar curve (the clamp as its two comparisons, then
    x (27 + x²) / (27 + 9 x²)), so that every lane is bit for bit `sat` of that lane: a filter
    may run its channels packed or one by one and sound the same. */
template <typename Packed>
    requires (! std::is_arithmetic_v<Packed>)
inline Packed sat (Packed x) noexcept
{
    return satWithinReach (minOf (Packed (3.0f), maxOf (Packed (-3.0f), x)));   // a NaN lane stays NaN, as in `sat`
}

/** The curve of `sat` as the main voice's 4 POLE ladder spells it: (27 + x²) / (27 + 9 x²)
    is (1 + 24 / (3 + x²)) / 9, so x (1/9 + (8/3) / (3 + x²)) is the same curve in five
    operations instead of six. Rounded otherwise, it lies within 2.4e-7 of `sat`'s spelling on
    −3..3 and within 2.8 ulp of the exact curve (`sat`'s spelling: 3.4 ulp); like it, it peaks
    at 1.00000012 and keeps sat (x) ≥ x / 3 on 0..3, which holds the ladder's stages within
    −3..3. For lanes within the reach only; on a float or on packed lanes, each lane bit for
    bit the float's. */
template <typename T>
inline T ladderCurve (T x) noexcept
{
    return x * (T (1.0f / 9.0f) + T (8.0f / 3.0f) / (T (3.0f) + x * x));
}

/** `ladderCurve` on x clamped to −3..3 as `sat` clamps it (a NaN stays NaN). */
inline float ladderSat (float x) noexcept
{
    return ladderCurve (x < -3.0f ? -3.0f : (x > 3.0f ? 3.0f : x));
}

template <typename Packed>
    requires (! std::is_arithmetic_v<Packed>)
inline Packed ladderSat (Packed x) noexcept
{
    return ladderCurve (minOf (Packed (3.0f), maxOf (Packed (-3.0f), x)));
}
} // namespace vuro
