/*
 * Drags two level knobs with synthetic mouse events and checks that the undo history holds one
 * labelled step per knob, which two Ctrl+Z presses take back one at a time. The same test then
 * right-clicks the first knob and looks at which parameter and component the editor passes to its
 * MIDI menu. The history starts empty, so the step count and the undo results depend on these two
 * drags alone.
 */
#include "../EditorFixture.h"

#include "params/MainRows.h"
#include "processor/HistoryNames.h"
#include "support/gui/MouseDriver.h"

#include <gtest/gtest.h>

namespace
{
namespace row = vuro::torvella::row;

/** The events take the user's road: the knob's own handlers, then the editor as the listener
    of every nested component. */
class GestureDesktop : public vt::test::EditorFixture
{
protected:
    static void pump (int ms) { juce::MessageManager::getInstance()->runDispatchLoopUntil (ms); }
};

TEST_F (GestureDesktop, TwoKnobDragsInARowAreTwoNamedStepsAndARightClickOpensTheKnobsMidiMenu)
{
    auto editor = openEditorOnEmptyHistory();
    vt::test::MouseDriver mouse (*editor);
    pump (30);

    const float before1 = plain (row::osc1Level);
    const float before2 = plain (row::osc2Level);
    const auto centre1 = editor->osc1Level.getLocalBounds().getCentre().toFloat();
    const auto centre2 = editor->osc2Level.getLocalBounds().getCentre().toFloat();

    mouse.drag (editor->osc1Level, centre1, centre1.translated (0, -60));
    mouse.drag (editor->osc2Level, centre2, centre2.translated (0, 60));   // at once: no time for the tree's timer

    // The step descriptions are read only after this flush, because the knob values may still be
    // waiting for the tree's timer.
    vuro::compat::flushParameterState (processor->apvts);
    const auto steps = processor->undoManager.getUndoDescriptions();
    ASSERT_EQ (steps.size(), 2);
    // Descriptions run newest first, so index 0 is the second drag.
    EXPECT_TRUE (vuro::torvella::HistoryNames::labelOf (steps[0]).startsWith ("LEVEL 2  ")) << steps[0];
    EXPECT_TRUE (vuro::torvella::HistoryNames::labelOf (steps[1]).startsWith ("LEVEL 1  ")) << steps[1];

    editor->keyPressed (juce::KeyPress ('z', juce::ModifierKeys::ctrlModifier, 0));
    EXPECT_FLOAT_EQ (plain (row::osc2Level), before2);
    EXPECT_NE (plain (row::osc1Level), before1);
    editor->keyPressed (juce::KeyPress ('z', juce::ModifierKeys::ctrlModifier, 0));
    EXPECT_FLOAT_EQ (plain (row::osc1Level), before1);

    int target = -1;
    juce::Component* anchor = nullptr;
    // A recorder takes the menu's place; -1 and null would show that no call came.
    editor->openMidiMenu = [&] (int t, juce::Component* a) {
        target = t;
        anchor = a;
    };
    const float level = plain (row::osc1Level);
    mouse.click (editor->osc1Level, centre1, vt::test::MouseDriver::rightButton());
    EXPECT_EQ (target, row::osc1Level);
    EXPECT_EQ (anchor, &editor->osc1Level);
    EXPECT_FLOAT_EQ (plain (row::osc1Level), level);   // the knob itself does nothing
}
} // namespace
