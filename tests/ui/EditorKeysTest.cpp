/*
 * Checks the editor's keyboard handling at two levels. The table cases ask the key table alone
 * which command a key press means, with no editor involved. The fixture cases send key presses to
 * a real editor and read the result from the editor, the parameters, the undo history and the
 * status text. Those cases build on state left by earlier presses, so the order of the presses
 * within a test matters.
 */
#include "EditorFixture.h"

#include "params/MainRows.h"
#include "platform/JuceAdapter.h"
#include "processor/MidiMap.h"
#include "ui/editor/KeyTable.h"

#include <gtest/gtest.h>

namespace
{
namespace keys = vuro::torvella::ui::keys;
namespace row = vuro::torvella::row;
using juce::KeyPress;
using juce::ModifierKeys;
using Command = keys::Command;

constexpr int ctrl = ModifierKeys::ctrlModifier;
constexpr int shift = ModifierKeys::shiftModifier;
constexpr int alt = ModifierKeys::altModifier;

struct KeyCase
{
    int code;
    int modifiers;
    Command::Kind kind;
    // Counted from 0, so Ctrl+2 gives 1, while Ctrl+0 gives -1. It is compared only when the kind
    // is a page command; other rows just carry 0.
    int page;
};

class KeyTable : public ::testing::TestWithParam<KeyCase>
{
};

TEST_P (KeyTable, KeysMeanTheirCommandWithExactlyTheirModifiers)
{
    const auto& c = GetParam();
    const auto command = keys::commandFor (KeyPress (c.code, ModifierKeys (c.modifiers), 0));
    EXPECT_EQ (command.kind, c.kind);
    if (c.kind == Command::page)
    {
        EXPECT_EQ (command.shownPage, c.page);
    }
}

// Near misses stand beside the real shortcuts. With Ctrl held, 'z' and 'Z' both undo, so the Shift
// modifier, not the letter's case, makes it a redo. An extra Alt, or Shift on Ctrl+Y, gives no
// command.
INSTANTIATE_TEST_SUITE_P (
    Linux, KeyTable,
    ::testing::Values (KeyCase { KeyPress::escapeKey, 0, Command::escape, 0 }, KeyCase { KeyPress::escapeKey, shift, Command::none, 0 },
                       KeyCase { KeyPress::escapeKey, ctrl, Command::none, 0 }, KeyCase { 'z', ctrl, Command::undo, 0 },
                       KeyCase { 'Z', ctrl, Command::undo, 0 }, KeyCase { 'Z', ctrl | shift, Command::redo, 0 },
                       KeyCase { 'z', ctrl | shift, Command::redo, 0 }, KeyCase { 'y', ctrl, Command::redo, 0 },
                       KeyCase { 'z', ctrl | alt, Command::none, 0 }, KeyCase { 'z', 0, Command::none, 0 },
                       KeyCase { 'y', ctrl | shift, Command::none, 0 }, KeyCase { '0', ctrl, Command::page, -1 },
                       KeyCase { '2', ctrl, Command::page, 1 }, KeyCase { '4', ctrl, Command::page, 3 },
                       KeyCase { '5', ctrl, Command::none, 0 }, KeyCase { '1', 0, Command::none, 0 },
                       KeyCase { KeyPress::tabKey, 0, Command::rack, 0 }, KeyCase { KeyPress::tabKey, shift, Command::none, 0 }),
    [] (const auto& info) { return "case" + std::to_string (info.index); });

//==============================================================================
class EditorKeys : public vt::test::EditorFixture
{
protected:
    // The base fixture has already made the processor. Starting with an empty history means the
    // undo steps a test finds are its own.
    EditorKeys()
    {
        editor = openEditorOnEmptyHistory();
    }

    // Returns what the editor answers: true when it took the key, false when it left it for
    // others.
    bool press (int code, int modifiers = 0) { return editor->keyPressed (KeyPress (code, ModifierKeys (modifiers), 0)); }
    bool escape() { return press (KeyPress::escapeKey); }

    // Declared in the derived class, so it is destroyed before the base's processor, which it was
    // built on.
    std::unique_ptr<VuroTorvellaEditor> editor;
};

TEST_F (EditorKeys, UndoAndRedoWorkOnCtrlAndTakeBackChangesTheTreeStillHeldBack)
{
    // A change the parameter tree still holds back is in no step yet: the key writes it out
    // first, so the undo takes it back instead of finding nothing to undo.
    processor->undoManager.beginNewTransaction ("CUTOFF");
    setPlain (row::cutoff, 500.0f);
    // The value before the undo, not before the change: undo must move away from 500 and redo must
    // bring it back.
    const float before = 500.0f;

    EXPECT_TRUE (press ('z', ctrl));
    EXPECT_NE (plain (row::cutoff), before);
    EXPECT_TRUE (press ('Z', ctrl | shift));
    EXPECT_FLOAT_EQ (plain (row::cutoff), before);
    EXPECT_TRUE (press ('z', ctrl));
    EXPECT_TRUE (press ('y', ctrl));
    EXPECT_FLOAT_EQ (plain (row::cutoff), before);
    EXPECT_TRUE (press ('y', ctrl));   // nothing to redo: still the editor's key
    EXPECT_FALSE (press ('z', ctrl | alt));
}

TEST_F (EditorKeys, PageKeysAndTabOnlyOnAWindPage)
{
    EXPECT_TRUE (press ('2', ctrl));
    EXPECT_EQ (editor->page, 1);
    EXPECT_TRUE (press (KeyPress::tabKey));
    EXPECT_TRUE (editor->rackMode);
    EXPECT_TRUE (press (KeyPress::tabKey));
    EXPECT_FALSE (editor->rackMode);
    EXPECT_TRUE (press ('0', ctrl));
    EXPECT_EQ (editor->page, -1);
    // On page -1 the editor declines Tab, and rack mode stays as it was.
    EXPECT_FALSE (press (KeyPress::tabKey));
    EXPECT_FALSE (editor->rackMode);
}

TEST_F (EditorKeys, EscapeClosesOneThingAtATimeInItsOrder)
{
    // Everything open at once: a MIDI learn, RANDOM, HISTORY, the thanks page, MORPH EDIT, a
    // lane recording, HOLD. (RESET and PAD close RANDOM when they open, so they come alone.)
    bool morphOff = false;
    // The button must toggle when clicked, because the handler below copies its toggle state into
    // morphEdit. With a handler of its own, the test can tell that Escape went through the button
    // and did not just clear the flag.
    editor->morphEditButton.setClickingTogglesState (true);
    editor->morphEditButton.onClick = [&] {
        editor->morphEdit = editor->morphEditButton.getToggleState();
        morphOff = ! editor->morphEdit;
    };
    // The synchronous notification runs the handler before this returns, so morphEdit is already
    // on and morphOff still false when the first Escape comes.
    editor->morphEditButton.setToggleState (true, juce::sendNotificationSync);
    // A lane whose destination is 0 goes nowhere and refuses to record, so one is picked before
    // recording is toggled.
    setPlain (row::laneDest (0), 1.0f);
    setPlain (row::hold, 1.0f);
    processor->toggleRecord (0);
    ASSERT_EQ (processor->recLane, 0);
    editor->thanksPage.showOver (editor->content);
    editor->toggleHistory();
    editor->toggleRandomDock();
    // Any value other than -1 serves as a pending learn; -1 means none.
    processor->midiMap->learnTarget = 314;

    EXPECT_TRUE (escape());
    EXPECT_EQ (processor->midiMap->learnTarget.load(), -1);
    EXPECT_EQ (editor->statusText, "MIDI LEARN CANCELLED");
    // After most presses the next thing in line is checked to be still open, which proves that one
    // Escape closes only one thing.
    EXPECT_NE (editor->randomDock, nullptr);

    EXPECT_TRUE (escape());
    EXPECT_EQ (editor->randomDock, nullptr);
    EXPECT_NE (editor->historyPanel, nullptr);

    EXPECT_TRUE (escape());
    EXPECT_EQ (editor->historyPanel, nullptr);
    EXPECT_TRUE (editor->thanksPage.isVisible());

    EXPECT_TRUE (escape());
    EXPECT_FALSE (editor->thanksPage.isVisible());
    EXPECT_TRUE (editor->morphEdit);

    EXPECT_TRUE (escape());
    EXPECT_TRUE (morphOff);   // through the button's own action
    EXPECT_FALSE (editor->morphEdit);
    EXPECT_EQ (processor->recLane, 0);

    EXPECT_TRUE (escape());
    EXPECT_EQ (processor->recLane, -1);
    EXPECT_GT (plain (row::hold), 0.5f);

    // Writes the setup's parameter changes out and then drops them from the history. In the other
    // order they could land there later, and the count of 1 at the end would not hold.
    vuro::compat::flushParameterState (processor->apvts);
    processor->undoManager.clearUndoHistory();
    EXPECT_TRUE (escape());
    EXPECT_LT (plain (row::hold), 0.5f);
    EXPECT_EQ (editor->statusText, "HOLD  |  LET GO  |  THE NOTES ARE RELEASED");
    // Nothing is flushed by the test after the press, so Escape itself must have put the step into
    // the history by now.
    EXPECT_EQ (vuro::torvella::HistoryNames::labelOf (processor->undoManager.getUndoDescription()), "HOLD  OFF");

    // Nothing left: still the editor's key, and nothing changes.
    const auto status = editor->statusText;
    EXPECT_TRUE (escape());
    EXPECT_EQ (editor->statusText, status);
    // Still the single HOLD step, so an Escape with nothing to close adds no undo step.
    EXPECT_EQ (processor->undoManager.getUndoDescriptions().size(), 1);
}

// Each panel is opened alone and gets one Escape, so the pointer must be null again before the
// next opens.
TEST_F (EditorKeys, EscapeClosesTheResetAndPadPanelsToo)
{
    editor->toggleResetPanel();
    EXPECT_TRUE (escape());
    EXPECT_EQ (editor->resetPanel, nullptr);
    editor->toggleVuroPad();
    EXPECT_TRUE (escape());
    EXPECT_EQ (editor->padPanel, nullptr);
}
} // namespace
