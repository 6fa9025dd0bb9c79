/*
 * Checks how a mouse gesture in the editor becomes one named step of undo history. A press takes a
 * snapshot of the parameter values, the control then changes its value, and the release compares
 * the two and names the step, with a second try 300 ms later for changes recorded late. The first
 * part runs the label function on made-up values; the rest drives a real editor and reads the
 * names back from the processor's undo manager. Tests of the delayed naming run the message loop,
 * because the timer fires only there.
 */
#include "EditorFixture.h"

#include "params/MainParams.h"
#include "params/MainRows.h"
#include "platform/JuceAdapter.h"
#include "ui/editor/GestureLabel.h"

#include <gtest/gtest.h>

namespace
{
namespace gesture = vuro::torvella::ui::gesture;
namespace row = vuro::torvella::row;
using vuro::torvella::ui::HistoryPanel;

//==============================================================================
// The label alone, over made-up values and texts.

struct LabelCase
{
    const char* what;
    std::vector<std::pair<int, float>> moved;   // row, new value (all others stay at 0)
    const char* label;
};

class GestureLabelTable : public ::testing::TestWithParam<LabelCase>
{
};

TEST_P (GestureLabelTable, NamesTheStepAfterWhatMoved)
{
    gesture::Values before {}, now {};
    for (auto [r, v] : GetParam().moved)
        now[(size_t) r] = v;

    // The name comes in lower case and the value text with spaces round it, so the expected labels
    // show that label upper-cases the name but only trims the text: row 314 going to 0.5 gives ROW
    // 314  0.00 x > 0.50 x.
    const auto name = [] (int r) { return juce::String ("row ") + juce::String (r); };
    const auto text = [] (int, float v) { return "  " + juce::String (v, 2) + " x "; };
    EXPECT_EQ (gesture::label (before, now, name, text), GetParam().label) << GetParam().what;
}

// The label names the lowest row that moved, whatever order the case lists them in: 600 and 12
// give ROW 12 + 1 MORE. A change of 0.9e-6 counts as no move.
INSTANTIATE_TEST_SUITE_P (
    Cases, GestureLabelTable,
    ::testing::Values (LabelCase { "nothing moved", {}, "CHANGE" },
                       LabelCase { "a move within the tolerance", { { 7, 0.9e-6f } }, "CHANGE" },
                       LabelCase { "one row: both texts, trimmed", { { 314, 0.5f } }, "ROW 314  0.00 x > 0.50 x" },
                       LabelCase { "two rows: the lower one + 1", { { 600, 1.0f }, { 12, -2.0f } }, "ROW 12 + 1 MORE" },
                       LabelCase { "three rows, the first at 0", { { 0, 1.0f }, { 1, 1.0f }, { 614, 1.0f } }, "ROW 0 + 2 MORE" }),
    [] (const auto& info) { return "case" + std::to_string (info.index); });

//==============================================================================
// The editor's gestures, driven headless: the press and release reach the editor as its
// listener would get them, after the control's own handling (a value set as a drag would).

class GestureNaming : public vt::test::EditorFixture
{
protected:
    GestureNaming()
    {
        editor = openEditorOnEmptyHistory();
    }

    // Calls the editor's own handler with an event placed on the control, so the control itself
    // never sees the click; a test has to change the value between press and release.
    void press (juce::Component& c) { editor->mouseDown (vt::test::mouseEventAt (c, { 2.0f, 2.0f })); }
    void release (juce::Component& c) { editor->mouseUp (vt::test::mouseEventAt (c, { 2.0f, 2.0f })); }

    /** A knob turned to the plain value `plain` between a press and a release. */
    void turn (VuroTorvellaEditor::Knob& knob, int r, float plain)
    {
        // The order matters: the press must see the old value and the release the new one.
        // Synchronous notification makes sure the listeners have run before the release.
        press (knob);
        knob.setValue (plain, juce::sendNotificationSync);
        release (knob);
        juce::ignoreUnused (r);
    }

    // The undo description holds the label together with a time, which labelOf takes off before
    // the comparison.
    juce::String newestLabel() const { return HistoryPanel::labelOf (processor->undoManager.getUndoDescription()); }

    juce::String valueText (int r, float plain) const
    {
        // getText expects a value from 0 to 1, so the plain one is converted first; the trim
        // matches the trimmed text in a label.
        const auto* p = processor->params[(size_t) r];
        return p->getText (p->convertTo0to1 (plain), 24).trim();
    }

    std::unique_ptr<VuroTorvellaEditor> editor;
};

TEST_F (GestureNaming, TwoGesturesInQuickSuccessionAreTwoStepsUndoneOneAtATime)
{
    // The parameter tree writes its changes late; the second press comes before it would have.
    const float level1 = plain (row::osc1Level);
    const float level2 = plain (row::osc2Level);

    turn (editor->osc1Level, row::osc1Level, 0.25f);
    turn (editor->osc2Level, row::osc2Level, 0.75f);

    HistoryPanel history (processor->undoManager);
    // Two steps make three rows, with the newest at row 0 behind the NOW prefix.
    ASSERT_EQ (history.getNumRows(), 3);
    EXPECT_EQ (vuro::torvella::ui::history::rowAt (history.getSteps(), 0).text,
               "NOW   LEVEL 2  " + valueText (row::osc2Level, level2) + " > " + valueText (row::osc2Level, 0.75f));
    EXPECT_EQ (vuro::torvella::ui::history::rowAt (history.getSteps(), 1).text,
               "LEVEL 1  " + valueText (row::osc1Level, level1) + " > " + valueText (row::osc1Level, 0.25f));

    // The first undo restores the second knob and leaves the first at 0.25, which would fail if
    // both changes had gone into one step.
    editor->keyPressed (juce::KeyPress ('z', juce::ModifierKeys::ctrlModifier, 0));
    EXPECT_FLOAT_EQ (plain (row::osc2Level), level2);
    EXPECT_FLOAT_EQ (plain (row::osc1Level), 0.25f);

    editor->keyPressed (juce::KeyPress ('z', juce::ModifierKeys::ctrlModifier, 0));
    EXPECT_FLOAT_EQ (plain (row::osc1Level), level1);
    EXPECT_FLOAT_EQ (plain (row::osc2Level), level2);
    EXPECT_FALSE (processor->undoManager.canUndo());
}

TEST_F (GestureNaming, KnobsTogglesAndChoicesNameTheirSteps)
{
    // A knob, a FRONT's ARP switch and a WAVE TABLE choice, each one gesture.
    const int arpRow = row::wind (0, 43);
    const float levelBefore = plain (row::osc1Level);
    turn (editor->osc1Level, row::osc1Level, 0.5f);
    EXPECT_EQ (newestLabel(), "LEVEL 1  " + valueText (row::osc1Level, levelBefore) + " > " + valueText (row::osc1Level, 0.5f));

    auto& arp = editor->fronts[0].arp;
    const float arpBefore = plain (arpRow);
    press (arp);
    arp.setToggleState (! arp.getToggleState(), juce::sendNotificationSync);
    release (arp);
    EXPECT_EQ (newestLabel(), vuro::torvella::getParamSpec (arpRow).name.toUpperCase() + "  " + valueText (arpRow, arpBefore) + " > "
                                  + valueText (arpRow, plain (arpRow)));

    auto& table = editor->wave3Table;
    const float tableBefore = plain (row::wave3Table);
    press (table);
    // Picks whichever of ids 3 and 4 is not selected now, because setting the current id again
    // would send no change and leave nothing to name.
    table.setSelectedId (table.getSelectedId() == 3 ? 4 : 3, juce::sendNotificationSync);
    release (table);
    EXPECT_EQ (newestLabel(), "WAVE 3 TABLE  " + valueText (row::wave3Table, tableBefore) + " > " + valueText (row::wave3Table, plain (row::wave3Table)));

    EXPECT_EQ (processor->undoManager.getUndoDescriptions().size(), 3);
}

TEST_F (GestureNaming, AGestureThatMovesAndComesBackIsACHANGEAndOneThatRecordsNothingLeavesNoStep)
{
    const float start = plain (row::osc1Level);
    press (editor->osc1Level);
    editor->osc1Level.setValue (0.9, juce::sendNotificationSync);
    // Writes the 0.9 into the undo history while the button is held. Without it, the change and
    // its return could cancel out before anything was recorded, and there would be no step to call
    // CHANGE.
    vuro::compat::flushParameterState (processor->apvts);   // the tree's own timer, mid-drag
    editor->osc1Level.setValue (start, juce::sendNotificationSync);
    release (editor->osc1Level);
    EXPECT_EQ (processor->undoManager.getUndoDescriptions().size(), 1);
    EXPECT_EQ (newestLabel(), "CHANGE");

    press (editor->osc1Level);
    release (editor->osc1Level);
    juce::MessageManager::getInstance()->runDispatchLoopUntil (400);
    EXPECT_EQ (processor->undoManager.getUndoDescriptions().size(), 1);
}

TEST_F (GestureNaming, AStepThatAlreadyHasANameKeepsIt)
{
    press (editor->osc1Level);
    processor->toggleHold();   // opens its own named step, as a menu or a view would
    release (editor->osc1Level);
    EXPECT_EQ (newestLabel(), "HOLD  ON");
}

TEST_F (GestureNaming, AChangeRecordedAfterTheReleaseIsNamed300msLater)
{
    press (editor->osc1Level);
    release (editor->osc1Level);   // nothing recorded yet: nothing to name

    setPlain (row::osc1Level, 0.125f);   // lands within the 300 ms
    juce::MessageManager::getInstance()->runDispatchLoopUntil (450);
    EXPECT_TRUE (newestLabel().startsWith ("LEVEL 1  ")) << newestLabel();
}

TEST_F (GestureNaming, ANewPressWithin300msCancelsTheFirstReleasesSecondNaming)
{
    press (editor->osc1Level);
    release (editor->osc1Level);
    press (editor->osc2Level);
    setPlain (row::osc2Level, 0.125f);   // belongs to the second gesture, still held

    // Runs past the moment when the first release would have done its second naming; had that
    // still been pending, it would have named the step of the gesture still held.
    juce::MessageManager::getInstance()->runDispatchLoopUntil (450);
    vuro::compat::flushParameterState (processor->apvts);
    ASSERT_EQ (processor->undoManager.getUndoDescriptions().size(), 1);
    EXPECT_EQ (processor->undoManager.getUndoDescription(), "");   // named only at its own release

    release (editor->osc2Level);
    EXPECT_TRUE (newestLabel().startsWith ("LEVEL 2  ")) << newestLabel();
}

TEST_F (GestureNaming, PressesOnTheViewsThatNameTheirOwnStepsOpenNoUnnamedStep)
{
    for (juce::Component* own : { static_cast<juce::Component*> (&editor->tolvaneView), static_cast<juce::Component*> (&editor->keysStrip),
                                  static_cast<juce::Component*> (&editor->rackView) })
    {
        processor->undoManager.beginNewTransaction ("OPEN");
        // Moves to the other side of 0.5, so each pass of the loop makes a real change: 0.75
        // becomes 0.25 and the next pass turns it back.
        setPlain (row::osc1Level, plain (row::osc1Level) > 0.5f ? 0.25f : 0.75f);
        const int count = editor->gestureCount;
        press (*own);
        EXPECT_EQ (editor->gestureCount, count + 1);   // the snapshot is still taken
        // The change held back went into the open step, and no new step was begun.
        EXPECT_EQ (processor->undoManager.getCurrentTransactionName(), "OPEN");
        EXPECT_GT (processor->undoManager.getNumActionsInCurrentTransaction(), 0);
    }
}

TEST (HistoryNames, ALabelLosesItsControlCharactersSoTheTimeStaysApart)
{
    // The digits after the 0x1f stay in the label and must not be read as the time: the time
    // checked below is the current one, within five seconds.
    const auto label = juce::String ("SAVED  MY") + juce::String::charToString (0x1f) + "123" + juce::String::charToString (0x0a) + "SOUND";
    const auto name = HistoryPanel::name (label);
    EXPECT_EQ (HistoryPanel::labelOf (name), "SAVED  MY123SOUND");
    EXPECT_NEAR ((double) HistoryPanel::timeOf (name), (double) juce::Time::currentTimeMillis(), 5000.0);
    EXPECT_EQ (HistoryPanel::labelOf (HistoryPanel::name ({})), "CHANGE");
    EXPECT_EQ (HistoryPanel::labelOf ("NO TIME"), "NO TIME");
}
} // namespace
