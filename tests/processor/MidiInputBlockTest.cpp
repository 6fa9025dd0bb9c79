/*
 * Plays blocks through the processor and checks what its MIDI stage lets into the engines, the
 * MIDI map and the program queue. The fixture prepares the processor at 48 kHz. A test then sets
 * the listen channel, the program switch or some links, sends timed events with play, and reads
 * voices, parameter values and the map's pending and learned fields. The processor owns the map,
 * so a later block in a test starts from what the earlier one left there. The last test calls
 * processBlock directly, so that allocations and locks inside the call are counted apart from the
 * test's own.
 */
#include "BlockRoadRig.h"

#include "params/MainParams.h"
#include "processor/MidiMap.h"
#include "support/BlockingCalls.h"

#include <gtest/gtest.h>

// The MIDI stage of a block as the host drives it: the listen channel and the program-change
// switch in front of the engines and the MIDI map, and the map's work on what passes.
namespace
{
using namespace vt::test::processor;
using vuro::MidiMap;
using Msg = juce::MidiMessage;

constexpr int kBlock = 256;

class MidiInputBlock : public BlockRoadFixture
{
protected:
    void SetUp() override { processor->prepareToPlay (48000.0, kBlock); }

    MidiMap& map() { return *processor->midiMap; }

    // Writes the slot directly, so no learning is needed first. A slot holds its target plus one,
    // which leaves zero free to mean an unused slot.
    void link (int channel, int cc, int target) { map().links[(size_t) MidiMap::slotOf (channel, cc)] = target + 1; }

    juce::RangedAudioParameter& target (int id) { return *map().targets[(size_t) id]; }

    // The value in the parameter's own units, where getValue gives the normalised 0 to 1.
    float plain (int index) { return target (index).convertFrom0to1 (target (index).getValue()); }

    void play (std::initializer_list<Timed> events) { block (kBlock, events); }
};

TEST_F (MidiInputBlock, ByDefaultEveryChannelAndProgramChangeGetsThrough)
{
    play ({ { 0, Msg::noteOn (1, 60, 0.8f) }, { 3, Msg::noteOn (4, 64, 0.8f) }, { 9, Msg::noteOn (16, 67, 0.8f) },
            { 20, Msg::programChange (11, 5) } });

    for (int note : { 60, 64, 67 })
        EXPECT_EQ (torvellaVoicesOn (note), 1) << "note " << note;
    EXPECT_EQ (map().pendingProgram.load(), 5);
}

TEST_F (MidiInputBlock, AListenChannelKeepsOtherChannelsFromTheEnginesAndTheMap)
{
    processor->midiChannel = 5;
    link (4, 74, row::cutoff);
    link (5, 74, row::resonance);
    // Taken before the block, so the exact comparison below shows that nothing moved it.
    const float cutoff = plain (row::cutoff);

    // Both controllers are number 74 and differ in channel alone, so each has its own slot. Had
    // the one on channel 4 reached the map, its value 0 would have pulled cutoff to its minimum;
    // 127 on channel 5 gives 127 / 127 = 1.
    play ({ { 0, Msg::noteOn (4, 60, 0.8f) }, { 0, Msg::noteOn (5, 64, 0.8f) }, { 1, Msg::controllerEvent (4, 74, 0) },
            { 1, Msg::controllerEvent (5, 74, 127) }, { 2, Msg::programChange (4, 9) } });

    EXPECT_EQ (torvellaVoicesOn (60), 0);
    EXPECT_EQ (torvellaVoicesOn (64), 1);
    EXPECT_EQ (plain (row::cutoff), cutoff);
    EXPECT_EQ (target (row::resonance).getValue(), 1.0f);
    EXPECT_EQ (map().pendingProgram.load(), -1);

    // Learning waits for a controller on the channel listened to.
    map().armLearning (row::heat);
    // The controller on channel 6 is dropped ahead of the map, so learning stays armed, while the
    // program change on channel 5 is queued from the same block.
    play ({ { 0, Msg::controllerEvent (6, 20, 64) }, { 5, Msg::programChange (5, 9) } });
    EXPECT_TRUE (map().isLearning());
    EXPECT_EQ (map().pendingProgram.load(), 9);

    play ({ { 0, Msg::controllerEvent (5, 20, 64) } });
    EXPECT_FALSE (map().isLearning());
    EXPECT_EQ (map().links[(size_t) MidiMap::slotOf (5, 20)].load(), row::heat + 1);
    // Stored one up like a link: the slot plus one.
    EXPECT_EQ (map().lastLearned.load(), MidiMap::slotOf (5, 20) + 1);
}

TEST_F (MidiInputBlock, ProgramChangesShutOutAreNeverQueuedWhileEverythingElsePasses)
{
    processor->midiProgramChange = false;
    link (9, 74, row::cutoff);

    play ({ { 0, Msg::programChange (1, 3) }, { 0, Msg::noteOn (9, 62, 0.8f) }, { 4, Msg::programChange (16, 4) },
            { 8, Msg::controllerEvent (9, 74, 127) } });

    EXPECT_EQ (map().pendingProgram.load(), -1);
    EXPECT_EQ (torvellaVoicesOn (62), 1);
    EXPECT_EQ (target (row::cutoff).getValue(), 1.0f);

    // Let in again, the next one is queued, the later of two in a block.
    processor->midiProgramChange = true;
    // pendingProgram holds a single number, so 8 at sample 10 replaces the 7 from sample 0.
    play ({ { 0, Msg::programChange (2, 7) }, { 10, Msg::programChange (2, 8) } });
    EXPECT_EQ (map().pendingProgram.load(), 8);
}

TEST_F (MidiInputBlock, EventsOfAnEmptyBlockAreFilteredBeforeTheyWaitForTheNext)
{
    processor->midiChannel = 2;
    // A block of no samples can sound nothing, so its notes are held over and the next block of
    // 256 starts the one on channel 2.
    block (0, { { 0, Msg::noteOn (1, 60, 0.8f) }, { 0, Msg::noteOn (2, 65, 0.8f) } });
    play ({});

    EXPECT_EQ (torvellaVoicesOn (60), 0);
    EXPECT_EQ (torvellaVoicesOn (65), 1);
}

// The map removes nothing: a linked mod wheel, a pedal used to learn with and a program change
// still act in the engines.
TEST_F (MidiInputBlock, LinkedAndLearningControllersStillReachBothEngines)
{
    link (1, 1, row::cutoff);
    map().armLearning (row::resonance);

    // The pedal comes first, so it is the controller that learning takes; the wheel at sample 2
    // then finds its own link to cutoff intact.
    play ({ { 1, Msg::controllerEvent (1, 64, 127) }, { 2, Msg::controllerEvent (1, 1, 127) } });

    EXPECT_EQ (map().links[(size_t) MidiMap::slotOf (1, 64)].load(), row::resonance + 1);
    EXPECT_EQ (target (row::cutoff).getValue(), 1.0f);

    // The two engines keep wheel and pedal separately, so both copies are checked.
    EXPECT_FLOAT_EQ (processor->engine.wheel, 1.0f);
    EXPECT_FLOAT_EQ (processor->layers.wheel, 1.0f);
    EXPECT_TRUE (processor->engine.sustain);
    EXPECT_TRUE (processor->layers.pedal);
}

TEST_F (MidiInputBlock, ALinkedParameterIsHeardInTheBlockThatCarriesIt)
{
    link (1, 74, row::cutoff);
    link (1, 75, row::wind (0, 3));
    const auto& spec = vuro::torvella::getParamSpec (row::cutoff);
    // If cutoff already stood at its minimum, the move down to it would prove nothing.
    ASSERT_GT (plain (row::cutoff), spec.min);

    // Wherever it lies in the block, the block plays it from its start, as it plays a host's
    // move made before it; so do the winds' rows.
    play ({ { kBlock - 1, Msg::controllerEvent (1, 74, 0) }, { 17, Msg::controllerEvent (1, 75, 127) } });
    EXPECT_FLOAT_EQ (plain (row::cutoff), spec.min);
    EXPECT_FLOAT_EQ (processor->shownValues[(size_t) row::cutoff].load(), spec.min);
    EXPECT_FLOAT_EQ (processor->shownValues[(size_t) row::wind (0, 3)].load(), plain (row::wind (0, 3)));
    EXPECT_FLOAT_EQ (plain (row::wind (0, 3)), vuro::torvella::getParamSpec (row::wind (0, 3)).max);

    play ({});
    EXPECT_FLOAT_EQ (processor->shownValues[(size_t) row::cutoff].load(), spec.min);
}

TEST_F (MidiInputBlock, ControllerValuesScaleOntoTheWholeRange)
{
    struct Case
    {
        int target;
        int value;
    };

    // The expected result is value / 127, so 64 comes to about 0.504 rather than a half, and 32 to
    // about 0.252.
    const Case cases[] { { row::cutoff, 0 }, { row::cutoff, 127 }, { row::cutoff, 64 }, { row::heat, 1 },
                         { row::detune, 100 }, { 615, 0 }, { 616, 127 }, { 618, 32 } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE ("target " + std::to_string (c.target) + ", value " + std::to_string (c.value));
        // Each case overwrites the same slot, so the previous case's target is no longer linked.
        link (3, 21, c.target);
        play ({ { 7, Msg::controllerEvent (3, 21, c.value) } });
        EXPECT_NEAR (target (c.target).getValue(), (float) c.value / 127.0f, 1e-6f);
    }

    const auto& cutoff = vuro::torvella::getParamSpec (row::cutoff);
    link (3, 21, row::cutoff);
    play ({ { 0, Msg::controllerEvent (3, 21, 127) } });
    EXPECT_FLOAT_EQ (plain (row::cutoff), cutoff.max);
    play ({ { 0, Msg::controllerEvent (3, 21, 0) } });
    EXPECT_FLOAT_EQ (plain (row::cutoff), cutoff.min);
}

// The edge a switch and an action wait for is remembered from block to block.
TEST_F (MidiInputBlock, TogglesAndActionsRiseThrough64AcrossBlocks)
{
    ASSERT_TRUE (target (row::heatOn).isBoolean() || target (row::heatOn).getNumSteps() == 2);
    link (1, 80, row::heatOn);
    link (1, 81, vuro::midi::actionTarget (vuro::midi::nextPreset));
    const bool off = target (row::heatOn).getValue() < 0.5f;
    ASSERT_TRUE (off);

    struct Step
    {
        int value;
        bool heatOn;       // after the block
        bool actionQueued; // by this block
    };

    // A rise is a step from below 64 to 64 or more. The first 127 rises, turns the switch on and
    // queues the action; the next 127 and 100 are already high, and 63 merely lets go. Then 64
    // rises again and flips the switch off, 0 and 30 stay low, and 100 flips it back on.
    const Step steps[] { { 127, true, true }, { 127, true, false }, { 100, true, false }, { 63, true, false },
                         { 64, false, true }, { 0, false, false }, { 30, false, false }, { 100, true, true } };

    for (size_t i = 0; i < std::size (steps); ++i)
    {
        SCOPED_TRACE ("block " + std::to_string (i) + ", value " + std::to_string (steps[i].value));
        // Cleared before each block, or an action left from an earlier one would look newly
        // queued.
        map().pendingAction = -1;
        play ({ { 0, Msg::controllerEvent (1, 80, steps[i].value) }, { 0, Msg::controllerEvent (1, 81, steps[i].value) } });
        EXPECT_EQ (target (row::heatOn).getValue() >= 0.5f, steps[i].heatOn);
        EXPECT_EQ (map().pendingAction.load(), steps[i].actionQueued ? (int) vuro::midi::nextPreset : -1);
    }
}

TEST_F (MidiInputBlock, TheMidiStageAllocatesNothingAndTakesNoLock)
{
    processor->midiChannel = 3;
    processor->midiProgramChange = false;
    link (3, 1, row::cutoff);
    link (3, 2, row::heatOn);
    link (3, 3, vuro::midi::actionTarget (vuro::midi::hold));
    link (3, 4, 617);

    juce::AudioBuffer<float> buffer (2, kBlock);
    juce::MidiBuffer midi;
    midi.ensureSize (8192);

    vt::test::BlockingCounts calls;
    for (int b = 0; b < 200; ++b)
    {
        // Armed outside the count in blocks 5, 45, 85, 125 and 165. Each of these is full length
        // and carries a controller on channel 3, so the learning itself happens inside the counted
        // call.
        if (b % 40 == 5)
            map().armLearning (row::resonance);

        midi.clear();
        for (int i = 0; i < kBlock; i += 4)
        {
            // Channels repeat every 4 events and kinds every 5, so any 20 events in a row pair
            // each kind with each of the channels 1 to 4.
            const int ch = 1 + (i / 4 + b) % 4;
            switch ((i / 4) % 5)
            {
                case 0: midi.addEvent (Msg::noteOn (ch, 40 + (i + b) % 40, 0.7f), i); break;
                case 1: midi.addEvent (Msg::noteOff (ch, 40 + (i + b + 20) % 40), i); break;
                case 2: midi.addEvent (Msg::controllerEvent (ch, 1 + (i / 4) % 5, (i * 7 + b) % 128), i); break;
                case 3: midi.addEvent (Msg::programChange (ch, b % 128), i); break;
                default: midi.addEvent (Msg::midiClock(), i); break;
            }
        }

        // Seven of the 200 blocks are empty but still carry their events, so holding events over
        // is counted too.
        const int n = b % 30 == 9 ? 0 : kBlock;
        buffer.setSize (2, n, false, false, true);

        vt::test::BlockingCalls counter;
        processor->processBlock (buffer, midi);
        calls += counter.counts();
    }

    EXPECT_EQ (calls, vt::test::BlockingCounts {});
    EXPECT_EQ (map().pendingProgram.load(), -1);
    // Channel 3 gets 13 note-ons in every four blocks, 650 in all; this guards against a quiet run
    // in which nothing reached the engine.
    EXPECT_GT (processor->engine.noteOnCount.load(), 100u);
}
} // namespace
