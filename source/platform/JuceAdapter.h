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

namespace vuro::compat
{
/** Writes every parameter change that the parameter state has not yet written into its tree,
    now, on the calling thread; the tree's undo records are made by this call. JUCE 7 writes
    them from its own timer, 20 to 500 ms after the change, into whatever undo transaction is
    open by then; its one public road to the same work done synchronously is copyState(). A
    template, so that this header needs no audio-processor module. Message thread. */
template <typename ParameterState>
void flushParameterState (ParameterState& state)
{
    (void) state.copyState();
}
} // namespace vuro::compat
