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

} // namespace vuro
