#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>

/** THE KEYS strip's rows, geometry, texts and drawing, apart from the processor it reads:
    `KeysStrip` gathers the values and calls these. Row 0 is THE TORVELLA, rows 1..4 the
    winds; the keyboard of 128 notes starts at x 72 and fills the rest of the width. */
namespace vuro::torvella::ui::keys
{
inline constexpr int numRows = 5;
inline constexpr int numNotes = 128;
inline constexpr float keyboardLeft = 72.0f;

/** The main rows of a strip row's on switch and its two ends (row clamped to 0..4). */
struct Rows
{
    int on = 0, low = 0, high = 0;
};
Rows rowsOf (int row);

/** "TORVELLA", then the winds' names; empty outside 0..4. */
juce::String rowName (int row);

/** The keyboard's width in a strip `width` wide: never below 0. */
float keyboardWidth (float width);

/** The left edge of note n on a keyboard `keyboard` wide. */
float noteX (float note, float keyboard);

/** The strip row a press at `point` starts a drag on: -1 below y 50, left of the keyboard or
    on a strip without a keyboard. */
int rowAt (juce::Point<float> point, float keyboard);

/** The note under x, 0..127; `keyboard` must be above 0. */
int noteAt (float x, float keyboard);

/** Whether a press at x takes the KEY HIGH end of the bar from `low` to `high`: the end
    nearer to it, KEY LOW on a tie. */
bool takesHigh (float x, float low, float high, float keyboard);

/** A note's name with sharps and the octave, note 60 being C3: C-2 .. G8. */
juce::String noteName (int note);

/** "NORTE  KEY HIGH": the undo step of a drag (before its time mark). */
juce::String stepLabel (int row, bool high);

/** "NORTE  |  KEY HIGH G#4": the status line while a drag moves. */
juce::String statusText (int row, bool high, int note);

/** One strip row as drawn. */
struct Range
{
    bool on = false;
    float low = 0.0f, high = 127.0f;
};

/** Draws the keyboard band, the row names and the bars in the current palette. */
void paint (juce::Graphics& g, const std::array<Range, numRows>& ranges, float width, float height);
} // namespace vuro::torvella::ui::keys
