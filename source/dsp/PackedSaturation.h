#pragma once

#include "dsp/Float4.h"
#include "dsp/Saturation.h"

namespace vuro
{
/** `sat` on four lanes at once. The same operations in the same order as the scalar curve
    (the clamp as its two comparisons, then x (27 + x²) / (27 + 9 x²)), so that every lane is
    bit for bit `sat` of that lane: a filter may run its channels packed or one by one and
    sound the same. */
inline Float4 sat (Float4 x) noexcept
{
    x = minOf (Float4 (3.0f), maxOf (Float4 (-3.0f), x));   // a NaN lane stays NaN, as in `sat`
    const Float4 x2 = x * x;
    return x * (Float4 (27.0f) + x2) / (Float4 (27.0f) + Float4 (9.0f) * x2);
}
} // namespace vuro
