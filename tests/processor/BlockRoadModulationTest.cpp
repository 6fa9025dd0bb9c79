#include "BlockRoadRig.h"

#include "engine/Lfo.h"
#include "params/LayerBlock.h"
#include "params/MainParams.h"

#include <gtest/gtest.h>

// The values a block plays and shows: the LFOs in knob space on the song's beat, the song
// clock handed to the engines and the pad, the layer block, and the wind rows that THE
// TORVELLA's lanes move.
namespace
{
using namespace vt::test::processor;

constexpr int sine = 0, square = 2, saw = 3;
constexpr int rateQuarter = 5;   // one beat per cycle
constexpr int targetCutoff = 0, targetWidth = 30;

class BlockRoadModulation : public BlockRoadFixture
{
protected:
    void SetUp() override { processor->prepareToPlay (48000.0, 512); }

    void lfo (int n, bool on, int wave, int rate, int target, float depth)
    {
        set (row::lfoOn (n), on ? 1.0f : 0.0f);
        set (row::lfoWave (n), (float) wave);
        set (row::lfoRate (n), (float) rate);
        set (row::lfoTarget (n), (float) target);
        set (row::lfoDepth (n), depth);
    }

    float knobOf (int row, float plain) const { return processor->params[(size_t) row]->convertTo0to1 (plain); }
    float plainAt (int row, float knob) const { return processor->params[(size_t) row]->convertFrom0to1 (knob); }
};

TEST_F (BlockRoadModulation, LfosMoveTheirTargetsKnobByHalfTheirValueTimesDepth)
{
    // Without a song the LFOs stand at beat 0, where SQUARE is +1 and SINE 0.
    struct Case
    {
        const char* what;
        bool on1;
        int wave1;
        float depth1;
        bool on2;
        float depth2;
        float base;     // CUTOFF's knob position
        float moved;    // where it should end
    };

    const Case cases[] = {
        { "depth 1 moves up by half the knob", true, square, 1.0f, false, 0.0f, 0.3f, 0.8f },
        { "depth -1 moves down by half", true, square, -1.0f, false, 0.0f, 0.7f, 0.2f },
        { "half depth moves a quarter", true, square, 0.5f, false, 0.0f, 0.3f, 0.55f },
        { "two LFOs add up and clamp at the top", true, square, 1.0f, true, 1.0f, 0.3f, 1.0f },
        { "an LFO whose value is 0 moves nothing", true, sine, 1.0f, false, 0.0f, 0.3f, 0.3f },
        { "an LFO that is off moves nothing", false, square, 1.0f, false, 0.0f, 0.3f, 0.3f },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        set (row::cutoff, plainAt (row::cutoff, c.base));
        lfo (0, c.on1, c.wave1, rateQuarter, targetCutoff, c.depth1);
        lfo (1, c.on2, square, rateQuarter, targetCutoff, c.depth2);
        lfo (2, false, square, rateQuarter, targetCutoff, 1.0f);
        lfo (3, false, square, rateQuarter, targetCutoff, 1.0f);
        const float base = processor->raw[row::cutoff]->load();

        block (128);

        EXPECT_NEAR (knobOf (row::cutoff, processor->blockValues[row::cutoff]), c.moved, 1e-4f);
        EXPECT_EQ (processor->shownValues[row::cutoff].load(), processor->blockValues[row::cutoff]);
        EXPECT_EQ (processor->raw[row::cutoff]->load(), base) << "the parameter itself never moves";
    }
}

TEST_F (BlockRoadModulation, WithEveryLfoOffTheBlockPlaysTheKnobsExactly)
{
    lfo (0, true, square, rateQuarter, targetWidth, 1.0f);
    block (64);
    const float shown = processor->lfoValues[0].load();
    ASSERT_EQ (shown, 1.0f);

    lfo (0, false, saw, rateQuarter, targetWidth, 1.0f);
    set (row::cutoff, 1234.0f);
    set (row::width, 0.37f);
    auto& head = usePlayHead();   // a song that runs: LFOs that were on would move
    head.ppq = 0.3;
    block (256);

    for (int row = 0; row < 413; ++row)
        ASSERT_EQ (processor->blockValues[(size_t) row], processor->raw[(size_t) row]->load()) << "row " << row;
    EXPECT_EQ (processor->lfoValues[0].load(), shown) << "LFO values keep their last while none is on";
}

TEST_F (BlockRoadModulation, LfosFollowTheHostsSongPositionWhileItPlays)
{
    lfo (0, true, saw, rateQuarter, targetCutoff, 0.0f);
    auto& head = usePlayHead();
    head.bpm = 120.0;

    const auto sawAt = [] (double beat) { return vuro::torvella::lfoValue (saw, beat, 7919); };
    const double beatsPerSample = 120.0 / 60.0 / 48000.0;

    // The value shown is that of the last sub-block's start: 64 samples after the block's.
    head.ppq = 10.3;
    block (128);
    EXPECT_NEAR (processor->lfoValues[0].load(), sawAt (10.3 + 64 * beatsPerSample), 1e-5);
    EXPECT_NEAR (processor->beatPosition, 10.3 + 128 * beatsPerSample, 1e-9);

    // A stopped host: the LFOs stand where they were, whatever position it reports.
    head.playing = false;
    head.ppq = 3.0;
    block (128);
    const float standing = processor->lfoValues[0].load();
    EXPECT_NEAR (standing, sawAt (10.3 + 128 * beatsPerSample), 1e-5);
    block (128);
    EXPECT_EQ (processor->lfoValues[0].load(), standing);

    // Other LFOs draw their RANDOM levels with their own seeds.
    lfo (1, true, 5, rateQuarter, targetCutoff, 0.0f);
    head.playing = true;
    head.ppq = 20.0;
    block (64);
    EXPECT_FLOAT_EQ (processor->lfoValues[1].load(), vuro::torvella::lfoValue (5, 20.0, 2 * 7919));
}

TEST_F (BlockRoadModulation, BarRatesCountTheHostsBeatsPerBar)
{
    lfo (0, true, saw, 7, targetCutoff, 0.0f);   // 1 BAR
    auto& head = usePlayHead();
    head.numerator = 3;
    head.ppq = 1.5;
    block (1);
    EXPECT_NEAR (processor->lfoValues[0].load(), vuro::torvella::lfoValue (saw, 1.5 / 3.0, 7919), 1e-6);

    head.numerator = 0;   // no time signature: four beats
    block (1);
    EXPECT_NEAR (processor->lfoValues[0].load(), vuro::torvella::lfoValue (saw, 1.5 / 4.0, 7919), 1e-6);
}

TEST_F (BlockRoadModulation, TheSongClockReachesThePadAndTheEngines)
{
    struct Case
    {
        const char* what;
        bool head, hasPosition, playing;
        double bpm, ppq;
        double padTempo, padPpq;
        bool padPlaying;
    };

    const Case cases[] = {
        { "no play head", false, false, false, 0.0, 0.0, 120.0, 0.0, false },
        { "a playing host", true, true, true, 133.0, 7.5, 133.0, 7.5, true },
        { "a stopped host", true, true, false, 133.0, 7.5, 133.0, 7.5, false },
        { "a host without a position", true, false, true, 133.0, 7.5, 120.0, 0.0, false },
        { "a tempo of 1 or less", true, true, true, 0.5, 2.0, 120.0, 2.0, true },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        processor->setPlayHead (nullptr);
        if (c.head)
        {
            auto& head = usePlayHead();
            head.hasPosition = c.hasPosition;
            head.playing = c.playing;
            head.bpm = c.bpm;
            head.ppq = c.ppq;
        }

        block (128);
        EXPECT_EQ (processor->pad->tempo.load(), c.padTempo);
        EXPECT_EQ (processor->pad->ppq.load(), c.padPpq);
        EXPECT_EQ (processor->pad->playing.load(), c.padPlaying);

        // The winds' clock follows a playing host sub-block by sub-block: after two sub-blocks
        // it stands 128 samples past the block's position.
        if (c.padPlaying)
        {
            EXPECT_NEAR (processor->layers.beat, c.ppq + 128.0 * c.padTempo / 60.0 / 48000.0, 1e-9);
        }
        // The window's look, after which the next block shows the winds anew.
        vuro::tolvane::Engine::Display shown;
        ASSERT_TRUE (processor->layers.takeDisplay (shown));
        EXPECT_EQ (shown.bpm, c.padTempo);
    }
}

TEST_F (BlockRoadModulation, TheStandaloneApplicationPlaysItsTempoRowAndItsLanesClock)
{
    juce::AudioProcessor::setTypeOfNextNewPlugin (juce::AudioProcessor::wrapperType_Standalone);
    processor.reset();
    processor = std::make_unique<VuroTorvellaProcessor>();
    juce::AudioProcessor::setTypeOfNextNewPlugin (juce::AudioProcessor::wrapperType_Undefined);
    ASSERT_EQ (processor->wrapperType, juce::AudioProcessor::wrapperType_Standalone);
    processor->prepareToPlay (48000.0, 512);

    set (row::tempo, 90.0f);
    lfo (0, true, saw, rateQuarter, targetCutoff, 0.0f);
    auto& head = usePlayHead();   // whatever a play head says, the application has no song
    head.bpm = 150.0;
    head.ppq = 12.0;

    block (256);
    EXPECT_EQ (processor->pad->tempo.load(), 90.0);
    EXPECT_FALSE (processor->pad->playing.load());
    vuro::tolvane::Engine::Display shown;
    ASSERT_TRUE (processor->layers.takeDisplay (shown));
    EXPECT_EQ (shown.bpm, 90.0);

    // Silence: the lanes' clock stands, and the LFOs with it.
    const float still = processor->lfoValues[0].load();
    block (256);
    EXPECT_EQ (processor->lfoValues[0].load(), still);

    // A held note runs the lanes' clock; the LFOs move on the same beat.
    block (256, { { 0, juce::MidiMessage::noteOn (1, 60, 0.8f) } });
    block (256);
    EXPECT_GT (processor->engine.freeClock, 0.0);
    EXPECT_EQ (processor->beatPosition, processor->engine.freeClock);
    EXPECT_NE (processor->lfoValues[0].load(), still);
}

TEST_F (BlockRoadModulation, TheLayerBlockLeavesEffectsToTHETORVELLA)
{
    set (row::echoOn, 1.0f);
    set (row::spaceOn, 1.0f);
    set (row::width, 0.3f);
    set (row::output, -6.0f);
    set (row::balundaOn, 1.0f);
    set (row::echoFeedback, 0.6f);
    set (row::hold, 1.0f);
    set (row::wind (2, 23), 900.0f);

    block (64);

    const auto& layer = processor->layerValues;
    EXPECT_EQ (layer[204], 0.0f);
    EXPECT_EQ (layer[209], 0.0f);
    EXPECT_EQ (layer[214], 1.0f);
    EXPECT_EQ (layer[215], 0.0f);
    EXPECT_EQ (layer[217], 0.0f);

    for (int k = 0; k < vuro::tolvane::kNumParams; ++k)
    {
        if (k == 204 || k == 209 || k == 214 || k == 215 || k == 217)
            continue;
        const int row = vuro::torvella::kLayerParamIndex[(size_t) k];
        ASSERT_EQ (layer[(size_t) k], processor->blockValues[(size_t) row]) << "layer entry " << k;
    }

    // The ferry, on here, leaves these rows alone; what is shown is what THE TORVELLA plays.
    EXPECT_EQ (layer[202], 1.0f);
    EXPECT_EQ (layer[216], processor->raw[row::mixLock]->load());
    EXPECT_EQ (processor->shownValues[row::echoOn].load(), 1.0f);
    EXPECT_EQ (processor->shownValues[row::width].load(), processor->raw[row::width]->load());
}

TEST_F (BlockRoadModulation, WindRowsMovedByALaneAreHeardAndShown)
{
    constexpr int norteCutoff = row::wind (0, 23);
    windsOn ({ 0 });
    set (row::laneDest (0), 42.0f);   // NORTE CUTOFF
    set (row::laneAmount (0), 1.0f);
    set (row::stepValue (0, 0), 1.0f);
    set (norteCutoff, processor->params[norteCutoff]->convertFrom0to1 (0.2f));
    const float knob = vuro::torvella::toKnob (norteCutoff, processor->raw[norteCutoff]->load());

    block (512, { { 0, juce::MidiMessage::noteOn (1, 60, 0.8f) } });
    for (int i = 0; i < 8; ++i)
        block (512);

    ASSERT_NE (processor->engine.rowDelta[norteCutoff], 0.0f) << "the lane must be moving the row";

    // The layer engine plays the moved value; the views show it; the parameter stays.
    const float played = processor->layerValues[norteCutoff - 413];
    EXPECT_GT (std::abs (vuro::torvella::toKnob (norteCutoff, played) - knob), 0.01f);
    EXPECT_EQ (processor->layers.windRow (0, 23), played);
    EXPECT_EQ (processor->shownValues[norteCutoff].load(), played);
    EXPECT_NE (processor->raw[norteCutoff]->load(), played);

    // One block later, with the delta the lane left at the end of the last one.
    const float delta = processor->engine.rowDelta[norteCutoff];
    const float expected = vuro::torvella::fromKnob (norteCutoff, std::clamp (knob + delta, 0.0f, 1.0f));
    block (1);
    EXPECT_NEAR (processor->layerValues[norteCutoff - 413], expected, std::abs (expected) * 1e-5f);
}

TEST_F (BlockRoadModulation, AnEmptyBlockStillPublishesWhatIsShown)
{
    set (row::cutoff, 2222.0f);
    processor->shownAtMs.store (0);
    processor->shownValues[row::cutoff].store (0.0f);

    juce::AudioBuffer<float> empty (2, 0);
    juce::MidiBuffer midi;
    midi.addEvent (juce::MidiMessage::controllerEvent (1, 7, 100), 0);
    processor->processBlock (empty, midi);

    EXPECT_NE (processor->shownAtMs.load(), 0u);
    EXPECT_EQ (processor->shownValues[row::cutoff].load(), processor->raw[row::cutoff]->load());
    EXPECT_TRUE (midi.isEmpty());
}
} // namespace

namespace
{
using namespace vt::test::processor;

TEST_F (BlockRoadModulation, TheFerrysBlendIsWhatTheBlockPlaysAndTheLfosMoveOnTopOfIt)
{
    auto& p = *processor;

    // Shore B: the knobs, with CUTOFF at a quarter of its knob.
    std::vector<float> shore ((size_t) VuroTorvellaProcessor::numParams);
    for (int row = 0; row < VuroTorvellaProcessor::numParams; ++row)
        shore[(size_t) row] = p.params[(size_t) row]->getValue();
    shore[row::cutoff] = 0.25f;
    vuro::balunda::offerShore (p.ferry, 1, shore);

    set (row::cutoff, plainAt (row::cutoff, 0.75f));
    set (vuro::balunda::rowCrossing, 0.0f);   // CUT: the ferry goes where its position says at once
    set (vuro::balunda::rowPosition, 1.0f);   // at B
    set (row::balundaOn, 1.0f);

    block (64);
    EXPECT_NEAR (knobOf (row::cutoff, p.blockValues[row::cutoff]), 0.25f, 1e-4f);
    EXPECT_NEAR (p.ferry.shownPos.load(), 1.0f, 1e-6f);

    lfo (0, true, square, rateQuarter, targetCutoff, 0.4f);
    block (64);
    EXPECT_NEAR (knobOf (row::cutoff, p.blockValues[row::cutoff]), 0.45f, 1e-4f) << "the LFO moves the blend";
    EXPECT_TRUE (p.fadeSynced);
    EXPECT_EQ (p.fadeValues[row::cutoff], p.blockValues[row::cutoff]) << "the second engine's set moves with it";

    // Off again: the knobs play, and the shown position follows its row.
    set (row::balundaOn, 0.0f);
    set (vuro::balunda::rowPosition, 0.3f);
    lfo (0, false, square, rateQuarter, targetCutoff, 0.0f);
    block (64);
    EXPECT_NEAR (knobOf (row::cutoff, p.blockValues[row::cutoff]), 0.75f, 1e-4f);
    EXPECT_NEAR (p.ferry.shownPos.load(), 0.3f, 1e-6f);
    EXPECT_FALSE (p.fadeSynced);
}
} // namespace
