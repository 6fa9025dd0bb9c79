#pragma once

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
} // namespace vuro

namespace vuro::torvella
{
using vuro::readInteger;
}
