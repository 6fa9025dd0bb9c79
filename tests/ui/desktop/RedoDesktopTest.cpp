#include "../EditorFixture.h"

#include "pad/Engine.h"
#include "ui/pad/Panel.h"
#include "processor/HistoryNames.h"
#include "support/gui/DesktopWait.h"
#include "support/gui/MenuPick.h"
#include "support/gui/MouseDriver.h"
#include "ui/winds/ModuleLookup.h"
#include "ui/winds/RackGeometry.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

// Undo and redo walk the history and write nothing of their own: after steps of every kind
// (the pad, DI RAZUR, variations, RANDOM, presets) are undone and redone through the window's
// UNDO and REDO keys, the sound is byte for byte what it was and the history holds the same
// steps, none of them new and none lost.
namespace
{
using namespace vt::test;
namespace tolvane = vuro::tolvane;

class RedoDesktop : public EditorFixture
{
protected:
    void SetUp() override
    {
        editor = openEditorOnEmptyHistory();
        mouse = std::make_unique<MouseDriver> (*editor);
        pump (30);
    }

    void TearDown() override
    {
        juce::PopupMenu::dismissAllActiveMenus();
        pump (50);
        mouse.reset();
        editor.reset();
    }

    /** Waits out what the program does a while after a step: the pad's tick, the editor's
        second naming of a gesture and the parameter tree's late writes. */
    static void settle() { pump (700); }

    juce::MemoryBlock state() const
    {
        juce::MemoryBlock block;
        processor->getStateInformation (block);
        return block;
    }

    /** The whole history, oldest first, undone steps included, and where it stands. */
    juce::String history() const
    {
        vuro::compat::flushParameterState (processor->apvts);
        auto& undo = processor->undoManager;
        auto done = undo.getUndoDescriptions();
        juce::StringArray all;
        for (int i = done.size(); --i >= 0;)
            all.add (done[i]);
        all.add ("<now>");
        all.addArray (undo.getRedoDescriptions());
        return all.joinIntoString (" / ");
    }

    void click (juce::Component& c) { mouse->click (c, c.getLocalBounds().getCentre().toFloat()); }
    void press (const juce::KeyPress& key) { editor->getPeer()->handleKeyPress (key); }

    //==============================================================================
    // The steps, each taken as a user takes it.

    /** PAD, TEMPLATES > THE WAVES, then a shift-drag of W up a third of the square, PAD again. */
    void padStep()
    {
        click (editor->padKey);
        ASSERT_NE (editor->padPanel, nullptr);
        auto& panel = *editor->padPanel;
        click (panel.templatesButton);
        ASSERT_TRUE (pickFromMenus ({ "THE WAVES" }));
        ASSERT_TRUE (waitFor ([&] { return processor->pad->templateName() == "THE WAVES" && openMenuWindows().isEmpty(); }));
        settle();

        const auto square = vuro::pad::PadSquare::of (panel.padArea);
        const auto from = square.pointOf (0.5f, 0.3f);
        mouse->drag (panel, from, from.translated (0.0f, -(float) panel.padArea.getHeight() / 3.0f),
                     juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier | juce::ModifierKeys::shiftModifier));
        settle();
        click (editor->padKey);
        ASSERT_EQ (editor->padPanel, nullptr);
        settle();
    }

    /** NORTE's DI RAZUR, a module knob dragged down. */
    void rackStep()
    {
        press (juce::KeyPress ('1', juce::ModifierKeys::ctrlModifier, 0));
        if (! editor->rackMode)
            press (juce::KeyPress (juce::KeyPress::tabKey));
        ASSERT_TRUE (editor->rackMode);
        pump (50);

        const auto* vca = tolvane::ui::findModule (processor->rack.patches[0], 8);
        ASSERT_NE (vca, nullptr);
        const auto knob = tolvane::ui::knobCentre (tolvane::ui::moduleBox (*vca), 0);
        ASSERT_TRUE (editor->rackViewport.getViewArea().contains (knob.toInt()));
        mouse->drag (editor->rackView, knob, knob.translated (0.0f, 30.0f));
        settle();

        press (juce::KeyPress ('0', juce::ModifierKeys::ctrlModifier, 0));
        pump (50);
    }

    void presetStep()
    {
        click (editor->nextPresetButton);
        settle();
    }

    void variationStep (int slot)
    {
        click (editor->variationButtons[(size_t) slot]);
        settle();
    }

    void randomStep()
    {
        click (editor->randomKey);
        ASSERT_NE (editor->randomDock, nullptr);
        click (editor->randomDock->rollButton);
        settle();
        click (editor->randomKey);
        settle();
    }

    //==============================================================================
    /** Takes the steps, then goes back over all of them with UNDO and forward with REDO:
        everything must come back as it was, and the history must be the same list. */
    void undoAndRedoAll (const std::vector<std::function<void()>>& steps)
    {
        const auto start = state();
        for (const auto& step : steps)
        {
            step();
            if (HasFatalFailure())
                return;
        }

        const auto made = state();
        const auto madeHistory = history();
        ASSERT_NE (made, start);
        const auto count = processor->undoManager.getUndoDescriptions().size();
        ASSERT_GE (count, (int) steps.size()) << madeHistory;

        for (int i = 0; i < count; ++i)
        {
            click (editor->undoKey);
            settle();
        }
        EXPECT_EQ (state(), start) << "every step undone";
        EXPECT_EQ (processor->undoManager.getRedoDescriptions().size(), count) << history();

        for (int i = 0; i < count; ++i)
        {
            click (editor->redoKey);
            settle();
        }
        EXPECT_EQ (state(), made) << "every step redone";
        EXPECT_EQ (history(), madeHistory);
        EXPECT_FALSE (processor->undoManager.canRedo());
    }

    std::unique_ptr<VuroTorvellaEditor> editor;
    std::unique_ptr<MouseDriver> mouse;
};

TEST_F (RedoDesktop, APadStepAndARackEditUndoneAndRedoneComeBackWithNothingNewAndNothingLost)
{
    undoAndRedoAll ({ [this] { padStep(); }, [this] { rackStep(); } });
}

TEST_F (RedoDesktop, PresetVariationAndRandomStepsAroundThePadAndTheRackAllComeBack)
{
    undoAndRedoAll ({ [this] { presetStep(); }, [this] { variationStep (2); }, [this] { padStep(); },
                      [this] { rackStep(); }, [this] { randomStep(); }, [this] { variationStep (0); } });
}
} // namespace
