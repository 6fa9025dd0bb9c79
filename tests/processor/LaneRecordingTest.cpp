/*
 * Exercises recording into the step lanes. toggleRecord starts or stops a lane, processBlock moves
 * the lanes along with the song, and recordTick then writes the steps, so a test runs blocks first
 * and ticks after them. A lane aimed at a knob records that knob's travel from where it stood at
 * the start. A lane aimed at a pitch has the engine collect played notes in a ring, which the
 * ticks empty. Each recording is one undo step.
 */
#include "BlockRoadRig.h"
#include "NamedChangesFixture.h"

#include "params/Destinations.h"
#include "params/MainParams.h"
#include "params/MainRows.h"

namespace
{
namespace row = vuro::torvella::row;
using vt::test::processor::NamedChangesFixture;
using vt::test::processor::TestPlayHead;

/** A prepared processor whose song the test steers through a play head, with the notices it
    sends collected. Lane rates are set to 1/4, so lane steps follow the beats: in a song at
    beat b + 0.5 every forward lane of 16 steps stands on step b % 16. */
class LaneRecording : public NamedChangesFixture
{
protected:
    static constexpr double rate = 48000.0;
    static constexpr int blockSize = 64;

    // The play head is attached before preparing, and settle comes last, so each test starts with
    // an empty history and counters at zero.
    LaneRecording()
    {
        processor->setPlayHead (&playHead);
        processor->prepareToPlay (rate, blockSize);
        processor->onNotice = [this] (const juce::String& text) { notices.add (text); };

        for (int lane = 0; lane < row::numLanes; ++lane)
            set (row::laneRate (lane), (float) quarterNote);

        settle();
    }

    // The notice callback and the play head live in this class, whose members are destroyed before
    // the base fixture's. Both are detached first, so the processor can't reach them while it is
    // being torn down.
    ~LaneRecording() override
    {
        processor->onNotice = nullptr;
        processor->setPlayHead (nullptr);
    }

    /** The set-up so far written into the tree and forgotten by the history, the counters
        and the status line. */
    void settle()
    {
        // The tick has to come first: a change still waiting for the timer would otherwise enter
        // the history after it was cleared.
        parameterTimerTick();
        processor->undoManager.clearUndoHistory();
        events.clear();
        notices.clear();
    }

    // Takes a plain value, the kind plain returns, and scales it to the 0..1 range that
    // setValueNotifyingHost expects.
    void set (int r, float value)
    {
        auto* p = processor->params[(size_t) r];
        p->setValueNotifyingHost (p->convertTo0to1 (value));
    }

    /** One block with the song standing on step `step`, and these notes struck in it. A
        note struck at a block's start meets the lanes where the block before left them. */
    void blockAt (int step, std::initializer_list<int> notes = {})
    {
        // Half a beat in is as far from both edges of the step as can be, so rounding can't tip
        // the lane into a neighbour.
        playHead.ppq = (double) step + 0.5;
        juce::AudioBuffer<float> buffer (2, blockSize);
        juce::MidiBuffer midi;
        for (const int note : notes)
            midi.addEvent (juce::MidiMessage::noteOn (1, note, (juce::uint8) 100), 0);
        processor->processBlock (buffer, midi);
    }

    /** Writes made to the step values of lane `lane` since the counters were cleared. */
    int stepWrites (int lane) const
    {
        // Counts gestures and not changed values, so a step written twice counts twice, even with
        // the same value.
        int count = 0;
        // Looks the row up with find because the map is const here and because a step never
        // written has no entry.
        for (int s = 0; s < row::numSteps; ++s)
            if (const auto found = events.gestures.find (row::stepValue (lane, s)); found != events.gestures.end())
                count += found->second;
        return count;
    }

    float step (int lane, int s) const { return plain (row::stepValue (lane, s)); }

    std::vector<float> lane (int l) const
    {
        std::vector<float> steps;
        for (int s = 0; s < row::numSteps; ++s)
            steps.push_back (step (l, s));
        return steps;
    }

    static int dest (const char* name)
    {
        // An unknown name fails the test but still returns the negative index, since gtest's
        // ASSERT macros can't be used in a function that returns a value.
        const int d = vuro::torvella::findDest (name);
        EXPECT_GE (d, 0) << name;
        return d;
    }

    // Looked up by its text, so the tests keep their rate if the choices are put in another order.
    // As a member initialiser it is ready before the constructor's body uses it.
    int quarterNote = vuro::torvella::getParamSpec (row::laneRate (0)).choices.indexOf ("1/4");
    TestPlayHead playHead;
    juce::StringArray notices;
};

//==============================================================================
TEST_F (LaneRecording, ALaneGoingNowhereIsRefused)
{
    // Destination 0 means nowhere. Lanes count from 0 in code but from 1 in the notices, so lane 2
    // appears as VETA 3.
    ASSERT_EQ (vuro::torvella::readDest (plain (row::laneDest (2))), 0);

    processor->toggleRecord (2);

    EXPECT_EQ (notices, juce::StringArray ("REC  |  VETA 3 GOES NOWHERE  |  PICK ITS DEST FIRST"));
    EXPECT_EQ (processor->recLane, -1);
    EXPECT_EQ (undoSteps(), 0);
    EXPECT_EQ (events.totalGestures(), 0);
}

// -1 is also the call that stops a recording, and with none running it must pass without a notice
// or an undo step.
TEST_F (LaneRecording, StoppingWhenIdleAndLanesOutOfRangeDoNothing)
{
    for (const int lane : { -1, 4, 99 })
        processor->toggleRecord (lane);

    EXPECT_TRUE (notices.isEmpty());
    EXPECT_EQ (processor->recLane, -1);
    EXPECT_EQ (undoSteps(), 0);
    EXPECT_EQ (events.totalGestures(), 0);
}

// A lane with AMOUNT 0 would record unheard, so the start raises it to 1 within the same undo
// step.
TEST_F (LaneRecording, KnobRecordingStartsAsOneNamedStepWithTheLaneAudible)
{
    ASSERT_EQ (vuro::torvella::readDest (plain (row::laneDest (0))), dest ("CUTOFF"));
    set (row::laneAmount (0), 0.0f);
    settle();

    processor->toggleRecord (0);

    EXPECT_EQ (undoLabels(), std::vector<juce::String> { "REC  VETA 1" });
    EXPECT_FLOAT_EQ (plain (row::laneAmount (0)), 1.0f);
    EXPECT_EQ (notices, juce::StringArray ("REC  |  VETA 1  |  TURN CUTOFF: IT WRITES THE STEPS IT PASSES"));
    EXPECT_EQ (processor->recLane, 0);
    // recParam holds the row of the knob being followed. The engine's own recLane stays at -1,
    // because a knob recording needs no notes collected.
    EXPECT_EQ (processor->recParam, row::cutoff);
    EXPECT_FLOAT_EQ (processor->recStartKnob, vuro::torvella::toKnob (row::cutoff, plain (row::cutoff)));
    EXPECT_EQ (processor->engine.recLane.load(), -1);

    // An AMOUNT already audible is left as it is.
    processor->toggleRecord (0);
    // Any audible amount is kept, including its sign: -0.4 must not be raised to 1.
    set (row::laneAmount (0), -0.4f);
    processor->toggleRecord (0);
    EXPECT_FLOAT_EQ (plain (row::laneAmount (0)), -0.4f);
}

// The value written is travel / AMOUNT held to 0..1: 0.3 / 0.5 = 0.6, 0.3 / 0.25 = 1.2 becomes 1,
// and 0.3 / -0.5 = -0.6 becomes 0. At AMOUNT 0.02 the travel of 0.25 is written undivided.
TEST_F (LaneRecording, ATurnedKnobWritesItsTravelIntoEveryStepPassed)
{
    struct Case
    {
        float amount;
        float travel;     // knob positions from where recording began
        float written;    // what every step passed holds afterwards; < 0: nothing written
    };

    const Case cases[] = {
        { 1.0f, 0.3f, 0.3f },   { 0.5f, 0.3f, 0.6f },  { 0.25f, 0.3f, 1.0f },  // beyond the lane's reach: 1
        { 1.0f, -0.2f, 0.0f },                                               // turned below the start: 0
        { -0.5f, 0.3f, 0.0f },  { 0.02f, 0.25f, 0.25f },                     // an AMOUNT about 0 divides by nothing
        { 1.0f, 0.001f, -1.0f },                                             // within 0.002: still
    };

    for (const auto& c : cases)
    {
        // Each case gets a new processor, so the play head, sample rate and lane rates set by the
        // constructor have to be applied again.
        freshProcessor();
        processor->setPlayHead (&playHead);
        processor->prepareToPlay (rate, blockSize);
        for (int l = 0; l < row::numLanes; ++l)
            set (row::laneRate (l), (float) quarterNote);
        set (row::cutoff, 1000.0f);
        parameterTimerTick();

        const auto before = lane (0);
        processor->toggleRecord (0);
        // Set after the start, so the start has no chance to raise a faint amount and change the
        // case.
        set (row::laneAmount (0), c.amount);
        const float start = processor->recStartKnob;
        // Travel is added in knob positions and only then turned back into a cutoff, since the
        // steps record the knob's way and not the difference in the parameter's own unit.
        set (row::cutoff, vuro::torvella::fromKnob (row::cutoff, start + c.travel));

        for (int s = 3; s <= 6; ++s)
        {
            blockAt (s);
            processor->recordTick();
        }

        const auto after = lane (0);
        for (int s = 0; s < row::numSteps; ++s)
        {
            // Only steps 3 to 6 had a block and a tick. The others must keep their old values, as
            // must all of them when the case is marked with a negative value.
            const bool passed = s >= 3 && s <= 6 && c.written >= 0.0f;
            const float expected = passed ? c.written : before[(size_t) s];
            EXPECT_NEAR (after[(size_t) s], expected, 1.0e-4f) << "amount " << c.amount << " travel " << c.travel << " step " << s;
        }
    }
}

// The travel lives on in the lane once recording stops, so the knob returns to its start;
// otherwise its turn would count on top of the steps.
TEST_F (LaneRecording, StoppingPutsTheKnobBackAndOneUndoTakesTheLaneBack)
{
    const float cutoff = plain (row::cutoff);
    const auto before = lane (0);
    const float amount = plain (row::laneAmount (0));

    processor->toggleRecord (0);
    set (row::cutoff, vuro::torvella::fromKnob (row::cutoff, processor->recStartKnob + 0.2f));
    for (int s = 0; s < 8; ++s)
    {
        blockAt (s);
        processor->recordTick();
    }
    const auto written = lane (0);
    // Makes sure something was recorded, since the undo checks below would otherwise pass without
    // proving anything.
    ASSERT_NE (written, before);

    processor->toggleRecord (0);

    EXPECT_FLOAT_EQ (plain (row::cutoff), cutoff);
    EXPECT_EQ (notices[notices.size() - 1], "REC  |  VETA 1 WRITTEN  |  UNDO TAKES IT BACK");
    EXPECT_EQ (processor->recLane, -1);
    EXPECT_EQ (processor->recParam, -1);
    EXPECT_EQ (processor->engine.recLane.load(), -1);
    // The raised AMOUNT, the written steps and the knob's return all share the step opened at the
    // start, and stopping adds none.
    EXPECT_EQ (undoLabels(), std::vector<juce::String> { "REC  VETA 1" });

    // Nothing more is written once stopped, however far the song moves.
    for (int s = 8; s < 12; ++s)
    {
        blockAt (s);
        processor->recordTick();
    }
    EXPECT_EQ (lane (0), written);

    processor->undoManager.undo();
    EXPECT_EQ (lane (0), before);
    EXPECT_FLOAT_EQ (plain (row::laneAmount (0)), amount);
    EXPECT_FLOAT_EQ (plain (row::cutoff), cutoff);

    processor->undoManager.redo();
    EXPECT_EQ (lane (0), written);
}

// A turned knob alone is not enough: a tick needs the lane to have moved, or it has no step to
// write to.
TEST_F (LaneRecording, WithTheLanesStandingStillNothingIsWritten)
{
    processor->toggleRecord (0);
    set (row::cutoff, vuro::torvella::fromKnob (row::cutoff, processor->recStartKnob + 0.4f));
    events.clear();

    // No block has run: the engine's clock has never moved.
    for (int i = 0; i < 5; ++i)
        processor->recordTick();

    EXPECT_EQ (stepWrites (0), 0);
}

//==============================================================================
TEST_F (LaneRecording, PlayedNotesLandAsPitchOffsetsFromTheFirstOne)
{
    struct Case
    {
        float amount;
        std::vector<std::pair<int, int>> played;    // (step, note)
        std::vector<std::pair<int, float>> steps;   // (step, value written)
    };

    const Case cases[] = {
        { 0.5f, { { 2, 60 }, { 5, 72 }, { 7, 66 }, { 9, 55 }, { 11, 90 } }, { { 2, 0.0f }, { 5, 1.0f }, { 7, 0.5f }, { 9, 0.0f }, { 11, 1.0f } } },
        { 1.0f, { { 1, 48 }, { 4, 60 }, { 6, 51 } }, { { 1, 0.0f }, { 4, 0.5f }, { 6, 0.125f } } },
        { -0.5f, { { 0, 60 }, { 3, 66 }, { 8, 54 } }, { { 0, 0.0f }, { 3, 0.0f }, { 8, 0.5f } } },
    };

    // The cases share one processor, and each start takes a new reference: the second begins at 48
    // though the one before began at 60.
    for (const auto& c : cases)
    {
        set (row::laneDest (0), (float) dest ("PITCH"));
        set (row::laneAmount (0), c.amount);
        processor->toggleRecord (0);
        // Here the engine collects the notes and no knob is followed, the reverse of a knob
        // recording.
        ASSERT_EQ (processor->engine.recLane.load(), 0);
        ASSERT_EQ (processor->recParam, -1);
        EXPECT_EQ (notices[notices.size() - 1], "REC  |  VETA 1  |  PLAY NOTES: EACH GOES INTO THE STEP IT LANDS ON");

        for (const auto& [s, note] : c.played)
        {
            // The first block brings the lane to step s and the second strikes the note there.
            // With one call the note would land on the step of the block before.
            blockAt (s);
            blockAt (s, { note });
        }
        // One tick after all the notes is enough, because each note keeps the step it was struck
        // on; otherwise they would all end up on the last one.
        processor->recordTick();

        for (const auto& [s, value] : c.steps)
            EXPECT_NEAR (step (0, s), value, 1.0e-5f) << "amount " << c.amount << " step " << s;

        processor->toggleRecord (0);
    }
}

// No tick runs between the notes and the stop. 66 after 60 at AMOUNT 0.5 gives 6 / 24 / 0.5 = 0.5,
// which must be in its step once the stop and one more tick are done.
TEST_F (LaneRecording, NotesCaughtJustBeforeTheStopAreStillWritten)
{
    set (row::laneDest (0), (float) dest ("OSC 1 PITCH"));
    set (row::laneAmount (0), 0.5f);
    processor->toggleRecord (0);
    blockAt (4);
    blockAt (4, { 60 });
    blockAt (6);
    blockAt (6, { 66 });

    processor->toggleRecord (0);
    EXPECT_EQ (processor->engine.recLane.load(), -1);
    processor->recordTick();

    EXPECT_FLOAT_EQ (step (0, 4), 0.0f);
    EXPECT_FLOAT_EQ (step (0, 6), 0.5f);
}

TEST_F (LaneRecording, ATickWritesAtMost32NotesAndTheRingKeepsAtMost63)
{
    set (row::laneDest (0), (float) dest ("PITCH"));
    set (row::laneAmount (0), 1.0f);
    processor->toggleRecord (0);
    events.clear();

    // 40 notes between two ticks: 32 now, 8 on the next tick, none after.
    for (int i = 0; i < 40; ++i)
        blockAt (i % 16, { 40 + i });

    const int expected[] = { 32, 8, 0 };
    for (const int writes : expected)
    {
        events.clear();
        processor->recordTick();
        EXPECT_EQ (stepWrites (0), writes);
    }

    // 70 notes: the ring holds 63 and drops the rest until the timer reads.
    for (int i = 0; i < 70; ++i)
        blockAt (i % 16, { 40 + (i % 40) });

    // Of the 63 notes kept, 32 go out on the first tick and 31 on the second; the other 7 are gone
    // for good.
    const int after[] = { 32, 31, 0 };
    for (const int writes : after)
    {
        events.clear();
        processor->recordTick();
        EXPECT_EQ (stepWrites (0), writes);
    }

    // Once read, the ring takes notes again.
    blockAt (3, { 64 });
    events.clear();
    processor->recordTick();
    EXPECT_EQ (stepWrites (0), 1);
}

// These destinations have neither a knob to follow nor a pitch to play, so both recParam and the
// engine's recLane stay at -1. recLane is still set, so the lane counts as recording until it is
// stopped.
TEST_F (LaneRecording, ALaneMovingAnotherLanesAmountOrTheAmpIsArmedButRecordsNothing)
{
    for (const char* name : { "AMP", "PAN", "LANE 2 AMOUNT" })
    {
        const int d = dest (name);
        set (row::laneDest (0), (float) d);
        processor->toggleRecord (0);
        EXPECT_EQ (processor->recLane, 0) << name;
        EXPECT_EQ (processor->recParam, -1) << name;
        EXPECT_EQ (processor->engine.recLane.load(), -1) << name;
        EXPECT_EQ (notices[notices.size() - 1], "REC  |  VETA 1  |  PLAY NOTES: EACH GOES INTO THE STEP IT LANDS ON") << name;

        const auto before = lane (0);
        blockAt (2, { 60 });
        blockAt (5, { 67 });
        processor->recordTick();
        EXPECT_EQ (lane (0), before) << name;

        // Stops the lane before the next name, whose toggleRecord would otherwise end this
        // recording instead of starting its own.
        processor->toggleRecord (0);
    }
}

TEST_F (LaneRecording, PressingAnotherLanesRecordMovesRecordingThere)
{
    // Both lanes silent, so that each start raises its AMOUNT inside its own step.
    set (row::laneDest (1), (float) dest ("PITCH"));
    set (row::laneAmount (0), 0.0f);
    set (row::laneAmount (1), 0.0f);
    settle();
    processor->toggleRecord (0);
    notices.clear();

    // Moving over is a full stop followed by a start: the notice for lane 0 comes first, and each
    // lane keeps its own undo step, so one undo takes back the second recording alone.
    processor->toggleRecord (1);

    EXPECT_EQ (notices, juce::StringArray ("REC  |  VETA 1 WRITTEN  |  UNDO TAKES IT BACK",
                                           "REC  |  VETA 2  |  PLAY NOTES: EACH GOES INTO THE STEP IT LANDS ON"));
    EXPECT_EQ (processor->recLane, 1);
    EXPECT_EQ (processor->recParam, -1);
    EXPECT_EQ (processor->engine.recLane.load(), 1);
    EXPECT_EQ (undoLabels(), (std::vector<juce::String> { "REC  VETA 2", "REC  VETA 1" }));

    // Escape stops whatever records.
    processor->toggleRecord (-1);
    // With a recording running, -1 stops it without the caller knowing which lane it is, and the
    // engine stops collecting notes as well.
    EXPECT_EQ (processor->recLane, -1);
    EXPECT_EQ (processor->engine.recLane.load(), -1);
    EXPECT_EQ (notices[notices.size() - 1], "REC  |  VETA 2 WRITTEN  |  UNDO TAKES IT BACK");
}
} // namespace
