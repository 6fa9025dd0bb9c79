#include "ProcessorFixture.h"

#include "params/MainRows.h"
#include "processor/HistoryNames.h"
#include "processor/MidiMap.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <malloc.h>

// The undo history of parameter values stays within its limit however long parameters move
// without anybody opening a step (host automation, MIDI-learned controllers), while a
// person's step still undoes as the one change it was.
namespace
{
using vt::test::processor::ProcessorFixture;
namespace row = vuro::torvella::row;

class ParameterHistory : public ProcessorFixture
{
protected:
    float plain (int r) const
    {
        const auto* p = processor->params[(size_t) r];
        return p->convertFrom0to1 (p->getValue());
    }

    /** A person's knob turn: the press opens a step, the knob moves inside a gesture, and the
        tree is written the way the parameter state's timer writes it. */
    void turnKnob (int r, std::initializer_list<float> values, const juce::String& label)
    {
        processor->undoManager.beginNewTransaction (vuro::torvella::HistoryNames::name (label));
        auto* p = processor->params[(size_t) r];
        p->beginChangeGesture();
        for (const float v : values)
        {
            p->setValueNotifyingHost (p->convertTo0to1 (v));
            timerTick();
        }
        p->endChangeGesture();
    }

    /** What the parameter state's timer does when it comes round. */
    void timerTick() { processor->apvts.copyState(); }

    int undoSteps() const { return processor->undoManager.getUndoDescriptions().size(); }

    size_t heapInUse() const { return mallinfo2().uordblks; }

    /** glibc keeps a few freed chunks of every small size for each thread and counts them as
        in use; how full those caches are depends on whatever ran before in the process (and it
        stashes chunks there from a heap other tests left in pieces). Filled to the top before
        a first reading, they can only hold less at a later one: what the heap grows by between
        the two is then what was really taken. */
    static void fillThreadCache()
    {
        constexpr int perSize = 32;   // above the cache's default of seven a size
        constexpr int sizes = 64;     // requests of 24, 40, .. 1032 bytes: every cached size
        void* chunks[sizes][perSize];
        for (int k = 0; k < sizes; ++k)
            for (int i = 0; i < perSize; ++i)
                chunks[k][i] = std::malloc ((size_t) (16 * (k + 1) + 8));
        for (int k = 0; k < sizes; ++k)
            for (int i = 0; i < perSize; ++i)
                std::free (chunks[k][i]);
    }
};

TEST_F (ParameterHistory, AStepHoldsOneRecordPerRowWithItsFirstAndLatestValue)
{
    const float cutoff = plain (row::cutoff);
    const float resonance = plain (row::resonance);

    turnKnob (row::cutoff, { 900.0f, 2000.0f, 5000.0f }, "CUTOFF");
    const float cutoffTurned = plain (row::cutoff);
    turnKnob (row::resonance, { 0.75f }, "RESONANCE");
    const float resonanceTurned = plain (row::resonance);
    processor->undoManager.beginNewTransaction ("BOTH");
    for (int i = 0; i < 50; ++i)
    {
        for (const int r : { (int) row::cutoff, (int) row::resonance })
        {
            auto* p = processor->params[(size_t) r];
            p->setValueNotifyingHost (0.3f + 0.01f * (float) i);
        }
        timerTick();
    }

    EXPECT_EQ (undoSteps(), 3);
    EXPECT_EQ (processor->undoManager.getNumActionsInCurrentTransaction(), 2) << "two rows, fifty writes each";
    const float cutoffLast = plain (row::cutoff);

    ASSERT_TRUE (processor->undoManager.undo());
    EXPECT_EQ (plain (row::cutoff), cutoffTurned);
    EXPECT_EQ (plain (row::resonance), resonanceTurned);
    ASSERT_TRUE (processor->undoManager.undo());
    EXPECT_EQ (plain (row::resonance), resonance);
    ASSERT_TRUE (processor->undoManager.undo());
    EXPECT_EQ (plain (row::cutoff), cutoff);

    processor->undoManager.redo();
    processor->undoManager.redo();
    processor->undoManager.redo();
    EXPECT_EQ (plain (row::cutoff), cutoffLast);
    timerTick();
    EXPECT_FALSE (processor->undoManager.canRedo()) << "the redo left nothing behind to write";
}

// An hour of simulated time: eight rows automated by the host every 10 ms and two controllers
// linked by MIDI learn turned alternately, the tree written five times a second as the
// parameter state's timer writes it, all after one knob turned by hand.
TEST_F (ParameterHistory, AnHourOfAutomationKeepsTheHistoryWithinItsLimitAndTheHeapFlat)
{
    const float cutoff = plain (row::cutoff);
    turnKnob (row::cutoff, { 3000.0f }, "CUTOFF");
    ASSERT_EQ (undoSteps(), 1);

    const int automated[] = { row::resonance, row::detune, row::heat, row::glide,
                              row::env1Attack, row::env2Release, row::spread, row::torvellaLevel };
    auto& map = *processor->midiMap;
    map.links[(size_t) vuro::MidiMap::slotOf (1, 20)] = row::envAmount + 1;
    map.links[(size_t) vuro::MidiMap::slotOf (1, 21)] = row::keyTrack + 1;

    constexpr int ticksPerSecond = 100;
    constexpr int ticksPerWrite = 20;   // the tree written five times a second
    constexpr int seconds = 3600;
    const int limit = 30000;
    int largest = 0;
    size_t heapAtTenMinutes = 0;

    for (int tick = 0; tick < seconds * ticksPerSecond; ++tick)
    {
        const double t = (double) tick / ticksPerSecond;
        for (size_t k = 0; k < std::size (automated); ++k)
            processor->params[(size_t) automated[k]]->setValueNotifyingHost (
                (float) (0.5 + 0.4 * std::sin (t * (0.7 + 0.3 * (double) k))));

        const juce::uint8 controller = tick % 2 == 0 ? 20 : 21;
        const juce::uint8 cc[] = { 0xB0, controller, (juce::uint8) (64 + 60 * std::sin (t * 3.0)) };
        map.handleMessage (cc, 3);

        if (tick % ticksPerWrite == ticksPerWrite - 1)
            timerTick();

        if (tick % (60 * ticksPerSecond) == 0)
        {
            largest = std::max (largest, processor->undoManager.getNumberOfUnitsTakenUpByStoredCommands());
            if (tick == 10 * 60 * ticksPerSecond)
            {
                fillThreadCache();
                heapAtTenMinutes = heapInUse();
            }
        }
    }

    EXPECT_LE (largest, limit);
    EXPECT_LT (processor->undoManager.getNumberOfUnitsTakenUpByStoredCommands(), 2000);
    EXPECT_LT ((double) heapInUse(), (double) heapAtTenMinutes + 64.0 * 1024.0) << "the heap grew over fifty minutes";

    // The person's step is still the one step, and one undo takes the knob back.
    EXPECT_EQ (undoSteps(), 1);
    ASSERT_TRUE (processor->undoManager.undo());
    EXPECT_EQ (plain (row::cutoff), cutoff);
}
} // namespace
