#include "BlockRoadRig.h"

#include "processor/Ferry.h"

#include <gtest/gtest.h>

#include <algorithm>

// A crossing that switches a stepped row while a chord sounds must not click. The measure:
// the largest sample-to-sample change of the output while the ferry crosses is no larger than
// 1.1 times the largest one of the steady sound on either shore (a quarter of a second of
// each, just before and just after the crossing). A switch made in one engine at once jumps
// far above that.
namespace
{
using namespace vt::test::processor;
using Slots = VuroTorvellaProcessor::ShoreSlots;

constexpr int kBlock = 256;
constexpr double kRate = 48000.0;
constexpr int kQuarterSecond = 12000;
constexpr int kMoveAt = 6 * kQuarterSecond;   // the chord has settled by then

/** Largest |x[i] − x[i − 1]| over both channels of samples [start, end). */
double largestStep (const juce::AudioBuffer<float>& b, int start, int end)
{
    double worst = 0.0;
    for (int ch = 0; ch < b.getNumChannels(); ++ch)
        worst = std::max (worst, vt::test::largestStep (b.getReadPointer (ch, start), (size_t) (end - start)));
    return worst;
}

class CrossfadeClick : public BlockRoadFixture
{
protected:
    void SetUp() override
    {
        // A soft chord on THE TORVELLA alone: triangles through a low-passed ladder, whose own
        // sample-to-sample change is small, so that a click would stand out.
        windsOn ({});
        set (row::osc1Wave, 1.0f);
        set (row::osc2Level, 0.0f);
        set (row::cutoff, 1200.0f);
        set (row::resonance, 0.4f);
        set (row::poles, 1.0f);            // 4 POLE on A
        set (row::voiceMode, 4.0f);        // POLY 8
        processor->prepareToPlay (kRate, kBlock);
    }

    /** Shore `slot` is the knobs with POLES at 2. */
    void storeTwoPoles (std::initializer_list<int> slots)
    {
        VuroTorvellaProcessor::Shore shore { "2 POLE", {} };
        for (int r = 0; r < VuroTorvellaProcessor::numParams; ++r)
        {
            const auto* p = processor->params[(size_t) r];
            shore.values[(size_t) r] = p->convertFrom0to1 (p->getValue());
        }
        shore.values[(size_t) row::poles] = 0.0f;

        Slots all;
        for (const int s : slots)
            all[(size_t) s] = shore;
        processor->putShores (all);
    }

    /** Four and a half seconds of a chord struck at the start; `move` runs before every
        block with the block's first sample and starts the crossing at `kMoveAt`. */
    juce::AudioBuffer<float> play (const std::function<void (int)>& move)
    {
        const std::vector<Timed> chord { { 0, juce::MidiMessage::noteOn (1, 57, 0.8f) },
                                         { 0, juce::MidiMessage::noteOn (1, 60, 0.8f) },
                                         { 0, juce::MidiMessage::noteOn (1, 64, 0.8f) } };
        return render (18 * kQuarterSecond, kBlock, chord, move);
    }

    /** The largest step while crossing (`length` samples from `kMoveAt`) over the largest
        step of the steady sound in the second before and the second after. */
    static double clickRatio (const juce::AudioBuffer<float>& out, int length)
    {
        const double before = largestStep (out, kMoveAt - 4 * kQuarterSecond, kMoveAt);
        const double during = largestStep (out, kMoveAt, kMoveAt + length);
        const double after = largestStep (out, kMoveAt + length, kMoveAt + length + 4 * kQuarterSecond);
        EXPECT_GT (std::min (before, after), 1.0e-3) << "the chord sounds";
        return during / std::max (before, after);
    }
};

TEST_F (CrossfadeClick, CrossingTheRouteSwitchesThePolesWithoutAClick)
{
    storeTwoPoles ({ 1 });
    set (vuro::balunda::rowCrossing, 2.0f);   // 1/4: a beat, half a second at 120
    set (row::balundaOn, 1.0f);

    const auto out = play ([this] (int start) {
        if (start >= kMoveAt)
            set (vuro::balunda::rowPosition, 1.0f);
    });

    EXPECT_LE (clickRatio (out, 3 * kQuarterSecond), 1.1);
    EXPECT_TRUE (cleanSamples (out));
    EXPECT_EQ (processor->fadeMix, 1.0f) << "the crossing is over";
}

TEST_F (CrossfadeClick, CrossingThePadSwitchesThePolesWithoutAClick)
{
    // From A along the edges to B, then on to D: the engine that played A takes D's corner
    // while A weighs nothing.
    storeTwoPoles ({ 1, 2, 3 });
    set (vuro::balunda::rowPad, 1.0f);
    set (vuro::balunda::rowCrossing, 2.0f);
    set (row::balundaOn, 1.0f);

    const auto out = play ([this] (int start) {
        if (start >= kMoveAt)
            set (vuro::balunda::rowPadX, 1.0f);
        if (start >= kMoveAt + 3 * kQuarterSecond)
            set (vuro::balunda::rowPadY, 1.0f);
    });

    EXPECT_LE (clickRatio (out, 6 * kQuarterSecond), 1.1);
    EXPECT_TRUE (cleanSamples (out));
    EXPECT_EQ (processor->ferry.cornerSlots[0], 3) << "D came in where A was";
}

TEST_F (CrossfadeClick, TheSameSwitchInOneEngineClicks)
{
    // The measure sees a click: the poles switched on the knob, the ferry off.
    const auto out = play ([this] (int start) {
        if (start >= kMoveAt)
            set (row::poles, 0.0f);
    });
    EXPECT_GT (clickRatio (out, 3 * kQuarterSecond), 1.5);
}
} // namespace
