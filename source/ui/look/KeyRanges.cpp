/*
 * Maps between strip pixels and notes, finds what a press takes hold of, and draws the strip. A
 * press goes through keyboardWidth, rowAt, rowsOf and takesHigh, and each drag position through
 * noteAt. Nothing is stored here: hit tests and drawing agree because both use the width from
 * keyboardWidth and the edges from noteX.
 */
#include "ui/look/KeyRanges.h"

#include "params/LayerParams.h"
#include "params/MainRows.h"
#include "ui/look/Legible.h"
#include "ui/look/LookAndFeel.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <cmath>

namespace vuro::torvella::ui::keys
{
namespace
{
constexpr float rowPitch = 10.0f;
// numRows times rowPitch; the three must change together.
constexpr float lastRowY = 50.0f;
constexpr float bandHeight = 16.0f;

bool isBlackKey (int note)
{
    // Expects note >= 0, since a negative remainder would match no case.
    switch (note % 12)
    {
        case 1: case 3: case 6: case 8: case 10: return true;
        default: return false;
    }
}
} // namespace

Rows rowsOf (int r)
{
    r = juce::jlimit (0, numRows - 1, r);
    if (r == 0)
        return { row::torvellaOn, row::torvellaKeyLow, row::torvellaKeyHigh };
    const int w = r - 1;
    return { row::wind (w, tolvane::rowOn), row::wind (w, tolvane::rowKeyLow), row::wind (w, tolvane::rowKeyHigh) };
}

juce::String rowName (int r)
{
    if (r == 0)
        return "TORVELLA";
    if (r >= 1 && r < numRows)
        return tolvane::kWindNames[(size_t) (r - 1)];
    return {};
}

float keyboardWidth (float width)
{
    // A width of 72 or less, or one that is not finite, gives 0, and rowAt then refuses the press.
    return std::isfinite (width) ? juce::jmax (width - keyboardLeft, 0.0f) : 0.0f;
}

float noteX (float note, float keyboard)
{
    return keyboardLeft + keyboard * note / (float) numNotes;
}

int rowAt (juce::Point<float> p, float keyboard)
{
    // The negated comparisons also turn away NaN, which fails every comparison.
    if (! (keyboard > 0.0f) || ! (p.y <= lastRowY) || ! (p.x >= keyboardLeft))
        return -1;
    // Rows change one pixel below the pitch: y 10.5 is still row 0, y 11 is row 1. A press above
    // the strip clamps to row 0, and y 50 gives 4.9, row 4.
    return juce::jlimit (0, numRows - 1, (int) ((p.y - 1.0f) / rowPitch));
}

int noteAt (float x, float keyboard)
{
    // The inverse of noteX: on a keyboard 256 wide, x 193 gives 60.5, so note 60. A drag past
    // either end stays at 0 or 127.
    const float n = std::floor ((x - keyboardLeft) / keyboard * (float) numNotes);
    return std::isfinite (n) ? (int) juce::jlimit (0.0f, (float) (numNotes - 1), n) : 0;
}

bool takesHigh (float x, float low, float high, float keyboard)
{
    // The high end is the right edge of its key, hence high + 1, as the bar is drawn. With
    // keyboard 256, low 40 and high 59 the ends are x 152 and 192: 172 ties and takes low, 173
    // takes high.
    return std::abs (x - noteX (low, keyboard)) > std::abs (x - noteX (high + 1.0f, keyboard));
}

juce::String noteName (int note)
{
    return juce::MidiMessage::getMidiNoteName (juce::jlimit (0, numNotes - 1, note), true, true, 3);
}

juce::String stepLabel (int r, bool high)
{
    return rowName (r) + (high ? "  KEY HIGH" : "  KEY LOW");
}

juce::String statusText (int r, bool high, int note)
{
    return rowName (r) + (high ? "  |  KEY HIGH " : "  |  KEY LOW ") + noteName (note);
}

void paint (juce::Graphics& g, const std::array<Range, numRows>& ranges, float width, float height)
{
    const auto& p = currentPalette();
    const float s = keyboardWidth (width);
    // At height 70 the band runs from y 53 to 69, just under the rows.
    const float bottom = juce::jmax (height - 2.0f, 0.0f) + 1.0f;
    const float top = bottom - bandHeight;
    const float key = s / (float) numNotes;

    g.setColour (p.ink.withAlpha ((juce::uint8) 0xd9));
    g.fillRect (juce::Rectangle<float> (keyboardLeft, top, s, bandHeight));

    for (int n = 0; n < numNotes; ++n)
    {
        const float x = noteX ((float) n, s);
        if (isBlackKey (n))
        {
            g.setColour (p.well);
            g.fillRect (juce::Rectangle<float> (x, top, key, 10.0f));
        }
        else if (n % 12 == 0)
        {
            g.setColour (p.well.withAlpha ((juce::uint8) 0x99));
            // Rounded to a whole pixel so that the one-pixel C mark is not smeared over two
            // columns.
            g.fillRect (juce::Rectangle<float> (std::round (x), top, 1.0f, bandHeight));
        }
    }

    g.setFont (LookAndFeel::data (8.5f));
    for (int r = 0; r < numRows; ++r)
    {
        const auto& range = ranges[(size_t) r];
        const float y = rowPitch * (float) r;

        g.setColour (range.on ? legible::reach (p.dimText, p.panel, 5.0f) : legible::faded (p.dimText, p.panel));
        g.drawText (rowName (r), juce::Rectangle<float> (0.0f, y, 66.0f, 11.0f), juce::Justification::centredRight, true);

        const float left = noteX (range.low, s);
        const float right = noteX (range.high + 1.0f, s);
        g.setColour (p.accent.withAlpha ((juce::uint8) (range.on ? 0xd9 : 0x33)));
        // The minimum width keeps a bar visible when high lies below low: 60 to 40 draws 2 pixels
        // at low's edge.
        g.fillRoundedRectangle (juce::Rectangle<float> (left, y + 2.0f, juce::jmax (right - left, 2.0f), 6.0f), 2.0f);
    }
}
} // namespace vuro::torvella::ui::keys
