/*
 * Tests a strip with five layer rows above a small keyboard, where dragging the end of a bar sets
 * the lowest or highest note a layer plays. Geometry, note names and labels are checked first
 * through free functions. The fixture then sends presses, drags and releases to a real strip and
 * reads back the parameters, status texts, gestures and undo steps. A press picks the layer and
 * the nearer end, drags move that end, and the release closes the gesture. The last tests paint
 * the strip in four skins and read its tooltip.
 */
#include "ProcessorRig.h"
#include "params/LayerParams.h"
#include "params/MainRows.h"
#include "ui/look/KeysStrip.h"
#include "ui/look/Legible.h"
#include "ui/views/HistoryPanel.h"

#include <gtest/gtest.h>

using vuro::torvella::Skin;
using vuro::torvella::ui::HistoryPanel;
using vuro::torvella::ui::KeysStrip;
namespace keys = vuro::torvella::ui::keys;
namespace row = vuro::torvella::row;
namespace tolvane = vuro::tolvane;
using namespace vt::test;

namespace
{
constexpr float designWidth = 1124.0f, designHeight = 68.0f;
// The leftmost 72 belong to the row names; the rest is shared by the 128 notes, so each is (1124 -
// 72) / 128 wide.
constexpr float note = (designWidth - 72.0f) / 128.0f;   // 8.21875

TEST (KeyRangeGeometry, RowsNotesAndNamesOfTheStrip)
{
    EXPECT_FLOAT_EQ (note, 8.21875f);
    EXPECT_FLOAT_EQ (keys::keyboardWidth (designWidth), 1052.0f);
    // 50 - 72 would be negative; the width is held at 0, which rowAt takes as no keyboard.
    EXPECT_FLOAT_EQ (keys::keyboardWidth (50.0f), 0.0f);
    EXPECT_FLOAT_EQ (keys::noteX (60.0f, 1052.0f), 72.0f + 60.0f * note);

    // Rows are 10 high and begin at y 1: 11 opens row 1, 21 row 2 and 41 row 4. Row 0 also takes y
    // 0, and the last row ends at 50. A press left of x 72 is over the names and hits no row.
    const struct
    {
        float x, y;
        int row;
    } presses[] = {
        { 100.0f, 0.0f, 0 }, { 100.0f, 10.9f, 0 }, { 100.0f, 11.0f, 1 }, { 100.0f, 41.0f, 4 },
        { 100.0f, 50.0f, 4 }, { 100.0f, 50.1f, -1 }, { 100.0f, 51.0f, -1 }, { 71.9f, 20.0f, -1 }, { 72.0f, 20.0f, 1 }, { 72.0f, 21.0f, 2 },
    };
    for (const auto& p : presses)
        EXPECT_EQ (keys::rowAt ({ p.x, p.y }, 1052.0f), p.row) << p.x << ", " << p.y;
    EXPECT_EQ (keys::rowAt ({ 100.0f, 20.0f }, 0.0f), -1);   // no keyboard, no drag

    // The note is the whole part of (x - 72) / 8.21875, held to 0 to 127: 80.2 comes just under 1
    // and gives note 0, 80.22 just over and gives note 1.
    const struct
    {
        float x;
        int note;
    } notes[] = { { 72.0f, 0 }, { 80.2f, 0 }, { 80.22f, 1 }, { 72.0f + 60.5f * note, 60 }, { 1123.9f, 127 }, { 5000.0f, 127 }, { -400.0f, 0 } };
    for (const auto& n : notes)
        EXPECT_EQ (keys::noteAt (n.x, 1052.0f), n.note) << n.x;

    // The octave is the whole part of note / 12, less 2: 60 gives 5 - 2 = 3, so C3. 127 is 7
    // semitones above 120, which gives G8.
    const struct
    {
        int note;
        const char* name;
    } names[] = { { 0, "C-2" }, { 60, "C3" }, { 61, "C#3" }, { 69, "A3" }, { 127, "G8" } };
    for (const auto& n : names)
        EXPECT_EQ (keys::noteName (n.note), n.name) << n.note;

    // Fixed parameter indices: the four lower rows lie 48 apart, with KEY LOW and KEY HIGH 4 and 5
    // after the on switch, against 2 and 3 for TORVELLA. Inserting a parameter before them breaks
    // this table.
    const struct
    {
        int row;
        const char* name;
        int on, low, high;
    } rows[] = {
        { 0, "TORVELLA", 409, 411, 412 }, { 1, "NORTE", 413, 417, 418 }, { 2, "SUR", 461, 465, 466 },
        { 3, "ORIENTE", 509, 513, 514 }, { 4, "PONIENTE", 557, 561, 562 },
    };
    for (const auto& r : rows)
    {
        EXPECT_EQ (KeysStrip<VuroTorvellaProcessor>::rowName (r.row), r.name);
        EXPECT_EQ (keys::rowsOf (r.row).on, r.on);
        EXPECT_EQ (keys::rowsOf (r.row).low, r.low);
        EXPECT_EQ (keys::rowsOf (r.row).high, r.high);
    }
    // Rows outside 0 to 4 have an empty name, including the -1 that rowAt gives for a miss.
    EXPECT_EQ (keys::rowName (5), "");
    EXPECT_EQ (keys::rowName (-1), "");

    // The nearer end is taken; a tie takes KEY LOW.
    const float low = keys::noteX (48.0f, 1052.0f), high = keys::noteX (73.0f, 1052.0f);
    // A bar covers its last note whole, so the end for KEY HIGH 72 lies at the left edge of note
    // 73.
    EXPECT_FALSE (keys::takesHigh (low + 3.0f, 48.0f, 72.0f, 1052.0f));
    EXPECT_TRUE (keys::takesHigh (high - 3.0f, 48.0f, 72.0f, 1052.0f));
    EXPECT_FALSE (keys::takesHigh ((low + high) / 2.0f, 48.0f, 72.0f, 1052.0f));

    EXPECT_EQ (keys::stepLabel (1, true), "NORTE  KEY HIGH");
    EXPECT_EQ (keys::statusText (2, false, 61), "SUR  |  KEY LOW C#3");
}

class KeysStripTest : public ProcessorUiTest
{
protected:
    KeysStripTest()
    {
        // The strip has the design size, so the x positions from xOf fall on the notes it shows.
        strip.setSize ((int) designWidth, (int) designHeight);
        strip.onStatus = [this] (const juce::String& text) { status.add (text); };
    }

    // Takes fractions: n + 0.5 is the middle of note n, clear of the rounding at its edges.
    static float xOf (float n) { return 72.0f + n * note; }

    /** A press at `from`, a drag through `to`, a release there. */
    void drag (juce::Point<float> from, std::initializer_list<juce::Point<float>> to = {})
    {
        // Events after the press also carry the press position as their last argument. With no
        // points in `to` the release follows at the same place, which makes a click.
        strip.mouseDown (mouseEventAt (strip, from));
        auto last = from;
        for (const auto& p : to)
        {
            strip.mouseDrag (mouseEventAt (strip, p, leftButton(), from));
            last = p;
        }
        strip.mouseUp (mouseEventAt (strip, last, leftButton(), from));
    }

    KeysStrip<VuroTorvellaProcessor, HistoryPanel> strip { *processor };
    juce::StringArray status;
};

TEST_F (KeysStripTest, DraggingAnEndMovesItAsOneNamedStep)
{
    // Wind 0 is the strip's row 1, NORTE, which the drags reach at y 15.
    const int low = row::wind (0, tolvane::rowKeyLow), high = row::wind (0, tolvane::rowKeyHigh);
    setPlain (low, 36.0f);
    setPlain (high, 84.0f);
    flush();
    processor->undoManager.clearUndoHistory();

    // The press itself already sets and reports a note: 84, then 80 and 92, read as C5, G#4 and
    // G#5.
    drag ({ xOf (84.5f), 15.0f }, { { xOf (80.5f), 15.0f }, { xOf (92.5f), 15.0f } });
    EXPECT_EQ (plain (high), 92.0f);
    EXPECT_EQ (plain (low), 36.0f);
    EXPECT_EQ (status, juce::StringArray ("NORTE  |  KEY HIGH C5", "NORTE  |  KEY HIGH G#4", "NORTE  |  KEY HIGH G#5"));
    // One gesture spans the press, both moves and the release, and the history likewise gets a
    // single step.
    EXPECT_EQ (gestures.begun[high], 1);
    EXPECT_EQ (gestures.ended[high], 1);
    EXPECT_EQ (strip.dragRow, -1);

    const auto stepsNow = undoSteps();
    ASSERT_EQ (stepsNow.size(), 1);
    EXPECT_EQ (HistoryPanel::labelOf (stepsNow[0]), "NORTE  KEY HIGH");
    EXPECT_GT (HistoryPanel::timeOf (stepsNow[0]), 0);

    // A click moves the nearer end to the clicked note.
    drag ({ xOf (30.5f), 15.0f });
    // 30 is nearer to 36 than to the right edge of 92, so the click takes KEY LOW.
    EXPECT_EQ (plain (low), 30.0f);
    EXPECT_EQ (HistoryPanel::labelOf (undoSteps()[0]), "NORTE  KEY LOW");
    EXPECT_EQ (status[status.size() - 1], "NORTE  |  KEY LOW F#0");

    // The click was a step of its own, so the first undo brings back KEY LOW alone and the second
    // KEY HIGH.
    processor->undoManager.undo();
    EXPECT_EQ (plain (low), 36.0f);
    processor->undoManager.undo();
    EXPECT_EQ (plain (high), 84.0f);
}

TEST_F (KeysStripTest, EndsAreSetApartAndNotesStayOnTheKeyboard)
{
    const int low = row::torvellaKeyLow, high = row::torvellaKeyHigh;
    setPlain (low, 40.0f);
    setPlain (high, 50.0f);

    // The end chosen by the press stays chosen: passing note 50 does not hand the drag over to KEY
    // HIGH.
    drag ({ xOf (40.5f), 5.0f }, { { xOf (70.5f), 5.0f } });   // KEY LOW above KEY HIGH: allowed
    EXPECT_EQ (plain (low), 70.0f);
    EXPECT_EQ (plain (high), 50.0f);

    // 51.0 is exactly the right edge of KEY HIGH 50, while KEY LOW now stands at 70. The pull to x
    // 2000 ends at the last note, 127.
    drag ({ xOf (51.0f), 5.0f }, { { 2000.0f, 5.0f } });
    EXPECT_EQ (plain (high), 127.0f);
    EXPECT_EQ (status[status.size() - 1], "TORVELLA  |  KEY HIGH G8");
    drag ({ xOf (70.5f), 5.0f }, { { -50.0f, 5.0f } });
    EXPECT_EQ (plain (low), 0.0f);
    EXPECT_EQ (status[status.size() - 1], "TORVELLA  |  KEY LOW C-2");
}

TEST_F (KeysStripTest, PressesOffTheRowsOrOnANarrowStripStartNoDrag)
{
    const int low = row::wind (3, tolvane::rowKeyLow);
    const float before = plain (low);

    for (const auto at : { juce::Point<float> (xOf (10.0f), 51.0f), juce::Point<float> (60.0f, 45.0f) })
    {
        // The first press is below the rows and the second over the names. Moving on into
        // PONIENTE's row at y 45 must not start a drag after such a press.
        drag (at, { { xOf (100.0f), 45.0f } });
        EXPECT_EQ (strip.dragRow, -1);
    }
    EXPECT_EQ (plain (low), before);

    // A strip no wider than its labels has no keyboard to divide by.
    for (const int width : { 72, 0 })
    {
        strip.setSize (width, (int) designHeight);
        drag ({ 80.0f, 45.0f }, { { 90.0f, 45.0f } });
        EXPECT_EQ (strip.dragRow, -1) << width;
        // A drag event with no drag under way has to be ignored as well.
        strip.mouseDrag (mouseEventAt (strip, { 90.0f, 45.0f }));
    }
    EXPECT_EQ (plain (low), before);
    EXPECT_TRUE (status.isEmpty());
    EXPECT_TRUE (gestures.begun.empty());
    EXPECT_TRUE (undoSteps().isEmpty());
}

TEST_F (KeysStripTest, ADragWithoutAStatusCallbackStillWorks)
{
    // An empty callback has to be skipped, as calling it would throw.
    strip.onStatus = nullptr;
    drag ({ xOf (0.5f), 25.0f }, { { xOf (12.5f), 25.0f } });
    EXPECT_EQ (plain (row::wind (1, tolvane::rowKeyLow)), 12.0f);
    EXPECT_EQ (HistoryPanel::labelOf (undoSteps()[0]), "SUR  KEY LOW");
}

TEST_F (KeysStripTest, BarsSpanTheirRangesAndDimWhenTheLayerIsOff)
{
    setPlain (row::torvellaOn, 1.0f);
    setPlain (row::torvellaKeyLow, 24.0f);
    setPlain (row::torvellaKeyHigh, 24.0f);               // one note
    setPlain (row::wind (0, tolvane::rowOn), 0.0f);        // NORTE off
    setPlain (row::wind (0, tolvane::rowKeyLow), 0.0f);
    setPlain (row::wind (0, tolvane::rowKeyHigh), 127.0f);
    setPlain (row::wind (1, tolvane::rowOn), 1.0f);
    setPlain (row::wind (1, tolvane::rowKeyLow), 90.0f);   // SUR: KEY LOW above KEY HIGH
    setPlain (row::wind (1, tolvane::rowKeyHigh), 60.0f);

    for (const auto skin : { Skin::vuro, Skin::noche, Skin::acero, Skin::rojo })
    {
        useSkin (skin);
        const auto& p = palette();
        // Painted at four pixels to the unit, which is why `at` multiplies by 4; a mark only 2
        // units wide can then be read inside its edges.
        const auto image = paintOnto (strip, p.panel, 4);
        const auto at = [&image] (float x, float y) { return pixel (image, (int) (x * 4.0f), (int) (y * 4.0f)); };
        // The bars are translucent accent, so a pixel holds the accent mixed with the panel behind
        // it. The expected colours are mixed the same way.
        const auto lit = over (p.accent.withAlpha ((juce::uint8) 0xd9), p.panel);
        const auto dim = over (p.accent.withAlpha ((juce::uint8) 0x33), p.panel);
        const auto name = vuro::torvella::skinName (skin);

        // TORVELLA: one note wide, from note 24.
        EXPECT_TRUE (colourNear (at (xOf (24.5f), 5.0f), lit)) << name;
        // Low and high both at 24 give a bar from the left edge of 24 to that of 25, so 23.5 and
        // 25.5 are panel again.
        EXPECT_TRUE (colourNear (at (xOf (23.5f), 5.0f), p.panel)) << name;
        EXPECT_TRUE (colourNear (at (xOf (25.5f), 5.0f), p.panel)) << name;

        // NORTE is off: the whole keyboard, faint.
        EXPECT_TRUE (colourNear (at (xOf (64.0f), 15.0f), dim)) << name;

        // SUR: 2 wide at KEY LOW.
        EXPECT_TRUE (colourNear (at (xOf (90.0f) + 1.0f, 25.0f), lit)) << name;
        // With the ends crossed no bar is drawn between them: 3 units right of KEY LOW is panel,
        // and so is note 75, midway from 60 to 90.
        EXPECT_TRUE (colourNear (at (xOf (90.0f) + 3.0f, 25.0f), p.panel)) << name;
        EXPECT_TRUE (colourNear (at (xOf (75.0f), 25.0f), p.panel)) << name;

        // The keyboard band: white keys in ink, black keys in well, from y 51 to 67.
        EXPECT_TRUE (colourNear (at (xOf (60.5f), 64.0f), over (p.ink.withAlpha ((juce::uint8) 0xd9), p.panel))) << name;
        // Note 61 is a black key, read at y 55; the white key 60 is read lower down, at y 64. y
        // 50.5 lies in the gap between the rows and the keyboard.
        EXPECT_TRUE (colourNear (at (xOf (61.5f), 55.0f), p.well)) << name;
        EXPECT_TRUE (colourNear (at (xOf (60.5f), 50.5f), p.panel)) << name;
    }
}

TEST_F (KeysStripTest, TheTooltipSaysWhatADragDoes)
{
    // The whole text is compared, both literals joined, so a change of wording in the strip has to
    // be made here too.
    EXPECT_EQ (strip.getTooltip(), "THE KEYS: where each layer plays. Drag the end of a bar: that layer's KEY LOW or KEY HIGH (one layer "
                                   "low, another high: a split)");
}
} // namespace
