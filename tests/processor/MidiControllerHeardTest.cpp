#include "BlockRoadRig.h"

#include "platform/JuceAdapter.h"
#include "processor/MidiMap.h"
#include "processor/MidiTargets.h"
#include "support/Signal.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

// A learned controller is heard in the block that carries it; the parameter's listeners (its
// state and tree, the editor's controls, the pad, the host) hear of it on the message thread.
namespace
{
using namespace vt::test::processor;
using vuro::MidiMap;

constexpr double kRate = 48000.0;
constexpr int kBlock = 512;
constexpr int kPadX = vuro::midi::kFirstPadAxis;

/** Counts the calls a parameter makes to its listeners. */
struct Calls : juce::AudioProcessorParameter::Listener
{
    void parameterValueChanged (int, float value) override
    {
        ++count;
        last = value;
    }
    void parameterGestureChanged (int, bool) override {}

    int count = 0;
    float last = -1.0f;
};

class ControllerInBlock : public BlockRoadFixture
{
protected:
    void SetUp() override
    {
        windsOn ({});
        set (row::cutoff, 120.0f);
        set (row::resonance, 0.0f);
        set (row::envAmount, 0.0f);
        set (row::keyTrack, 0.0f);
        processor->prepareToPlay (kRate, kBlock);
        processor->timerCallback();   // nothing waits to be told before the test begins
    }

    void link (int cc, int target) { processor->midiMap->links[(size_t) MidiMap::slotOf (1, cc)] = target + 1; }

    static juce::MidiMessage cc (int number, int value) { return juce::MidiMessage::controllerEvent (1, number, value); }

    /** Plays block after block, keeping what they render. */
    void play (std::initializer_list<Timed> events = {})
    {
        block (kBlock, events);
        for (int i = 0; i < kBlock; ++i)
            heard.push_back (last.getSample (0, i));
    }

    /** The level above 3 kHz, in dB, of block `b` past its first quarter (the filter's own glide
        to new settings lasts one sub-block). */
    double brightness (int b) const
    {
        const auto high = vt::test::highPass (heard.data(), heard.size(), 3000.0, kRate);
        double sum = 0.0;
        const int from = b * kBlock + kBlock / 4, to = (b + 1) * kBlock;
        for (int i = from; i < to; ++i)
            sum += high[(size_t) i] * high[(size_t) i];
        return vt::test::toDb (std::sqrt (sum / (to - from)) + 1e-12);
    }

    float tree (int row)
    {
        const auto state = processor->apvts.copyState();
        const auto id = processor->params[(size_t) row]->paramID;
        return (float) state.getChildWithProperty ("id", id).getProperty ("value");
    }

    std::vector<float> heard;
};

TEST_F (ControllerInBlock, CutoffIsHeardInTheBlockThatCarriesItsController)
{
    link (74, row::cutoff);

    play ({ { 0, juce::MidiMessage::noteOn (1, 48, 0.8f) } });
    for (int b = 1; b < 12; ++b)
        play();
    play ({ { 0, cc (74, 127) } });   // block 12
    play();

    const double dark = brightness (11), carried = brightness (12), after = brightness (13);
    EXPECT_GT (carried - dark, 30.0) << "dark " << dark << " dB, the block with the controller " << carried << " dB";
    EXPECT_NEAR (after, carried, 6.0);
    EXPECT_EQ (processor->blockValues[row::cutoff], 16000.0f);
}

TEST_F (ControllerInBlock, ListenersHearOfAMoveOnlyWhenTheMessageThreadTellsThem)
{
    link (74, row::cutoff);
    link (75, row::tapsOn);
    link (76, kPadX);

    auto& cutoff = *processor->params[row::cutoff];
    const float cutoffBefore = processor->raw[row::cutoff]->load();
    Calls calls;
    cutoff.addListener (&calls);

    play ({ { 0, cc (74, 127) }, { 3, cc (75, 127) }, { 9, cc (76, 32) } });

    // Played, but not yet told: the state, the tree and the pad still stand where they were.
    EXPECT_EQ (processor->blockValues[row::cutoff], 16000.0f);
    EXPECT_EQ (processor->blockValues[row::tapsOn], 1.0f);
    EXPECT_EQ (processor->pad->axes[0]->getValue(), 32.0f / 127.0f);
    EXPECT_EQ (calls.count, 0);
    EXPECT_EQ (processor->raw[row::cutoff]->load(), cutoffBefore);
    EXPECT_EQ (processor->raw[row::tapsOn]->load(), 0.0f);
    EXPECT_FALSE (processor->pad->moved[0].load());

    // Moved again before the timer: told once, of where it stands now.
    play ({ { 100, cc (74, 0) }, { 200, cc (74, 127) } });

    processor->timerCallback();
    EXPECT_EQ (calls.count, 1);
    EXPECT_EQ (calls.last, 1.0f);
    EXPECT_EQ (processor->raw[row::cutoff]->load(), 16000.0f);
    EXPECT_EQ (processor->raw[row::tapsOn]->load(), 1.0f);
    EXPECT_EQ (tree (row::cutoff), 16000.0f);
    EXPECT_EQ (tree (row::tapsOn), 1.0f);
    EXPECT_TRUE (processor->pad->moved[0].load() || processor->pad->isTimerRunning());

    // Nothing moved since: nobody is told again.
    processor->timerCallback();
    EXPECT_EQ (calls.count, 1);
    cutoff.removeListener (&calls);
}

TEST_F (ControllerInBlock, AStepOpenedAfterAControllerMovedLeavesTheMoveBefore)
{
    // A named step writes the changes made before it into the step that was open then: a
    // controller's move the timer has not told yet among them.
    link (74, row::cutoff);
    vuro::compat::flushParameterState (processor->apvts);
    processor->undoManager.clearUndoHistory();
    processor->undoManager.beginNewTransaction ("BEFORE");

    play ({ { 0, cc (74, 127) } });
    processor->toggleHold();
    processor->undoManager.undo();   // HOLD  ON goes; the controller's move stays

    EXPECT_EQ (processor->raw[row::hold]->load(), 0.0f);
    EXPECT_EQ (processor->raw[row::cutoff]->load(), 16000.0f);
}

TEST_F (ControllerInBlock, AControllerMovedJustBeforeAnUndoKeepsTheRedoList)
{
    // UNDO pressed within a tick of a controller's move: the move goes into the step it was
    // made in and back with it, and nothing is recorded after, so REDO still has its step.
    link (74, row::cutoff);
    processor->setParameterPlain (row::resonance, 0.4f);
    processor->undoManager.clearUndoHistory();
    processor->undoManager.beginNewTransaction ("BEFORE");
    processor->setParameterPlain (row::resonance, 0.7f);

    play ({ { 0, cc (74, 127) } });
    ASSERT_TRUE (processor->undoStep());
    processor->timerCallback();   // the next tick tells whatever is still waiting

    EXPECT_TRUE (processor->undoManager.canRedo());
    EXPECT_NEAR (processor->raw[row::resonance]->load(), 0.4f, 1.0e-4f);
    EXPECT_NEAR (processor->raw[row::cutoff]->load(), 120.0f, 0.01f);   // as the parameter holds it
    ASSERT_TRUE (processor->redoStep());
    EXPECT_NEAR (processor->raw[row::resonance]->load(), 0.7f, 1.0e-4f);
    EXPECT_EQ (processor->raw[row::cutoff]->load(), 16000.0f);
}
} // namespace
