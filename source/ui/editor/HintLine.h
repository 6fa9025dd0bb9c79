#pragma once

#include <juce_core/juce_core.h>

#include <functional>

namespace vuro::torvella::ui::hint
{
/** What the hint line is made of: the current plain value of a main row, and the few facts
    that are not parameter values. */
struct Facts
{
    std::function<float (int row)> value;
    bool notesPlayed = false;   // either engine has started a note since the processor was made
    int recLane = -1;           // the lane being recorded, -1 for none
    int shownLane = 0;          // the lane the lane controls show
    bool anyShore = false;      // one of the shores B .. H holds a sound
};

/** The hint line: the text of the first rule that applies, or empty. The rules, in order: no
    note yet (HOLD off), every source down, OUT all the way down, TRIG without SEQ, REC on a
    lane that goes nowhere, BALUNDA without shores, an LFO moving a part that is switched off.
    Rules after "every source down" apply only while a source is up. */
juce::String text (const Facts& facts);
} // namespace vuro::torvella::ui::hint
