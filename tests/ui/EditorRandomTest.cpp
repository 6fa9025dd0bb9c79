/*
 * Drives the two panels the way a user would: pick sets the ticks, roll acts on them, and the
 * result is read from the panel's message, the parameters and the undo history. The first test
 * checks the plain chip, tip and quick-button data before any editor is opened. Later ones open an
 * editor on an empty history, so that the labels they compare come from the test's own actions.
 * Timer work is run by calling timerCallback directly, without waiting for a tick.
 */
#include "EditorFixture.h"

#include "params/MainParams.h"
#include "params/MainRows.h"
#include "processor/HistoryNames.h"
#include "ui/editor/ToolDocks.h"

#include <gtest/gtest.h>

// The RANDOM dock and the RESET panel as the editor makes and wires them: their chips, quick
// buttons and help texts, the roll, ORIGINAL and reset through the processor, the lines they
// show, and the MIDI action RANDOM through the editor's timer.
namespace
{
using namespace vt::test;
namespace docks = vuro::torvella::ui::docks;
namespace row = vuro::torvella::row;
using vuro::torvella::ui::RandomDock;

class EditorRandom : public EditorFixture
{
protected:
    // Gives the undo steps newest first, each stored name turned by labelOf into the text a user
    // reads.
    juce::StringArray undoLabels() const
    {
        juce::StringArray labels;
        for (const auto& name : processor->undoManager.getUndoDescriptions())
            labels.add (vuro::torvella::HistoryNames::labelOf (name));
        return labels;
    }

    static juce::StringArray keysOf (const std::vector<RandomDock::Chip>& chips)
    {
        juce::StringArray keys;
        for (const auto& chip : chips)
            keys.add (chip.key);
        return keys;
    }
};

TEST_F (EditorRandom, ChipsQuickButtonsAndHelpTexts)
{
    // Joining the keys checks their order as well as their presence. Order matters because
    // messages and undo labels list parts in it.
    EXPECT_EQ (keysOf (docks::randomChips()).joinIntoString (" "),
               "VETAS OSC WAVES FILTER FEEDBACK HEAT ENVELOPES VOICES TAPS ECHO SPACE MIXER LFO WINDS RACK");
    EXPECT_EQ (keysOf (docks::resetChips()).joinIntoString (" "),
               "VETAS OSC WAVES FILTER FEEDBACK HEAT ENVELOPES VOICES TAPS ECHO SPACE MIXER LFO LAYERS RACK MORPH SHORES");

    // A key that is unknown, or known but in other case, comes back unchanged: "OTHER" and
    // "filter" show both.
    const std::pair<const char*, const char*> tips[] = {
        { "FILTER", "FILTER: CUTOFF RES POLES DRIVE ENV AMOUNT KEY SPLIT HIGH PASS VELOCITY" },
        { "SHORES", "SHORES: BALUNDA's shores B .. H, emptied (A is always the knobs)" },
        { "MORPH", "MORPH: RESET only: the wind's morph reaches go (the sources stay)" },
        { "OTHER", "OTHER" },
        { "filter", "filter" },
    };
    for (const auto& [key, tip] : tips)
        EXPECT_EQ (docks::partTip (key), tip);
    for (const auto& chip : docks::resetChips())
        EXPECT_NE (chip.tip, chip.key) << chip.key;   // every chip has its help

    const struct
    {
        std::vector<RandomDock::Quick> quicks;
        const char* expected;
    } quickSets[] = {
        { docks::randomQuicks(), "THE VETAS: VETAS / THE SOUND: OSC WAVES FILTER FEEDBACK HEAT ENVELOPES / THE TIME: TAPS ECHO "
                                 "SPACE LFO / THE WINDS: WINDS RACK / ALL: 15" },
        { docks::resetQuicks(), "SOUND ONLY: OSC WAVES FILTER FEEDBACK HEAT ENVELOPES VOICES TAPS ECHO SPACE LFO / ALL BUT THE "
                                "VETAS: OSC WAVES FILTER FEEDBACK HEAT ENVELOPES VOICES TAPS ECHO SPACE MIXER LFO SHORES / "
                                "EVERYTHING: 17" },
    };
    for (const auto& set : quickSets)
    {
        juce::StringArray lines;
        // Sets of 15 keys or more are written as a number, as in "ALL: 15". The set without VETAS
        // has 13 keys and is still spelled out.
        for (const auto& q : set.quicks)
            lines.add (q.name + ": " + (q.keys.size() >= 15 ? juce::String (q.keys.size()) : q.keys.joinIntoString (" ")));
        EXPECT_EQ (lines.joinIntoString (" / "), set.expected);
    }

    auto editor = openEditorOnEmptyHistory();
    editor->toggleRandomDock();
    EXPECT_EQ (editor->randomDock->getNumChips(), 15);
    EXPECT_EQ (editor->randomDock->quicks.back().first->getTooltip(), "Tick everything");
    // The state is a number, a bar and the ticked keys, the same form the settings store under
    // "random".
    EXPECT_EQ (editor->randomDock->getState(), "60|VETAS");
    editor->toggleResetPanel();
    // Opening the RESET panel closes the dock and destroys it, so a reference to the dock must not
    // be kept across this call.
    EXPECT_EQ (editor->randomDock, nullptr);
    EXPECT_EQ (editor->resetPanel->getNumChips(), 17);
    EXPECT_EQ (editor->resetPanel->getWords().close, "CANCEL");
    EXPECT_FALSE (editor->resetPanel->amountSlider.isVisible());
}

TEST_F (EditorRandom, RollOriginalAndBackShowTheirLines)
{
    auto editor = openEditorOnEmptyHistory();
    auto& e = *editor;
    e.toggleRandomDock();
    auto& dock = *e.randomDock;
    EXPECT_FALSE (dock.originalButton.isVisible());

    const float cutoff = plain (row::cutoff);
    // Picked as FILTER, OSC but reported as OSC FILTER: the parts follow the chips' order, not the
    // order of picking.
    dock.pick ({ "FILTER", "OSC" });
    dock.roll();
    EXPECT_EQ (dock.message, "RANDOM  OSC FILTER   (OUT, HOLD, TEMPO, BALUNDA, ON AND KEYS NEVER CHANGE; NO FM, EVER)");
    EXPECT_TRUE (dock.originalButton.isVisible());
    EXPECT_EQ (dock.originalButton.getButtonText(), "ORIGINAL");
    EXPECT_EQ (undoLabels(), juce::StringArray { "RANDOM  OSC FILTER" });

    dock.originalButton.triggerClick();
    // triggerClick only posts a message, so the loop has to run for a moment before the click
    // takes effect.
    juce::MessageManager::getInstance()->runDispatchLoopUntil (20);
    EXPECT_EQ (dock.message, "ORIGINAL: WHAT YOU HAD BEFORE YOU ROLLED");
    EXPECT_EQ (dock.originalButton.getButtonText(), "BACK TO RANDOM");
    // ORIGINAL must bring back the very value read before the roll.
    EXPECT_FLOAT_EQ (plain (row::cutoff), cutoff);

    dock.originalButton.triggerClick();
    juce::MessageManager::getInstance()->runDispatchLoopUntil (20);
    EXPECT_EQ (dock.message, "BACK TO THE ROLL");
    // Going to ORIGINAL and back adds a step each time instead of undoing the roll, which leaves
    // three labels.
    EXPECT_EQ (undoLabels(), (juce::StringArray { "BACK TO RANDOM", "ORIGINAL", "RANDOM  OSC FILTER" }));

    // A new sound ends the series: the timer hides the toggle.
    processor->loadFactoryPreset (2);
    e.timerCallback();
    EXPECT_FALSE (dock.originalButton.isVisible());

    // A roll of the winds on a wind page names that wind.
    e.showPage (1);
    dock.pick ({ "WINDS" });
    dock.roll();
    EXPECT_EQ (dock.message, "RANDOM  WINDS  (SUR)   (OUT, HOLD, TEMPO, BALUNDA, ON AND KEYS NEVER CHANGE; NO FM, EVER)");
    // The same page with other parts names no wind; only a roll that includes WINDS adds "(SUR)".
    EXPECT_EQ (docks::rollMessage ({ "VETAS" }, 1),
               "RANDOM  VETAS   (OUT, HOLD, TEMPO, BALUNDA, ON AND KEYS NEVER CHANGE; NO FM, EVER)");
}

TEST_F (EditorRandom, TheMidiActionOpensTheDockAndRollsWithItsStoredTicks)
{
    // Stored before the editor opens, so that the dock finds these ticks when it is made.
    storeSettings ({ { "random", "30|HEAT" } });
    auto editor = openEditorOnEmptyHistory();
    // Stands in for the MIDI action: the flag is raised on the processor and the editor's timer
    // picks it up.
    processor->rollRequested = true;
    editor->timerCallback();

    // The timer must lower the flag, or each later tick would roll again.
    EXPECT_FALSE (processor->rollRequested);
    ASSERT_NE (editor->randomDock, nullptr);
    EXPECT_EQ (editor->randomDock->getState(), "30|HEAT");
    EXPECT_EQ (undoLabels(), juce::StringArray { "RANDOM  HEAT" });
    EXPECT_TRUE (editor->randomDock->originalButton.isVisible());

    processor->rollRequested = true;   // with the dock open: one more roll, the dock stays
    editor->timerCallback();
    EXPECT_NE (editor->randomDock, nullptr);
    EXPECT_EQ (undoLabels().size(), 2);
}

TEST_F (EditorRandom, ResetTellsWhatItDidOnThePanel)
{
    auto editor = openEditorOnEmptyHistory();
    editor->toggleResetPanel();
    auto& panel = *editor->resetPanel;

    // Moves the cutoff off its default, so the reset has something to bring back.
    setPlain (row::cutoff, 500.0f);
    panel.pick ({ "FILTER" });
    panel.roll();
    EXPECT_EQ (panel.message, "RESET  FILTER  (UNDO takes it back)");
    EXPECT_NEAR (plain (row::cutoff), vuro::torvella::getParamSpec (row::cutoff).def, 0.01f);

    const auto steps = undoLabels();
    EXPECT_EQ (steps[0], "RESET  FILTER");

    // With no shores to empty, the panel says so and adds no undo step; the labels must equal the
    // list taken before.
    panel.pick ({ "SHORES" });
    panel.roll();
    EXPECT_EQ (panel.message, "NOTHING TO RESET");
    EXPECT_EQ (undoLabels(), steps);
}
} // namespace
