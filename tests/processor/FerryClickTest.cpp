#include "BlockRoadRig.h"

#include "processor/Ferry.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <string>
#include <vector>

// Crossing between shores that differ in stepped rows, whatever size of block the host sends,
// never clicks: an engine changes its stepped values only on a sample where it has no share of
// the sound. The measure is independent of how the crossfade is made: in every 10 ms the
// output's level above 5 kHz may not exceed by more than a small margin the louder of the
// shores' steady sounds at that moment (a crossfade of two sounds is never louder than the
// louder of the two); a switch in a sounding engine bursts above it. The margin leaves room for
// an engine that switched: it plays on from where its oscillators stood, not as the steady
// sound of its new shore from the start.
namespace
{
using namespace vt::test::processor;
using Slots = VuroTorvellaProcessor::ShoreSlots;

constexpr double kRate = 48000.0;
constexpr double kTempo = 137.0;
constexpr int kLength = 110000;            // two tide cycles of 1/2 at 137 BPM, and a settling
constexpr int kSettled = 12000;            // the chord's attack is over
constexpr int kWindow = 480;               // 10 ms
constexpr double kHighs = 5000.0;
constexpr double kMarginDb = 3.5;
constexpr int kBlockSizes[] = { 64, 300, 1024, 2048 };

// Stepped rows in which the stored shores differ from A and from each other.
constexpr int kOscPitch[] = { 0, 7, -5, 12, -12, 3, -7, 5 };

int secondsToSamples (double seconds)
{
    return (int) (seconds * kRate);
}

using Levels = std::vector<double>;

/** The level above `kHighs` of each 10 ms of the output, the louder channel's. */
Levels highsOf (const juce::AudioBuffer<float>& out)
{
    Levels loudest;
    for (int ch = 0; ch < out.getNumChannels(); ++ch)
    {
        const auto highs = vt::test::highPass (out.getReadPointer (ch), (size_t) out.getNumSamples(), kHighs, kRate);
        const auto levels = vt::test::windowRms (highs, kWindow);
        loudest.resize (levels.size());
        for (size_t w = 0; w < levels.size(); ++w)
            loudest[w] = std::max (loudest[w], levels[w]);
    }
    return loudest;
}

/** How far, in dB, the output's highs rise over the bound at their worst 10 ms once the chord
    has settled. */
double worstOverDb (const Levels& out, const Levels& bound)
{
    double worst = -1000.0;
    for (size_t w = (size_t) (kSettled / kWindow); w < std::min (out.size(), bound.size()); ++w)
        worst = std::max (worst, vt::test::toDb (out[w] / std::max (bound[w], 1.0e-9)));
    return worst;
}

class FerryClick : public BlockRoadFixture
{
protected:
    void SetUp() override { fresh(); }

    /** A new processor: every rendering then draws the same random numbers, so a steady sound
        played alone is, sample for sample, what an engine plays of it inside a crossing. The
        sound is a soft chord on THE TORVELLA alone, triangles through a low-passed ladder with
        few highs of its own, so that a click would stand out. */
    void fresh()
    {
        if (processor != nullptr)
            processor->setPlayHead (nullptr);
        processor = std::make_unique<VuroTorvellaProcessor>();

        windsOn ({});
        set (row::osc1Wave, 1.0f);
        set (row::osc2Level, 0.0f);
        set (row::cutoff, 1200.0f);
        set (row::resonance, 0.6f);

        auto& head = usePlayHead();
        head.playing = false;   // a stopped host: the tide runs free at its tempo
        head.bpm = kTempo;
    }

    /** The knobs' plain values. */
    VuroTorvellaProcessor::Values knobs() const
    {
        VuroTorvellaProcessor::Values values {};
        for (int r = 0; r < VuroTorvellaProcessor::numParams; ++r)
        {
            const auto* p = processor->params[(size_t) r];
            values[(size_t) r] = p->convertFrom0to1 (p->getValue());
        }
        return values;
    }

    /** Shore `k` (0 is A, the knobs): POLES, WAVES, WAVE 3 TABLE and OSC PITCH apart. */
    VuroTorvellaProcessor::Values shoreSound (int k) const
    {
        auto values = knobs();
        if (k == 0)
            return values;

        values[(size_t) row::poles] = (float) (k % 2);
        values[(size_t) row::wavesOn] = 1.0f;
        values[(size_t) row::wave3Table] = (float) (k % 8);
        values[(size_t) row::osc1Pitch] = (float) kOscPitch[k];
        return values;
    }

    void storeShores (int count)
    {
        Slots slots;
        for (int k = 1; k < count; ++k)
            slots[(size_t) k] = VuroTorvellaProcessor::Shore { "SHORE " + juce::String (k), shoreSound (k) };
        processor->putShores (slots);
    }

    /** The chord held from the first sample, in host blocks of `blockSize`. */
    juce::AudioBuffer<float> playChord (int blockSize, const std::function<void (int)>& beforeBlock = {})
    {
        processor->prepareToPlay (kRate, blockSize);
        const std::vector<Timed> chord { { 0, juce::MidiMessage::noteOn (1, 57, 0.8f) },
                                         { 0, juce::MidiMessage::noteOn (1, 60, 0.8f) },
                                         { 0, juce::MidiMessage::noteOn (1, 64, 0.8f) } };
        return render (kLength, blockSize, chord, beforeBlock);
    }

    /** The highs of shore `k`'s steady sound, played alone in blocks of `blockSize`. */
    Levels steadyHighsOf (int k, int blockSize)
    {
        fresh();
        const auto saved = knobs();
        const auto sound = shoreSound (k);
        for (int r = 0; r < VuroTorvellaProcessor::numParams; ++r)
            if (sound[(size_t) r] != saved[(size_t) r])
                set (r, sound[(size_t) r]);
        const auto levels = highsOf (playChord (blockSize));
        fresh();
        return levels;
    }

    /** What a crossfade among the first `count` shores can reach in the highs at each moment:
        the louder of their steady sounds, each played alone in the same blocks from the same
        first sample (a fresh processor plays the same notes the same way every time). */
    Levels steadyHighs (int count, int blockSize)
    {
        auto& known = steadyCache[blockSize];
        Levels loudest;
        for (int k = 0; k < count; ++k)
        {
            if ((int) known.size() <= k)
                known.push_back (steadyHighsOf (k, blockSize));
            const auto& levels = known[(size_t) k];
            loudest.resize (levels.size());
            for (size_t w = 0; w < levels.size(); ++w)
                loudest[w] = std::max (loudest[w], levels[w]);
        }
        return loudest;
    }

    std::map<int, std::vector<Levels>> steadyCache;
};

struct Crossing
{
    std::string what;
    int shores;
    bool pad;
    bool tide;
    std::vector<std::pair<double, std::pair<float, float>>> moves;   // at seconds: POSITION or PAD X, PAD Y
};

TEST_F (FerryClick, NoCrossingIsLouderInTheHighsThanItsShoresAtAnyBlockSize)
{
    const std::vector<Crossing> crossings {
        { "route of 3, tide SINE 1/2", 3, false, true, {} },
        { "route of 2, tide SINE 1/2", 2, false, true, {} },
        { "route of 8, tide SINE 1/2", 8, false, true, {} },
        { "route of 8, hand moves at 1/16", 8, false, false, { { 0.3, { 1.0f, 0.0f } }, { 1.2, { 0.0f, 0.0f } }, { 1.9, { 0.6f, 0.0f } } } },
        { "route of 3, hand moves at 1/16", 3, false, false, { { 0.3, { 1.0f, 0.0f } }, { 0.8, { 0.2f, 0.0f } }, { 1.3, { 0.9f, 0.0f } } } },
        { "pad, tide SINE 1/2", 4, true, true, {} },
        { "pad, hand moves at 1/16", 4, true, false,
          { { 0.3, { 1.0f, 0.0f } }, { 0.6, { 1.0f, 1.0f } }, { 0.9, { 0.0f, 1.0f } }, { 1.2, { 0.0f, 0.0f } }, { 1.5, { 0.7f, 0.6f } } } },
    };

    for (const auto& crossing : crossings)
    {
        const int count = crossing.pad ? 4 : crossing.shores;

        for (const int blockSize : kBlockSizes)
        {
            SCOPED_TRACE (crossing.what + ", blocks of " + std::to_string (blockSize));
            fresh();
            storeShores (count);
            set (row::balundaRoute, (float) (crossing.shores - 2));
            set (vuro::balunda::rowPad, crossing.pad ? 1.0f : 0.0f);
            set (vuro::balunda::rowTide, crossing.tide ? 1.0f : 0.0f);
            set (vuro::balunda::rowTideRate, 1.0f);    // 1/2
            set (vuro::balunda::rowTideShape, 0.0f);   // SINE
            set (vuro::balunda::rowCrossing, 1.0f);    // 1/16
            set (vuro::balunda::rowPosition, 0.0f);
            set (vuro::balunda::rowPadX, 0.0f);
            set (vuro::balunda::rowPadY, 0.0f);
            set (row::balundaOn, 1.0f);

            const auto out = playChord (blockSize, [&] (int start) {
                for (const auto& [at, to] : crossing.moves)
                {
                    if (start > secondsToSamples (at) || start + blockSize <= secondsToSamples (at))
                        continue;
                    if (crossing.pad)
                    {
                        set (vuro::balunda::rowPadX, to.first);
                        set (vuro::balunda::rowPadY, to.second);
                    }
                    else
                    {
                        set (vuro::balunda::rowPosition, to.first);
                    }
                }
            });

            const double overDb = worstOverDb (highsOf (out), steadyHighs (count, blockSize));
            EXPECT_LE (overDb, kMarginDb);
            EXPECT_TRUE (cleanSamples (out));
            set (row::balundaOn, 0.0f);
        }
    }
}

// The promise itself, seen block by block: whenever the main engine's stepped values change,
// the block starts with the second engine holding the whole share, and whenever the second
// engine's change, with the main engine holding it.
TEST_F (FerryClick, AnEngineChangesItsSteppedValuesOnlyWhereItsShareIsZero)
{
    struct Case
    {
        const char* what;
        int shores;
        bool pad;
        bool tide;
    };

    const Case cases[] {
        { "route of 2, tide", 2, false, true },  { "route of 3, tide", 3, false, true },
        { "route of 8, tide", 8, false, true },  { "route of 8, hand moves", 8, false, false },
        { "pad, tide", 4, true, true },          { "pad, hand moves", 4, true, false },
    };

    for (const auto& c : cases)
    {
        for (const int blockSize : kBlockSizes)
        {
            SCOPED_TRACE (std::string (c.what) + ", blocks of " + std::to_string (blockSize));
            fresh();
            storeShores (c.shores);
            set (row::balundaRoute, (float) (c.shores - 2));
            set (vuro::balunda::rowPad, c.pad ? 1.0f : 0.0f);
            set (vuro::balunda::rowTide, c.tide ? 1.0f : 0.0f);
            set (vuro::balunda::rowTideRate, 0.0f);    // 1/4: fast
            set (vuro::balunda::rowCrossing, 1.0f);    // 1/16
            set (row::balundaOn, 1.0f);
            processor->prepareToPlay (kRate, blockSize);

            const auto& main = processor->blockValues;
            const auto& second = processor->fadeValues;
            float lastMain = 0.0f, lastSecond = 0.0f;
            int mainChanges = 0, secondChanges = 0;
            int corner = 0;

            for (int start = 0; start < secondsToSamples (2.0); start += blockSize)
            {
                // By hand: off to the far end, a corner further on, every quarter of a second.
                if (! c.tide && start / secondsToSamples (0.25) != (start - blockSize) / secondsToSamples (0.25))
                {
                    ++corner;
                    set (vuro::balunda::rowPosition, (float) (corner % 2));
                    set (vuro::balunda::rowPadX, (float) (corner % 2));
                    set (vuro::balunda::rowPadY, (float) ((corner / 2) % 2));
                }

                // The share where the last block that played ended; a block of no samples
                // now and then plays nothing and must move nothing.
                const float startShare = processor->fadeMix;
                if (start % (7 * blockSize) == 3 * blockSize)
                    block (0);
                block (blockSize, start == 0 ? std::initializer_list<Timed> { { 0, juce::MidiMessage::noteOn (1, 60, 0.8f) } }
                                             : std::initializer_list<Timed> {});

                if (start > 0 && main[(size_t) row::osc1Pitch] != lastMain)
                {
                    ++mainChanges;
                    EXPECT_EQ (startShare, 1.0f) << "at sample " << start;
                }
                if (start > 0 && second[(size_t) row::osc1Pitch] != lastSecond)
                {
                    ++secondChanges;
                    EXPECT_EQ (startShare, 0.0f) << "at sample " << start;
                }
                lastMain = main[(size_t) row::osc1Pitch];
                lastSecond = second[(size_t) row::osc1Pitch];
            }

            // Two shores never switch (A stays with the main engine, B with the second).
            if (c.pad || c.shores > 2)
            {
                EXPECT_GT (mainChanges + secondChanges, 1);
            }
            else
            {
                EXPECT_EQ (mainChanges + secondChanges, 0);
            }
        }
    }
}

// The measure sees a click: the same stepped rows switched on the knobs with the ferry off.
TEST_F (FerryClick, TheMeasureHearsASwitchInASoundingEngine)
{
    const auto steady = steadyHighs (2, 300);
    const auto b = shoreSound (1);

    const auto out = playChord (300, [&] (int start) {
        if (start >= secondsToSamples (0.5) && start < secondsToSamples (0.5) + 300)
            for (const int r : { (int) row::poles, (int) row::wavesOn, (int) row::wave3Table, (int) row::osc1Pitch })
                set (r, b[(size_t) r]);
    });

    EXPECT_GT (worstOverDb (highsOf (out), steady), kMarginDb + 2.0);
}
} // namespace
