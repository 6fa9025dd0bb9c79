#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <functional>

namespace vuro::torvella::ui
{
/** The recent course of one of the four LFOs as a moving trace: the last 60 values the
    editor's timer pushed (about two seconds at 33 ms), oldest at the left, in a field box;
    bright while the LFO is on, dim while it is off. It takes no mouse clicks. */
class LfoScope : public juce::Component
{
public:
    static constexpr int historySize = 60;

    /** `lfo` is 0..3; `rawValue` gives the current plain value of a main parameter row, asked
        for the LFO's ON row at paint time (the LFO is on above 0.5). */
    LfoScope (int lfo, std::function<float (int row)> rawValue);

    /** Writes the LFO's newest value (-1..1) over the oldest one and repaints, unless the
        picture stays the same: every value alike and the LFO's ON as at the last push. */
    void push (float value);

    int getLfo() const noexcept { return lfo; }
    bool isLfoOn() const;

    /** The 60 points of the trace, oldest first, in the scope's own coordinates. */
    std::array<juce::Point<float>, historySize> tracePoints() const;

    void paint (juce::Graphics& g) override;

private:
    int lfo = 0;
    std::function<float (int)> rawValue;
    std::array<float, historySize> history {};
    int next = 0;
    bool pushedOn = false;   // the LFO's ON at the last push

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (LfoScope)
};
} // namespace vuro::torvella::ui
