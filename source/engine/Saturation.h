#pragma once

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

/** The output soft clip of both engines: untouched up to 0.9 in size, then bent so that it
    approaches 1 and never passes it. */
inline float softClip (float y) noexcept
{
    const float size = std::abs (y);
    if (size <= 0.9f)
        return y;
    return std::copysign (0.9f + 0.1f * std::tanh ((size - 0.9f) * 10.0f), y);
}
} // namespace vuro
