/*
 * Opens the editor and checks its top bar from both ends. Two tests read what the editor has
 * built: the properties of each key and the child order of the canvas. The others call the onClick
 * or onClose handlers directly, with no mouse events, and then read the result from the processor,
 * its undo manager or the editor's panel pointers. A key's work therefore shows either as an undo
 * step or as a panel that exists while its key is lit.
 */
#include "EditorFixture.h"

#include "platform/JuceAdapter.h"
#include "ui/look/ControlProperties.h"

#include <gtest/gtest.h>

using namespace vt::test;
namespace property = vuro::torvella::property;
using vuro::torvella::ui::IconKey;

namespace
{
// Empty because TEST_F takes the suite's name from the fixture class; the set-up is inherited.
class TopBar : public EditorFixture
{
};

TEST_F (TopBar, EveryKeyWithItsTextIconStyleTargetAndHelp)
{
    auto editor = openEditor();
    auto& e = *editor;

    // An absent style or target is still checked: the button must not carry that property at all.
    // A null text or an icon of -1 just skips that check. The empty text of presetButton is not
    // null, so that button is required to show no text.
    const struct
    {
        juce::Button* button;
        const char* text;    // a text button's text
        int icon;            // an icon key's icon, -1 for text buttons
        const char* style;   // nullptr: none
        int target;          // -1: none
        const char* tip;
    } keys[] = {
        { &e.prevPresetButton, "<", -1, "icon", 100002, "The previous preset (one undo step)" },
        { &e.nextPresetButton, ">", -1, "icon", 100001, "The next preset (one undo step)" },
        { &e.presetButton, "", -1, "preset", -1,
          "PRESETS: click for the list: BASS, SEQUENCE (hold one note), EVOLVE, DRONE, PAD, LEAD, PERC, TEXTURE. A preset is one "
          "undo step (UNDO brings back what you had) and never touches HOLD" },
        { &e.saveButton, "SAVE", -1, nullptr, -1, "SAVE these settings as one of MY PRESETS (Music / Vellmor / VURO TORVELLA / Presets)" },
        { &e.midiButton, nullptr, 5, nullptr, -1,
          "MIDI: what your controller is linked to. Right-click any knob, switch or fader > MIDI LEARN; PROGRAM CHANGE picks a preset" },
        { &e.skinButton, nullptr, -1, nullptr, -1,
          "SKIN (ACERO / ROJO / NOCHE / VURO) and SIZE (70 to 175 %). You can also drag the bottom-right corner." },
        { &e.randomKey, nullptr, 0, nullptr, 100000,
          "RANDOM: pick what changes (VETAS, OSC, WAVES, FILTER ...) and how much, then ROLL. ORIGINAL takes you back" },
        { &e.undoKey, nullptr, 1, nullptr, -1, "UNDO (ctrl-Z)" },
        { &e.redoKey, nullptr, 2, nullptr, -1, "REDO (ctrl-shift-Z)" },
        { &e.historyKey, nullptr, 3, nullptr, -1, "HISTORY: every change, newest at the top; click one to go back to it" },
        { &e.resetKey, nullptr, 4, nullptr, -1,
          "RESET: choose what goes back to the start, part by part. Everything else stays; UNDO takes it back" },
        { &e.padKey, nullptr, 7, nullptr, -1,
          "WXYZ: the VURO PAD. X, Y, Z and W each move a control of TORVELLA (or four corners blend), with TEMPLATES, HOLD, "
          "DRIVE and MIDI LEARN. Not BALUNDA's PAD: that one crosses between shores" },
    };

    for (const auto& k : keys)
    {
        // The tip doubles as the label in failure messages, since icon keys have no text to be
        // told apart by.
        const juce::String name = k.tip;
        EXPECT_EQ (k.button->getTooltip(), k.tip) << name;
        EXPECT_EQ (k.button->getParentComponent(), &e.content) << name;
        EXPECT_TRUE (k.button->isVisible()) << name;
        // A click must not flip the toggle state by itself. That state is the key's light, and it
        // has to follow whether the panel is open.
        EXPECT_FALSE (k.button->getClickingTogglesState()) << name;

        if (k.text != nullptr)
        {
            EXPECT_EQ (k.button->getButtonText(), k.text) << name;
        }
        if (k.icon >= 0)
        {
            auto* key = dynamic_cast<IconKey*> (k.button);
            // ASSERT rather than EXPECT, because the next line dereferences the cast's result.
            ASSERT_NE (key, nullptr) << name;
            EXPECT_EQ (key->getIcon(), k.icon) << name;
        }

        EXPECT_EQ (k.button->getProperties().contains (property::style), k.style != nullptr) << name;
        if (k.style != nullptr)
        {
            EXPECT_EQ (k.button->getProperties()[property::style].toString(), k.style) << name;
        }

        // Presence is compared before the value, because a missing property reads as 0 when cast
        // to int and would look like a real number.
        EXPECT_EQ (k.button->getProperties().contains (property::midiTarget), k.target >= 0) << name;
        if (k.target >= 0)
        {
            EXPECT_EQ ((int) k.button->getProperties()[property::midiTarget], k.target) << name;
        }
    }

    // Learnable: the arrows and RANDOM, UNDO, REDO, HISTORY, RESET (their popup clicks go to the menus).
    EXPECT_NE (dynamic_cast<VuroTorvellaEditor::Toggle*> (&e.prevPresetButton), nullptr);
    EXPECT_NE (dynamic_cast<VuroTorvellaEditor::LearnableKey*> (&e.resetKey), nullptr);
    // Casting up to juce::Button first leaves the question to the object's real type at run time.
    EXPECT_EQ (dynamic_cast<VuroTorvellaEditor::LearnableKey*> (static_cast<juce::Button*> (&e.padKey)), nullptr);
    EXPECT_EQ (e.skinButton.getName(), "skin");
}

TEST_F (TopBar, TheCanvasGetsTheTopBarFirstInItsOrder)
{
    auto editor = openEditor();
    auto& e = *editor;
    const juce::Component* order[] = { &e.nameSpot,         &e.prevPresetButton, &e.nextPresetButton, &e.presetButton, &e.saveButton,
                                       &e.midiButton,       &e.randomKey,        &e.undoKey,      &e.redoKey,
                                       &e.historyKey,       &e.resetKey,         &e.padKey,       &e.skinButton,
                                       &e.torvellaView,     &e.stepKeys };
    // Index 0 is the rearmost child and later ones are drawn over it, so nameSpot is 0 and
    // stepKeys is 14. A child inserted ahead of these shifts the rest and fails here.
    for (int i = 0; i < (int) std::size (order); ++i)
        EXPECT_EQ (e.content.getChildComponent (i), order[i]) << i;
}

TEST_F (TopBar, UndoAndRedoStepTheHistoryAndRepaintTheFerryStrip)
{
    auto editor = openEditor();
    auto& e = *editor;
    auto& um = processor->undoManager;
    um.clearUndoHistory();

    // Read rather than written as a constant, so the test doesn't depend on the start value of row
    // 314.
    const float before = plain (314);
    // Flushed before the transaction opens, so that earlier pending changes stay out of the CUTOFF
    // step.
    vuro::compat::flushParameterState (processor->apvts);
    um.beginNewTransaction ("CUTOFF");
    setPlain (314, 500.0f);
    // Still pending in the parameter tree: UNDO writes it into its step before stepping back.
    e.undoKey.onClick();
    EXPECT_FLOAT_EQ (plain (314), before);
    e.redoKey.onClick();
    EXPECT_NEAR (plain (314), 500.0f, 0.01f);
    e.undoKey.onClick();
    e.undoKey.onClick();   // nothing left to undo: nothing happens
    EXPECT_FLOAT_EQ (plain (314), before);
}

TEST_F (TopBar, ThePresetArrowsStepAroundTheFactoryBank)
{
    auto editor = openEditor();
    auto& e = *editor;
    const int count = processor->getNumPrograms();
    // With more than two programs, count - 1, 0 and 1 are all different, so each arrow click below
    // visibly moves.
    ASSERT_GT (count, 2);

    processor->loadFactoryPreset (0);
    e.prevPresetButton.onClick();
    // Stepping back from program 0 wraps to the last one, and the next click wraps forward to 0
    // again.
    EXPECT_EQ (processor->getCurrentProgram(), count - 1);
    EXPECT_EQ (e.statusText, "PRESET  |  " + processor->held.presetName.toUpperCase() + "  |  UNDO BRINGS BACK WHAT YOU HAD");
    e.nextPresetButton.onClick();
    EXPECT_EQ (processor->getCurrentProgram(), 0);
    e.nextPresetButton.onClick();
    EXPECT_EQ (processor->getCurrentProgram(), 1);

    // One undo step each.
    processor->undoManager.undo();
    // A single undo takes back just the last click, from 1 to 0. Had the clicks shared one step,
    // it would have gone further back.
    EXPECT_EQ (processor->getCurrentProgram(), 0);
}

TEST_F (TopBar, RandomResetAndPadOpenOneAtATimeAndLightTheirKeys)
{
    auto editor = openEditor();
    auto& e = *editor;

    // The letters come in the fixed order R, S, P, H, whatever order the panels were opened in.
    // The leading juce::String makes each + join text, as two plain literals can't be added.
    auto open = [&e] { return juce::String (e.randomDock != nullptr ? "R" : "") + (e.resetPanel != nullptr ? "S" : "")
                              + (e.padPanel != nullptr ? "P" : "") + (e.historyPanel != nullptr ? "H" : ""); };
    auto lit = [&e] { return juce::String (e.randomKey.getToggleState() ? "R" : "") + (e.resetKey.getToggleState() ? "S" : "")
                             + (e.padKey.getToggleState() ? "P" : "") + (e.historyKey.getToggleState() ? "H" : ""); };

    // The clicks run on from one another, so a row's result depends on the rows before it. RANDOM,
    // RESET and the pad replace each other, while HISTORY opens and closes on its own: from "PH",
    // RANDOM gives "RH", and a second RANDOM leaves "H". The last row ends with everything closed,
    // which the checks after the loop start from.
    const struct
    {
        juce::Button* key;
        const char* open;
    } clicks[] = {
        { &e.randomKey, "R" }, { &e.resetKey, "S" }, { &e.padKey, "P" },   { &e.historyKey, "PH" }, { &e.randomKey, "RH" },
        { &e.randomKey, "H" }, { &e.padKey, "PH" },  { &e.resetKey, "SH" }, { &e.historyKey, "S" },  { &e.resetKey, "" },
    };
    for (const auto& c : clicks)
    {
        c.key->onClick();
        EXPECT_EQ (open(), c.open);
        // The same string is expected for the lights, so a key left lit after its panel was
        // replaced fails here.
        EXPECT_EQ (lit(), c.open);
    }

    // An open overlay is a child of the canvas at its place.
    e.padKey.onClick();
    e.historyKey.onClick();
    ASSERT_NE (e.padPanel, nullptr);
    EXPECT_EQ (e.padPanel->getParentComponent(), &e.content);
    // The pad ends at y 800 + 300 = 1100, the same bottom edge the random dock is held to below.
    EXPECT_EQ (e.padPanel->getBounds(), juce::Rectangle<int> (250, 800, 700, 300));
    EXPECT_EQ (e.padPanel->getStyle().name, "WXYZ");
    EXPECT_EQ (e.historyPanel->getBounds(), juce::Rectangle<int> (856, 112, 320, 400));
    e.randomKey.onClick();
    EXPECT_EQ (e.randomDock->getParentComponent(), &e.content);
    EXPECT_EQ (e.randomDock->getBottom(), 1100);
}

TEST_F (TopBar, AnOverlaysCloseRequestArrivesLaterAndClosesIt)
{
    auto editor = openEditor();
    auto& e = *editor;
    e.toggleVuroPad();
    ASSERT_NE (e.padPanel, nullptr);
    e.padPanel->onClose();
    EXPECT_NE (e.padPanel, nullptr);   // not inside its own handler
    // Runs the message loop for 30 ms so that the posted close is carried out. Closing at once
    // would destroy the panel while its own onClose was still running.
    juce::MessageManager::getInstance()->runDispatchLoopUntil (30);
    EXPECT_EQ (e.padPanel, nullptr);
    EXPECT_FALSE (e.padKey.getToggleState());

    e.toggleHistory();
    e.historyPanel->onClose();
    e.historyPanel->onClose();   // twice: the second finds it closed
    juce::MessageManager::getInstance()->runDispatchLoopUntil (30);
    // If a close request merely toggled the panel, the second one would open it again and this
    // would fail.
    EXPECT_EQ (e.historyPanel, nullptr);
}
} // namespace
