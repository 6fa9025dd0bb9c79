#pragma once

// The program is written against a newer JUCE than the one Debian ships (7.0.5). The few
// calls whose form differs between the two versions go through this header, so that the
// rest of the code reads the same on either.

#include <juce_core/juce_core.h>

static_assert (JUCE_MAJOR_VERSION >= 7, "JUCE 7 or newer is required");

namespace vuro::compat
{
/** Rounds half away from zero. juce::roundToInt rounds halves to even; wherever a value is
    to be rounded "to the nearest whole number, halves away from zero" this is the one to use. */
inline int roundHalfAway (double x) noexcept
{
    return (int) std::round (x);
}
} // namespace vuro::compat
