#include "../EditorFixture.h"

#include "params/MainParams.h"
#include "params/MainRows.h"
#include "processor/HistoryNames.h"
#include "support/gui/DesktopWait.h"
#include "support/gui/MouseDriver.h"
#include "ui/look/StepKeyFaces.h"

#include <gtest/gtest.h>

#include <functional>

// A control that changes something on its own press (a lane step drawn or set to 0, a step key
// flipped, a knob sent to its default) puts that change into the press's own undo step: one
// step, named after what changed, with its time; one undo gives back the sound as it was.
namespace
{
namespace row = vuro::torvella::row;
using vuro::torvella::HistoryNames;
using vuro::torvella::ui::TorvellaView;

class PressSteps : public vt::test::EditorFixture
{
protected:
    void SetUp() override
    {
        editor = openEditorOnEmptyHistory();
        mouse = std::make_unique<vt::test::MouseDriver> (*editor);
        vt::test::pump (30);
    }

    void TearDown() override
    {
        mouse.reset();
        editor.reset();
    }

    /** The whole saved state, as a host would keep it. */
    juce::MemoryBlock state() const
    {
        juce::MemoryBlock block;
        processor->getStateInformation (block);
        return block;
    }

    /** The undo steps, newest first, once the parameter tree has written what it holds. */
    juce::StringArray steps() const
    {
        vuro::compat::flushParameterState (processor->apvts);
        return processor->undoManager.getUndoDescriptions();
    }

    /** Where step `step` of lane 1 is drawn at `height` (0 the baseline, 1 the top). */
    juce::Point<float> lanePoint (int step, float height) const
    {
        const auto g = TorvellaView::Geometry::of ((float) editor->torvellaView.getWidth(), (float) editor->torvellaView.getHeight());
        return { g.stepX (step) + g.stepW * 0.5f, g.baseline (0) - height * g.drawH };
    }

    /** The middle of the step key showing step `step` (0..15) of the first page. */
    juce::Point<float> stepKeyPoint (int step) const
    {
        auto& keys = editor->stepKeys;
        const float y = (float) keys.getHeight() - 8.0f;
        for (float x = 0.0f; x < (float) keys.getWidth(); x += 1.0f)
            if (keys.keyAt ({ x, y }) == vuro::torvella::ui::steps::firstStepKey + step)
                return { x + 4.0f, y };
        ADD_FAILURE() << "no step key " << step;
        return {};
    }

    /** Runs `press`, waits out the editor's second naming, and checks that exactly one step
        came of it, named with a time and a label that begins with `label`; one undo then gives
        the state from before the press back byte for byte, and a redo the press's again. */
    void expectOneNamedStep (const char* what, const std::function<void()>& press, const juce::String& label)
    {
        SCOPED_TRACE (what);
        const auto before = state();
        const auto stepsBefore = steps();
        const auto startedAt = juce::Time::currentTimeMillis();

        press();
        vt::test::pump (400);   // past the second naming, 300 ms after the release

        const auto now = steps();
        ASSERT_EQ (now.size(), stepsBefore.size() + 1) << now.joinIntoString (" / ");
        EXPECT_TRUE (HistoryNames::labelOf (now[0]).startsWith (label)) << HistoryNames::labelOf (now[0]);
        EXPECT_GE (HistoryNames::timeOf (now[0]), startedAt);
        const auto after = state();
        ASSERT_NE (after, before) << "the press changed something";

        ASSERT_TRUE (processor->undoManager.undo());
        EXPECT_EQ (state(), before);
        ASSERT_TRUE (processor->undoManager.redo());
        EXPECT_EQ (state(), after);
    }

    std::unique_ptr<VuroTorvellaEditor> editor;
    std::unique_ptr<vt::test::MouseDriver> mouse;
};

TEST_F (PressSteps, EachPressThatChangesSomethingIsOneNamedStepThatOneUndoTakesBack)
{
    auto& lanes = editor->torvellaView;
    ASSERT_TRUE (lanes.isShowing());

    expectOneNamedStep (
        "a lane drawing drag over ten steps", [&] { mouse->drag (lanes, lanePoint (1, 0.3f), lanePoint (10, 0.8f)); },
        vuro::torvella::getParamSpec (row::stepValue (0, 1)).name.toUpperCase() + " + 9 MORE");

    expectOneNamedStep ("a single step clicked", [&] { mouse->click (lanes, lanePoint (12, 0.6f)); },
                        vuro::torvella::getParamSpec (row::stepValue (0, 12)).name.toUpperCase() + "  ");

    expectOneNamedStep ("a drawn step alt-clicked to 0",
                        [&] { mouse->click (lanes, lanePoint (5, 0.5f), juce::ModifierKeys::altModifier); },
                        vuro::torvella::getParamSpec (row::stepValue (0, 5)).name.toUpperCase() + "  ");

    expectOneNamedStep ("a step key clicked", [&] { mouse->click (editor->stepKeys, stepKeyPoint (3)); },
                        vuro::torvella::getParamSpec (row::stepAct (0, 3)).name.toUpperCase() + "  ");
}

TEST_F (PressSteps, AKnobAltClickedToItsDefaultRightAfterADragIsAStepOfItsOwn)
{
    auto& knob = editor->osc1Level;
    const auto centre = knob.getLocalBounds().getCentre().toFloat();
    const auto name = vuro::torvella::getParamSpec (row::osc1Level).name.toUpperCase();

    expectOneNamedStep ("the knob dragged", [&] { mouse->drag (knob, centre, centre.translated (0, 60)); }, name + "  ");
    ASSERT_NE (plain (row::osc1Level), vuro::torvella::getParamSpec (row::osc1Level).def);

    // The alt-click comes at once, before the parameter tree's timer has run.
    const auto dragged = state();
    mouse->click (knob, centre, juce::ModifierKeys::altModifier);
    EXPECT_FLOAT_EQ (plain (row::osc1Level), vuro::torvella::getParamSpec (row::osc1Level).def);
    vt::test::pump (400);

    const auto now = steps();
    ASSERT_EQ (now.size(), 2);
    EXPECT_TRUE (HistoryNames::labelOf (now[0]).startsWith (name + "  ")) << HistoryNames::labelOf (now[0]);
    EXPECT_TRUE (HistoryNames::labelOf (now[0]).endsWith ("> " + processor->params[(size_t) row::osc1Level]->getCurrentValueAsText()))
        << HistoryNames::labelOf (now[0]);

    ASSERT_TRUE (processor->undoManager.undo());
    EXPECT_EQ (state(), dragged) << "one undo takes back the alt-click alone";
}
} // namespace
