#pragma once

#include "dsp/Float4.h"

#include <cmath>

namespace vuro
{
/** The one soft-saturation curve of THE TORVELLA's filters, comb and TAPS and of the winds'
    modules: x (27 + x²) / (27 + 9 x²) on x clamped to −3..3. It is odd, has unit slope at 0
    and reaches ±1 with zero slope at ±3. A NaN input gives NaN (callers guard their states). */
inline float sat (float x) noexcept
{
    x = x < -3.0f ? -3.0f : (x > 3.0f ? 3.0f : x);
    const float x2 = x * x;
    return x * (27.0f + x2) / (27.0f + 9.0f * x2);
}

/** Where the output soft clip starts to bend: a sample this size or smaller passes untouched. */
inline constexpr float kSoftClipKnee = 0.9f;

/** The output soft clip of both engines: untouched up to the knee in size, then bent through
    the last tenth so that it approaches 1 and never passes it. */
inline float softClip (float y) noexcept
{
    const float size = std::abs (y);
    if (size <= kSoftClipKnee)
        return y;
    return std::copysign (kSoftClipKnee + 0.1f * std::tanh ((size - kSoftClipKnee) * 10.0f), y);
}

/** `softClip` of the `n` samples at `y` into `to` (which may be `y`): four at a time where all
    four lie within the knee, and so come out as they are. */
inline void softClip (const float* y, float* to, int n) noexcept
{
    const Float4 knee (kSoftClipKnee);
    int i = 0;
    for (; i + 4 <= n; i += 4)
    {
        const Float4 x = Float4::loadUnaligned (y + i);
        if (lanesOf (lessThan (knee, abs (x))) == 0)
        {
            x.storeUnaligned (to + i);
            continue;
        }
        for (int j = i; j < i + 4; ++j)
            to[j] = softClip (y[j]);
    }
    for (; i < n; ++i)
        to[i] = softClip (y[i]);
}
} // namespace vuro
