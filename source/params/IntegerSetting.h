#pragma once

#include <cmath>

namespace vuro
{
/** An integer or choice setting read from its float, as both engines read them: truncated
    toward zero, then clamped to lo..hi. NaN reads as lo. */
constexpr int readInteger (float value, int lo, int hi) noexcept
{
    if (! (value > (float) lo))
        return lo;
    if (value >= (float) hi)
        return hi;
    return (int) value;
}

/** A float as a whole number, truncated toward zero, for settings read without a range of
    their own: kept within ±1e6 so that the conversion is defined; NaN and infinities read 0. */
inline int truncated (float value) noexcept
{
    if (! std::isfinite (value))
        return 0;
    return (int) (value < -1.0e6f ? -1.0e6f : (value > 1.0e6f ? 1.0e6f : value));
}
} // namespace vuro

namespace vuro::torvella
{
using vuro::readInteger;
}
