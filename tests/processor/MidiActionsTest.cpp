/*
 * Drives the timer's half of MIDI learning, program changes and actions, one tick at a time. The
 * helpers feed a controller or program message into the map, or write its pending fields directly,
 * and then call runMidi, which takes what waits, carries it out and passes a status line to
 * onNotice. The fixture collects those lines in notices, and the tests compare them with the
 * links, the links file, the undo history and the parameter values. The closing test needs no
 * processor instance: it checks the lookup from a parameter row to the lane destination that moves
 * it.
 */
#include "MidiMapRig.h"
#include "VariationsFixture.h"

#include "params/Destinations.h"
#include "params/MainRows.h"
#include "presets/FactoryBank.h"
#include "processor/MidiMap.h"

#include <gtest/gtest.h>

// The timer's side of the MIDI map: learns saved and announced, program changes and the seven
// actions carried out, each with its status line.
namespace
{
using namespace vt::test::processor;
using vuro::MidiMap;
namespace row = vuro::torvella::row;
namespace midi = vuro::midi;

class MidiActions : public VariationsFixture
{
protected:
    MidiActions()
    {
        processor->onNotice = [this] (const juce::String& line) { notices.push_back (line); };
    }

    // The callback captures this fixture, and notices is destroyed before the base fixture is torn
    // down. Without the reset, a line told during that teardown would be pushed into a dead
    // vector.
    ~MidiActions() override { processor->onNotice = nullptr; }

    MidiMap& map() { return *processor->midiMap; }

    /** What the editor and a controller do to learn a link, up to the timer's next tick. */
    void learn (int target, int channel, int cc)
    {
        // The order matters: the target is armed first, so that the controller message is the one
        // that makes the link, and the tick then saves and announces it.
        map().armLearning (target);
        sendCc (map(), channel, cc, 33);
        processor->runMidi();
    }

    /** One queued action, carried out by the timer's next tick. */
    void act (int action)
    {
        // Written straight into the queue field, so that tests can also try numbers that belong to
        // no action.
        map().pendingAction = action;
        processor->runMidi();
    }

    // The number is used as it arrives, counted from 0: program (7) loads index 7 of the bank.
    void program (int number)
    {
        sendProgram (map(), 1, number);
        processor->runMidi();
    }

    /** The links the map's file holds, read as the next run would read them. */
    std::vector<MidiMap::Link> linksInFile()
    {
        // A second map on the same targets and folder starts from the file alone, so comparing it
        // with the live map shows what was really written.
        MidiMap fresh (map().targets, map().folder);
        fresh.loadDefault();
        return fresh.getLinks();
    }

    static int bankSize() { return (int) vuro::torvella::getFactoryPresets().size(); }

    static juce::String presetName (int index)
    {
        return vuro::torvella::getFactoryPresets()[(size_t) index].name;
    }

    float raw (int index) const { return processor->raw[(size_t) index]->load(); }

    // Lines in the order they were told. A tick never empties the list, so a test that checks the
    // whole of it clears it first.
    std::vector<juce::String> notices;
};

// The links pile up from case to case, so the file is compared with a map that grows from one link
// to eleven.
TEST_F (MidiActions, EachLearnIsSavedAndAnnouncedOnce)
{
    struct Case
    {
        int target;
        int channel;
        int cc;
        const char* line;
    };

    // Channels 1 and 16 and controllers 0 and 127 are the ends of their ranges. HOLD comes twice,
    // once as a parameter row and once as an action: the two share a name in the status line but
    // are separate targets with separate links.
    const Case cases[] {
        { row::cutoff, 1, 74, "MIDI  |  CUTOFF  <  CC 74, CHANNEL 1" },
        { 617, 16, 0, "MIDI  |  WXYZ Z  <  CC 0, CHANNEL 16" },
        { 615, 3, 127, "MIDI  |  WXYZ X  <  CC 127, CHANNEL 3" },
        { row::hold, 2, 64, "MIDI  |  HOLD  <  CC 64, CHANNEL 2" },
        { midi::actionTarget (midi::random), 10, 20, "MIDI  |  RANDOM  <  CC 20, CHANNEL 10" },
        { midi::actionTarget (midi::nextPreset), 10, 21, "MIDI  |  NEXT PRESET  <  CC 21, CHANNEL 10" },
        { midi::actionTarget (midi::previousPreset), 10, 22, "MIDI  |  PREVIOUS PRESET  <  CC 22, CHANNEL 10" },
        { midi::actionTarget (midi::hold), 10, 23, "MIDI  |  HOLD  <  CC 23, CHANNEL 10" },
        { midi::actionTarget (midi::tide), 10, 24, "MIDI  |  TIDE  <  CC 24, CHANNEL 10" },
        { midi::actionTarget (midi::nextVariation), 10, 25, "MIDI  |  NEXT VARIATION  <  CC 25, CHANNEL 10" },
        { midi::actionTarget (midi::previousVariation), 10, 26, "MIDI  |  PREVIOUS VARIATION  <  CC 26, CHANNEL 10" },
    };

    const auto before = sound();
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.line);
        notices.clear();
        learn (c.target, c.channel, c.cc);

        EXPECT_EQ (notices, std::vector<juce::String> { c.line });
        EXPECT_EQ (map().findLink (c.target), (MidiMap::Link { c.channel, c.cc, c.target }));
        EXPECT_EQ (linksInFile(), map().getLinks());

        // A tick with no new learn must stay silent, which shows that the first one used up the
        // announcement.
        processor->runMidi();
        EXPECT_EQ (notices.size(), 1u) << "told once";
    }

    // Learning moved nothing and set off no action.
    EXPECT_TRUE (sameSound (sound(), before));
    // The message that makes a link must not also fire it: the RANDOM case would set this flag,
    // and a preset, hold or variation action would leave an undo step.
    EXPECT_FALSE (processor->rollRequested);
    EXPECT_EQ (undoSteps(), 0);

    // Relearning moves the link, in the file too.
    learn (row::cutoff, 2, 75);
    EXPECT_EQ (map().findLink (row::cutoff), (MidiMap::Link { 2, 75, row::cutoff }));
    EXPECT_EQ (linksInFile(), map().getLinks());
    // Still eleven: CUTOFF gave up CC 74 on channel 1 when it took CC 75 on channel 2. Twelve
    // would mean the old link had stayed behind.
    EXPECT_EQ (linksInFile().size(), std::size (cases));
}

TEST_F (MidiActions, AFailedWriteIsReportedRatherThanAnnouncedAsDone)
{
    // A file stands where the maker's folder should be: the map's folder cannot be made.
    const auto vellmor = map().defaultFile().getParentDirectory().getParentDirectory();
    // Only the level above is created. The next line puts a plain file at the folder's own path,
    // so no folder can be made beneath it.
    ASSERT_TRUE (vellmor.getParentDirectory().createDirectory());
    ASSERT_TRUE (vellmor.replaceWithText ("in the way"));

    learn (row::cutoff, 1, 74);

    EXPECT_EQ (notices, std::vector<juce::String> { "MIDI  |  CUTOFF  <  CC 74, CHANNEL 1  |  THE MIDI MAP FILE CANNOT BE WRITTEN" });
    EXPECT_EQ (map().findLink (row::cutoff), (MidiMap::Link { 1, 74, row::cutoff })) << "it works for this run";

    // Once the way is clear the next learn saves both.
    ASSERT_TRUE (vellmor.deleteFile());
    notices.clear();
    learn (row::resonance, 1, 71);
    EXPECT_EQ (notices, std::vector<juce::String> { "MIDI  |  RESONANCE  <  CC 71, CHANNEL 1" });
    // A save writes the whole map, so the link whose own write failed reaches the file together
    // with the second one.
    EXPECT_EQ (linksInFile().size(), 2u);
}

TEST_F (MidiActions, ALearnForgottenBeforeTheTickIsSavedButNotAnnounced)
{
    learn (row::cutoff, 1, 74);
    notices.clear();

    map().armLearning (row::resonance);
    sendCc (map(), 4, 12, 90);
    // A slot stores its target plus one, which leaves 0 to mean no link.
    map().links[(size_t) MidiMap::slotOf (4, 12)] = 0;   // gone before the timer came round
    processor->runMidi();

    EXPECT_TRUE (notices.empty());
    // The save follows the map as it stands at the tick, not as it stood when the controller
    // arrived, so the forgotten link is absent.
    EXPECT_EQ (linksInFile(), (std::vector<MidiMap::Link> { { 1, 74, row::cutoff } }));

    // With the file blocked, the failure is still told.
    const auto file = map().defaultFile();
    ASSERT_TRUE (file.deleteFile());
    // A folder under the file's own name blocks the write. The line told below names no target,
    // because the link it would name is gone.
    ASSERT_TRUE (file.createDirectory());
    map().armLearning (row::resonance);
    sendCc (map(), 4, 12, 90);
    map().links[(size_t) MidiMap::slotOf (4, 12)] = 0;
    processor->runMidi();
    EXPECT_EQ (notices, std::vector<juce::String> { "MIDI  |  THE MIDI MAP FILE CANNOT BE WRITTEN" });
}

TEST_F (MidiActions, ProgramChangesLoadTheFactoryPresetOfTheirNumber)
{
    program (0);
    EXPECT_EQ (notices, std::vector<juce::String> { "MIDI  |  PROGRAM 0  |  INIT" });
    EXPECT_EQ (processor->held.factory, 0);

    notices.clear();
    program (7);
    EXPECT_EQ (notices, std::vector<juce::String> { "MIDI  |  PROGRAM 7  |  " + presetName (7).toUpperCase() });
    EXPECT_EQ (processor->held.factory, 7);
    EXPECT_EQ (processor->held.presetName, presetName (7));
    EXPECT_EQ (undoLabels().front(), "PRESET  " + presetName (7));

    // The preset already shown is loaded again: edits since its load are replaced.
    const float loaded = plain (row::cutoff);
    // Picks a value on the other side of 1000 from the loaded one, so the edit is a real change
    // whatever the preset holds: 5000 is turned to 300, and 400 to 3000.
    turnKnob (row::cutoff, loaded > 1000.0f ? 300.0f : 3000.0f, "CUTOFF");
    program (7);
    EXPECT_TRUE (sameStoredValue (plain (row::cutoff), loaded));
    EXPECT_EQ (processor->getCurrentProgram(), 7);
}

TEST_F (MidiActions, OfTwoProgramChangesBetweenTicksOnlyTheLaterIsLoaded)
{
    // One field holds the waiting program, so 4 overwrites 3 before the tick. Preset 3 is never
    // loaded and leaves no undo step.
    sendProgram (map(), 1, 3);
    sendProgram (map(), 1, 4);
    processor->runMidi();

    EXPECT_EQ (processor->held.factory, 4);
    EXPECT_EQ (undoSteps(), 1);
    EXPECT_EQ (notices.size(), 1u);
}

TEST_F (MidiActions, AProgramPastTheBankDoesNothing)
{
    // The bank's size is the first index past its end. The numbers go straight into the field
    // because a MIDI program change carries only 0 to 127.
    for (int number : { bankSize(), bankSize() + 20, 1 << 20 })
    {
        map().pendingProgram = number;
        processor->runMidi();
    }

    EXPECT_TRUE (notices.empty());
    EXPECT_EQ (undoSteps(), 0);
    EXPECT_EQ (processor->held.factory, 0);
    // The number is cleared even when no preset answers to it; otherwise every later tick would
    // try it again.
    EXPECT_EQ (map().pendingProgram.load(), -1) << "taken all the same";
}

TEST_F (MidiActions, NextAndPreviousPresetWrapAroundTheBank)
{
    const int last = bankSize() - 1;
    ASSERT_GT (last, 2);

    struct Case
    {
        int from;
        int action;
        int to;
    };

    // With a bank of 20, last is 19: next from 19 gives 0 and previous from 0 gives 19. Next from
    // 59 counts as from 19 and gives 0; previous from -3 counts as from 0 and gives 19.
    const Case cases[] {
        { 0, midi::nextPreset, 1 },
        { 5, midi::nextPreset, 6 },
        { last, midi::nextPreset, 0 },
        { 0, midi::previousPreset, last },
        { 5, midi::previousPreset, 4 },
        { last, midi::previousPreset, last - 1 },
        // A held index from outside the bank steps from the nearest end.
        { last + 40, midi::nextPreset, 0 },
        { -3, midi::previousPreset, last },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE ("from " + std::to_string (c.from) + ", action " + std::to_string (c.action));
        // Set directly, without loading anything. The made-up name must be gone after the action,
        // which shows that the name and the index are replaced together.
        processor->held = { "WHATEVER", c.from };
        notices.clear();

        act (c.action);

        EXPECT_EQ (processor->held.factory, c.to);
        EXPECT_EQ (processor->held.presetName, presetName (c.to));
        EXPECT_EQ (notices, std::vector<juce::String> { "MIDI  |  " + presetName (c.to).toUpperCase() });
        EXPECT_EQ (undoLabels().front(), "PRESET  " + presetName (c.to));
    }
}

TEST_F (MidiActions, HoldTogglesAsItsOwnStepAndSaysWhereItStands)
{
    // The action flips whatever state it finds, so the lines and labels expected below hold only
    // if the test starts with hold off.
    ASSERT_LT (raw (row::hold), 0.5f);

    act (midi::hold);
    EXPECT_GT (raw (row::hold), 0.5f);
    EXPECT_EQ (notices.back(), "MIDI  |  HOLD  |  THE NOTES STAY");
    EXPECT_EQ (undoLabels().front(), "HOLD  ON");

    act (midi::hold);
    EXPECT_LT (raw (row::hold), 0.5f);
    EXPECT_EQ (notices.back(), "MIDI  |  HOLD OFF  |  THE NOTES LET GO");
    EXPECT_EQ (undoLabels().front(), "HOLD  OFF");
    EXPECT_EQ (notices.size(), 2u);
}

TEST_F (MidiActions, TideTogglesInAGestureWithoutAStepOfItsOwn)
{
    ASSERT_LT (raw (row::balundaTide), 0.5f);
    // Gives the history a step to compare with: TIDE must leave both the count and the newest
    // label, CUTOFF, as they are.
    turnKnob (row::cutoff, 2000.0f, "CUTOFF");
    parameterTimerTick();
    const int steps = undoSteps();
    ASSERT_EQ (steps, 1);
    // Forgets the knob's own events, so that the counts below belong to TIDE alone. They add up
    // over both toggles: 1, then 2.
    events.clear();

    act (midi::tide);
    EXPECT_GT (raw (row::balundaTide), 0.5f);
    EXPECT_EQ (notices.back(), "MIDI  |  TIDE ON");
    EXPECT_EQ (events.gestures[row::balundaTide], 1);
    EXPECT_EQ (undoSteps(), steps);
    EXPECT_EQ (undoLabels().front(), "CUTOFF");

    act (midi::tide);
    EXPECT_LT (raw (row::balundaTide), 0.5f);
    EXPECT_EQ (notices.back(), "MIDI  |  TIDE OFF");
    EXPECT_EQ (events.gestures[row::balundaTide], 2);
    EXPECT_EQ (undoSteps(), steps);
}

TEST_F (MidiActions, NextAndPreviousVariationWrapAroundTheEightSlots)
{
    struct Case
    {
        int action;
        int to;
        const char* line;
    };

    // From slot 1 (index 0): back to 8, on to 1, on to 2, back to 1.
    const Case cases[] {
        { midi::previousVariation, 7, "MIDI  |  VARIATION 8" },
        { midi::nextVariation, 0, "MIDI  |  VARIATION 1" },
        { midi::nextVariation, 1, "MIDI  |  VARIATION 2" },
        { midi::previousVariation, 0, "MIDI  |  VARIATION 1" },
    };

    // Nothing is reset between cases: each starts from the variation the one before it left, so
    // the order of the table is part of the test.
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.line);
        act (c.action);
        // The index counts from 0, the status line and the undo label from 1: index 7 is told as
        // VARIATION 8.
        EXPECT_EQ (processor->currentVariation, c.to);
        EXPECT_EQ (notices.back(), c.line);
        EXPECT_EQ (undoLabels().front(), "VARIATION " + juce::String (c.to + 1));
    }
}

TEST_F (MidiActions, RandomOnlyAsksTheEditorToRoll)
{
    const auto before = sound();
    act (midi::random);

    // The tick only raises the flag. The sound stays as it was, so there is no undo step and no
    // line to tell.
    EXPECT_TRUE (processor->rollRequested);
    EXPECT_TRUE (notices.empty());
    EXPECT_EQ (undoSteps(), 0);
    EXPECT_TRUE (sameSound (sound(), before));
}

TEST_F (MidiActions, NumbersNoActionHasAndEmptyTicksDoNothing)
{
    const auto before = whole();
    // The field rests at -1 when nothing waits, so that number must act like an empty tick. The
    // others lie outside the actions on both sides.
    for (int number : { -1, 7, 9, 1000, -50 })
        act (number);
    processor->runMidi();

    EXPECT_TRUE (notices.empty());
    EXPECT_EQ (undoSteps(), 0);
    EXPECT_FALSE (processor->rollRequested);
    EXPECT_TRUE (sameWhole (whole(), before));
}

TEST_F (MidiActions, ALearnAProgramAndAnActionInOneTickEachSayTheirLine)
{
    map().armLearning (row::cutoff);
    sendCc (map(), 1, 74, 10);
    sendProgram (map(), 1, 2);
    map().pendingAction = midi::tide;
    processor->runMidi();

    // The whole list is compared, which fixes the order within a tick: learn, program, action.
    // TIDE is therefore toggled on the sound that preset 2 has just loaded.
    EXPECT_EQ (notices, (std::vector<juce::String> { "MIDI  |  CUTOFF  <  CC 74, CHANNEL 1",
                                                    "MIDI  |  PROGRAM 2  |  " + presetName (2).toUpperCase(), "MIDI  |  TIDE ON" }));
    EXPECT_EQ (map().pendingAction.load(), -1);
    EXPECT_EQ (map().pendingProgram.load(), -1);
    // This field rests at 0, the two above at -1, since 0 is a valid program number and could not
    // mean that nothing waits.
    EXPECT_EQ (map().lastLearned.load(), 0);
}

TEST_F (MidiActions, WithoutAnEditorTheWorkIsDoneAndNothingIsSaid)
{
    // Each kind of work below would tell a line, so each has to cope with an empty callback and
    // still finish.
    processor->onNotice = nullptr;

    learn (row::cutoff, 1, 74);
    program (3);
    act (midi::hold);
    act (midi::nextVariation);

    EXPECT_EQ (linksInFile(), (std::vector<MidiMap::Link> { { 1, 74, row::cutoff } }));
    EXPECT_EQ (processor->held.factory, 3);
    EXPECT_GT (raw (row::hold), 0.5f);
    EXPECT_EQ (processor->currentVariation, 1);
    EXPECT_TRUE (notices.empty());
}

// From the controller to the sound: a block queues, the timer's tick carries out, and two rises
// between ticks leave one action.
TEST_F (MidiActions, AControllerLinkedToAnActionActsThroughTheBlockAndTheTimer)
{
    processor->prepareToPlay (48000.0, 128);
    // Linked by hand rather than learned, so no learn waits to be saved and announced in the tick
    // under test.
    map().links[(size_t) MidiMap::slotOf (1, 30)] = midi::actionTarget (midi::nextVariation) + 1;

    juce::AudioBuffer<float> buffer (2, 128);
    juce::MidiBuffer block;
    // The value rises twice, from rest to 127 and again after the 0. Both rises queue the same
    // action in one field, so the variation moves from index 0 to 1 and not to 2.
    for (int value : { 127, 0, 127 })
        block.addEvent (juce::MidiMessage::controllerEvent (1, 30, value), 0);
    block.addEvent (juce::MidiMessage::programChange (1, 4), 1);
    processor->processBlock (buffer, block);

    processor->timerCallback();

    EXPECT_EQ (processor->currentVariation, 1);
    EXPECT_EQ (processor->held.factory, 4);
    // The program change comes later in the block, yet the variation is told last, because a tick
    // handles the program before the action.
    EXPECT_EQ (notices.back(), "MIDI  |  VARIATION 2");

    processor->timerCallback();
    EXPECT_EQ (processor->currentVariation, 1);
}

TEST (MidiDestForParam, FindsTheLaneDestinationThatMovesARow)
{
    namespace tv = vuro::torvella;

    struct Case
    {
        int row;
        int dest;
    };

    // Several rows may share a destination, as the three tap levels share 31, while the four lane
    // amounts have one each, 37 to 40. The rows expected to give -1 include a switch, a lane's
    // destination selector and numbers below and far above the table.
    const Case cases[] {
        { row::osc1Pitch, tv::findDest ("OSC 1 PITCH") },
        { row::osc2Pitch, tv::findDest ("OSC 2 PITCH") },
        { row::wave3Pitch, tv::findDest ("WAVE 3 PITCH") },
        { row::wave4Pitch, tv::findDest ("WAVE 4 PITCH") },
        { row::tap1Level, 31 },
        { row::tap2Level, 31 },
        { row::tap3Level, 31 },
        { row::laneAmount (0), 37 },
        { row::laneAmount (1), 38 },
        { row::laneAmount (2), 39 },
        { row::laneAmount (3), 40 },
        { row::cutoff, 18 },
        { row::osc2Fine, tv::findDest ("OSC 2 FINE") },
        { row::wind (3, vuro::tolvane::rowPan), tv::findDest ("PONIENTE PAN") },
        { row::hold, -1 },
        { row::laneDest (0), -1 },
        { row::osc1Fine, -1 },
        { -1, -1 },
        { 615, -1 },
        { 100000, -1 },
    };

    for (const auto& c : cases)
        EXPECT_EQ (VuroTorvellaProcessor::destForParam (c.row), c.dest) << "row " << c.row;

    // The spot checks of the table by number: TAPS LEVEL, LANE 2 AMOUNT, CUTOFF.
    EXPECT_EQ (VuroTorvellaProcessor::destForParam (360), 31);
    EXPECT_EQ (VuroTorvellaProcessor::destForParam (13), 38);
    EXPECT_EQ (VuroTorvellaProcessor::destForParam (314), 18);
    EXPECT_EQ (VuroTorvellaProcessor::destForParam (352), -1);

    // Every row-kind destination is found from its own row, never PITCH, AMP or PAN.
    for (int d = 0; d < tv::kNumDests; ++d)
    {
        const auto& dest = tv::kDests[(size_t) d];
        if (dest.kind != tv::destRow)
            continue;
        // The result is checked by kind and index rather than against d itself, so another
        // destination that moves the same row would also be accepted.
        const int found = VuroTorvellaProcessor::destForParam (dest.index);
        ASSERT_GE (found, 0) << dest.name;
        EXPECT_EQ (tv::kDests[(size_t) found].kind, tv::destRow) << dest.name;
        EXPECT_EQ (tv::kDests[(size_t) found].index, dest.index) << dest.name;
    }

    // The same rule from the other side, over every parameter row: a lookup that compared index
    // but not kind could return PITCH, AMP or PAN for a row whose number happens to match.
    for (int r = 0; r < VuroTorvellaProcessor::numParams; ++r)
    {
        const int found = VuroTorvellaProcessor::destForParam (r);
        if (found < 0)
            continue;
        const int kind = tv::kDests[(size_t) found].kind;
        EXPECT_NE (kind, tv::destPitch) << "row " << r;
        EXPECT_NE (kind, tv::destAmp) << "row " << r;
        EXPECT_NE (kind, tv::destPan) << "row " << r;
    }
}
} // namespace
