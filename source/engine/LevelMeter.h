#pragma once

#include "dsp/Float4.h"

#include <algorithm>

namespace vuro::torvella
{
/** The meter one sample on: it falls by 0.9995 and rises to the larger of the two sides' sizes. */
inline float meterStep (float meter, float sizeL, float sizeR) noexcept
{
    return std::max (sizeR, std::max (sizeL, meter * 0.9995f));
}

/** The meter after falling through `n` samples of both sides' sizes: at each it falls by
    0.9995 and rises to the larger size, max (sizeR, max (sizeL, meter · 0.9995)). Without a
    NaN among the sizes (all +0 or above) the larger of each pair is the same whichever is
    taken first, so the pairs' larger sizes are taken four at a time and the meter steps on
    them; with one, step by step as written. */
inline float fallThrough (float meter, const float* sizeL, const float* sizeR, int n) noexcept
{
    constexpr int most = 64;   // longer runs go step by step
    Float4 unordered;
    for (int i = 0; i + 4 <= n; i += 4)
    {
        const Float4 l = Float4::loadUnaligned (sizeL + i), r = Float4::loadUnaligned (sizeR + i);
        unordered = unordered | notEqual (l, l) | notEqual (r, r);
    }
    if (n > most || lanesOf (unordered) != 0)
    {
        for (int i = 0; i < n; ++i)
            meter = meterStep (meter, sizeL[i], sizeR[i]);
        return meter;
    }

    alignas (16) float larger[most + 4];
    const int whole = n & ~3;
    for (int i = 0; i < whole; i += 4)
        maxOf (Float4::loadUnaligned (sizeL + i), Float4::loadUnaligned (sizeR + i)).store (larger + i);
    for (int i = 0; i < whole; ++i)
        meter = std::max (larger[i], meter * 0.9995f);
    for (int i = whole; i < n; ++i)
        meter = meterStep (meter, sizeL[i], sizeR[i]);
    return meter;
}
} // namespace vuro::torvella
