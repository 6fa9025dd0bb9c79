#include "BlockRoadRig.h"

#include "params/LayerBlock.h"
#include "params/MainParams.h"
#include "processor/MidiMap.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <functional>
#include <random>
#include <thread>

// A block reads only the rows that moved since the last one; whatever way a row moved, the
// block after plays and shows it exactly as a block that read every row would.
namespace
{
using namespace vt::test::processor;

class BlockRoadReading : public BlockRoadFixture
{
protected:
    void SetUp() override { processor->prepareToPlay (48000.0, 512); }

    /** Every row as its parameter holds it now: what a block reading every row plays. */
    vuro::torvella::ParamSet everyRow() const { return processor->currentValues(); }

    /** The block played every row as the parameters hold them, and shows what it played: the
        main rows as they are, the winds' rows as the layer block took them (its entries for
        ECHO, SPACE, WIDTH, OUT and the ferry are the road's own). */
    void expectEveryRowHeardAndShown (const std::string& what) const
    {
        const auto values = everyRow();
        const auto layer = vuro::torvella::makeLayerBlock (values);
        const auto& p = *processor;
        int wrong = 0;
        for (int i = 0; i < VuroTorvellaProcessor::numParams && wrong < 5; ++i)
        {
            const auto at = (size_t) i;
            if (p.blockValues[at] != values[at])
                ADD_FAILURE() << what << ": row " << i << " plays " << p.blockValues[at] << ", not " << values[at], ++wrong;

            const bool layerRow = i >= row::firstWind && i <= row::morphSource (7);
            if (! layerRow)
            {
                if (p.shownValues[at].load() != values[at])
                    ADD_FAILURE() << what << ": row " << i << " shows " << p.shownValues[at].load(), ++wrong;
                continue;
            }

            const auto entry = (size_t) (i - row::firstWind);
            if (p.shownValues[at].load() != p.layerValues[entry])
                ADD_FAILURE() << what << ": wind row " << i << " shows what the winds do not play", ++wrong;
            const bool roads = entry == 204 || entry == 209 || entry == 214 || entry == 215 || entry == 217;
            if (! roads && p.layerValues[entry] != layer[entry])
                ADD_FAILURE() << what << ": wind row " << i << " plays " << p.layerValues[entry] << ", not " << layer[entry],
                    ++wrong;
        }
    }

    /** The LFOs, the ferry and the lanes off: with them on, a block plays other values than
        the knobs' (the lanes move the wind rows they reach even while they stand still). */
    void knobsOnly()
    {
        for (const int r : stillRows)
            set (r, 0.0f);
    }

    static constexpr int stillRows[] = { row::lfoOn (0), row::lfoOn (1), row::lfoOn (2), row::lfoOn (3), row::balundaOn, row::seqOn };
};

TEST_F (BlockRoadReading, EveryWayARowMovesIsHeardByTheNextBlock)
{
    // Rows at both ends, on both sides of the marks' word boundaries, main and wind rows.
    const int spread[] = { 0, 1, 63, 64, 127, 128, 412, 413, 447, 448, 604, 614 };

    struct Route
    {
        const char* what;
        std::function<void (VuroTorvellaProcessor&)> move;
    };

    juce::MemoryBlock otherState;
    {
        VuroTorvellaProcessor other;
        for (int i = 0; i < VuroTorvellaProcessor::numParams; i += 3)
            other.params[(size_t) i]->setValueNotifyingHost (0.31f + 0.4f * (float) ((i * 7) % 10) / 10.0f);
        other.getStateInformation (otherState);
    }

    const Route routes[] = {
        { "the host moves scattered rows",
          [&spread] (VuroTorvellaProcessor& p) {
              for (const int r : spread)
                  p.params[(size_t) r]->setValueNotifyingHost (0.25f + 0.5f * p.params[(size_t) r]->getValue() * 0.5f);
          } },
        { "a row moved and moved back before the block",
          [] (VuroTorvellaProcessor& p) {
              auto* parameter = p.params[(size_t) row::cutoff];
              const float was = parameter->getValue();
              parameter->setValueNotifyingHost (0.9f);
              parameter->setValueNotifyingHost (was);
          } },
        { "undo of a knob turn",
          [] (VuroTorvellaProcessor& p) {
              p.setValues ([&p] { auto v = p.currentValues(); v[(size_t) row::resonance] = 0.61f; v[500] = v[500] > 0.5f ? 0.0f : 1.0f; return v; }(),
                           "TURN");
              p.undoManager.undo();
          } },
        { "a saved state loaded", [&otherState] (VuroTorvellaProcessor& p) {
              p.setStateInformation (otherState.getData(), (int) otherState.getSize()); } },
        { "a factory preset loaded", [] (VuroTorvellaProcessor& p) { p.loadFactoryPreset (3); } },
        { "every row moved", [] (VuroTorvellaProcessor& p) {
              for (int i = 0; i < VuroTorvellaProcessor::numParams; ++i)
                  p.params[(size_t) i]->setValueNotifyingHost (1.0f - p.params[(size_t) i]->getValue());
          } },
    };

    for (const auto& route : routes)
    {
        block (512);
        block (512);   // at rest: nothing moved since the last block
        route.move (*processor);
        knobsOnly();
        block (512);
        expectEveryRowHeardAndShown (route.what);
    }
}

TEST_F (BlockRoadReading, ARowALearnedControllerMovesInABlockIsHeardInThatBlock)
{
    auto& map = *processor->midiMap;
    map.links[(size_t) vuro::MidiMap::slotOf (1, 20)] = row::heat + 1;
    map.links[(size_t) vuro::MidiMap::slotOf (1, 21)] = row::wind (1, 23) + 1;

    block (512);
    const float heatBefore = processor->blockValues[row::heat];
    block (512, { { 100, juce::MidiMessage::controllerEvent (1, 20, 5) },
                  { 200, juce::MidiMessage::controllerEvent (1, 21, 120) } });
    EXPECT_NE (processor->blockValues[row::heat], heatBefore);
    expectEveryRowHeardAndShown ("with the controllers");

    // The parameter state hears of it on the message thread; the blocks after play on alike.
    processor->timerCallback();
    EXPECT_EQ (processor->raw[row::heat]->load(), processor->blockValues[row::heat]);
    block (512);
    expectEveryRowHeardAndShown ("after the controllers");
}

TEST_F (BlockRoadReading, AfterLfosOrTheFerryStopTheBlockPlaysTheKnobsAgain)
{
    struct Case
    {
        const char* what;
        int onRow;
        std::function<void()> setUp;
    };

    const Case cases[] = {
        { "an LFO on CUTOFF", row::lfoOn (1),
          [this] {
              set (row::lfoWave (1), 2.0f);   // SQUARE: +1 at beat 0
              set (row::lfoTarget (1), 0.0f);
              set (row::lfoDepth (1), 0.8f);
          } },
        { "the ferry at a shore with CUTOFF elsewhere", row::balundaOn,
          [this] {
              std::vector<float> shore ((size_t) VuroTorvellaProcessor::numParams);
              for (int r = 0; r < VuroTorvellaProcessor::numParams; ++r)
                  shore[(size_t) r] = processor->params[(size_t) r]->getValue();
              shore[row::cutoff] = 0.1f;
              vuro::balunda::offerShore (processor->ferry, 1, shore);
              set (vuro::balunda::rowCrossing, 0.0f);
              set (vuro::balunda::rowPosition, 1.0f);
          } },
    };

    for (const auto& c : cases)
    {
        c.setUp();
        set (c.onRow, 1.0f);
        for (int i = 0; i < 3; ++i)
            block (512);
        ASSERT_NE (processor->blockValues[row::cutoff], processor->raw[row::cutoff]->load()) << c.what << " moves CUTOFF";

        // Off again, and no row of the moved ones touched since.
        set (c.onRow, 0.0f);
        block (512);
        expectEveryRowHeardAndShown (c.what);
        block (512);
        expectEveryRowHeardAndShown (std::string (c.what) + ", a block later");
    }
}

TEST_F (BlockRoadReading, RowsMovedFromAnotherThreadWhileBlocksRunAreAllHeard)
{
    // A host's automation thread moves random rows as fast as it can while the audio thread
    // plays blocks; once it stops, the next block plays every row as it stands.
    std::atomic<bool> stop { false };
    std::thread automation ([this, &stop] {
        std::mt19937 random (42);
        std::uniform_int_distribution<int> anyRow (0, VuroTorvellaProcessor::numParams - 1);
        std::uniform_real_distribution<float> anyKnob (0.0f, 1.0f);
        while (! stop.load())
            if (const int r = anyRow (random); std::find (std::begin (stillRows), std::end (stillRows), r) == std::end (stillRows))
                processor->params[(size_t) r]->setValueNotifyingHost (anyKnob (random));
    });

    for (int i = 0; i < 3000; ++i)
        block (64);
    stop = true;
    automation.join();

    // In case a row the automation moved switched them on: the lanes' last offsets reach
    // the winds one sub-block late.
    knobsOnly();
    block (64);
    block (64);
    expectEveryRowHeardAndShown ("after the automation");
}
} // namespace
