/*
 * Picks the one line of advice to show by testing the current values in a fixed order and
 * returning at the first condition that holds. A later test can take for granted that the earlier
 * ones failed, so the search for an LFO moving a silent part runs last, once a source is known to
 * be up. Row values are read through the callable in the facts, which must be set before the call.
 */
#include "ui/editor/HintLine.h"

#include "params/Destinations.h"
#include "params/MainParams.h"
#include "params/MainRows.h"

#include <array>

namespace vuro::torvella::ui::hint
{
namespace
{
/** The parts an LFO can move that have a switch of their own, with that switch's row. */
struct SwitchedPart
{
    const char* part;
    int onRow;
};

constexpr std::array<SwitchedPart, 6> switchedParts { {
    { "WAVES", row::wavesOn },
    { "FEEDBACK", row::fbOn },
    { "HEAT", row::heatOn },
    { "TAPS", row::tapsOn },
    { "ECHO", row::echoOn },
    { "SPACE", row::spaceOn },
} };

constexpr float levelFloor = 0.01f;

bool anySourceUp (const Facts& f)
{
    const auto up = [&f] (int r) { return f.value (r) > levelFloor; };
    // Waves 3 and 4 count only while their switch is on; a raised level behind it is not enough.
    return up (row::osc1Level) || up (row::osc2Level) || up (row::noise)
           || (f.value (row::wavesOn) > 0.5f && (up (row::wave3Level) || up (row::wave4Level)));
}

/** The first LFO that is on and moves a part that is switched off; empty when none. */
juce::String lfoIntoSilence (const Facts& f)
{
    for (int i = 0; i < row::numLfos; ++i)
    {
        if (f.value (row::lfoOn (i)) < 0.5f)
            continue;

        // The row value is truncated and held inside the target table before it serves as an
        // index.
        const int t = juce::jlimit (0, kNumLfoTargets - 1, (int) f.value (row::lfoTarget (i)));
        const int target = kLfoTargets[(size_t) t].index;
        const auto part = partOf (target);
        // A part without an entry in the table never matches, so an LFO on it gives no hint and
        // the search goes on.
        for (const auto& s : switchedParts)
            if (part == s.part && f.value (s.onRow) < 0.5f)
                return "LFO " + juce::String (i + 1) + " MOVES " + getParamSpec (target).name.toUpperCase() + "  |  " + part
                       + " IS OFF, SO NOTHING IS HEARD";
    }
    return {};
}
} // namespace

juce::String text (const Facts& f)
{
    if (! f.notesPlayed && f.value (row::hold) < 0.5f)
        return "NO NOTES YET  |  PLAY ONE, OR DOUBLE-CLICK THE MELT (HOLD)";
    if (! anySourceUp (f))
        return "EVERY OSCILLATOR LEVEL IS DOWN  |  NOTHING GOES INTO THE FILTER";
    if (f.value (row::output) < -23.0f)
        return "OUT IS ALL THE WAY DOWN";
    if (f.value (row::seqOn) < 0.5f && (int) f.value (row::trig) != 0)
        return "TRIG IS ON BUT SEQ IS OFF  |  NOTHING STRIKES";
    if (f.recLane >= 0 && (int) f.value (row::laneDest (juce::jlimit (0, 3, f.shownLane))) <= 0)
        return "REC  |  THIS LANE GOES NOWHERE";
    if (f.value (row::balundaOn) > 0.5f && ! f.anyShore)
        return "BALUNDA ON, NO SHORES YET  |  CLICK B TO TAKE A PRESET";
    return lfoIntoSilence (f);
}
} // namespace vuro::torvella::ui::hint
