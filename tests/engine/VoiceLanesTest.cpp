#include "dsp/PackedSaturation.h"
#include "engine/VoiceEnvelope.h"
#include "engine/VoiceFilter.h"
#include "params/MainRows.h"
#include "support/Signal.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <limits>
#include <random>
#include <string>
#include <vector>

// The voice works its channels, voices and envelopes side by side in the lanes of `Float4`.
// Side by side must sound exactly as one by one: the packed saturation is the scalar curve
// bit for bit, two voices filtered together come out as each filtered alone, and the three
// envelopes stepped together follow the stage law of a plain scalar envelope.
using vuro::Float4;
using vuro::torvella::Engine;

namespace
{
bool sameBits (float a, float b)
{
    return std::bit_cast<std::uint32_t> (a) == std::bit_cast<std::uint32_t> (b) || (std::isnan (a) && std::isnan (b));
}
} // namespace

TEST (VoiceLanes, PackedSaturationIsTheScalarCurveBitForBit)
{
    std::vector<float> inputs { 0.0f, -0.0f, 3.0f, -3.0f, 2.9999998f, 3.0000002f, -3.0000002f, 1.0e-30f, -1.0e-30f,
                                1.0e30f, -1.0e30f, std::numeric_limits<float>::infinity(),
                                -std::numeric_limits<float>::infinity(), std::numeric_limits<float>::quiet_NaN(),
                                std::numeric_limits<float>::denorm_min() };
    std::mt19937 rng (7);
    std::uniform_real_distribution<float> span (-5.0f, 5.0f);
    for (int i = 0; i < 20000; ++i)
        inputs.push_back (span (rng));
    for (int i = 0; i < 20000; ++i)
        inputs.push_back (std::bit_cast<float> ((std::uint32_t) rng()));   // any pattern, NaNs included

    for (size_t i = 0; i + 4 <= inputs.size(); ++i)   // every value in every lane
    {
        alignas (16) float out[4];
        vuro::sat (Float4 (inputs[i], inputs[i + 1], inputs[i + 2], inputs[i + 3])).store (out);
        for (int lane = 0; lane < 4; ++lane)
            ASSERT_TRUE (sameBits (out[lane], vuro::sat (inputs[i + (size_t) lane])))
                << "input " << inputs[i + (size_t) lane] << " in lane " << lane;
    }
}

TEST (VoiceLanes, SaturationWithinItsReachIsTheClampedCurve)
{
    // Inside −3..3 the clamp changes nothing: the bare curve must be `sat` bit for bit there,
    // the ends and their neighbours included.
    std::vector<float> inputs { 0.0f, -0.0f, 3.0f, -3.0f, 2.9999998f, -2.9999998f, 1.0e-30f, -1.0e-30f,
                                std::numeric_limits<float>::denorm_min(), 1.0f, -1.0f };
    std::mt19937 rng (5);
    std::uniform_real_distribution<float> reach (-3.0f, 3.0f);
    for (int i = 0; i < 200000; ++i)
        inputs.push_back (reach (rng));
    while (inputs.size() % 4 != 0)
        inputs.push_back (0.5f);

    for (size_t i = 0; i < inputs.size(); i += 4)
    {
        alignas (16) float out[4];
        vuro::satWithinReach (Float4 (inputs[i], inputs[i + 1], inputs[i + 2], inputs[i + 3])).store (out);
        for (int lane = 0; lane < 4; ++lane)
            ASSERT_TRUE (sameBits (out[lane], vuro::sat (inputs[i + (size_t) lane]))) << "input " << inputs[i + (size_t) lane];
    }
}

namespace
{
struct FilteredVoice
{
    Engine::Voice voice;
    vuro::torvella::FilterSetup setup;
    std::vector<float> left, right;
};

/** A voice with its own filter settings and a loud, saturating input of its own. */
FilteredVoice makeVoice (bool fourPole, float cutoff, float resonance, float drive, int seed)
{
    FilteredVoice v;
    auto& s = v.setup;
    s.fourPole = fourPole;
    s.driveGain = (1.0f + 5.0f * drive * drive) * 0.55f;
    s.svfDamping = 2.0f - 1.94f * resonance;
    for (int ch = 0; ch < 2; ++ch)
    {
        const float f = cutoff * (ch == 0 ? 1.0f : 1.7f);   // SPLIT apart
        s.g[ch] = fourPole ? 1.0f - std::exp (-6.2831853f * f / 96000.0f) : std::tan (f * 3.14159265f / 96000.0f);
        s.ladderFeedback[ch] = resonance * -4.16f / (1.0f - s.g[ch]);
        s.svfDivisor[ch] = 1.0f + s.g[ch] * (s.g[ch] + s.svfDamping);
    }

    std::mt19937 rng ((unsigned) seed);
    std::uniform_real_distribution<float> sample (-2.0f, 2.0f);
    for (int i = 0; i < 4000; ++i)
    {
        v.left.push_back (sample (rng));
        v.right.push_back (sample (rng) * 0.5f);
    }
    return v;
}

/** `n` samples of `v`'s input from `done` on through a quad of one voice, which takes them as
    (left, right) pairs. */
void runAlone (vuro::torvella::QuadFilter& filter, FilteredVoice& v, int done, int n)
{
    std::vector<float> pairs (2 * (size_t) n);
    for (int i = 0; i < n; ++i)
        pairs[2 * (size_t) i] = v.left[(size_t) (done + i)], pairs[2 * (size_t) i + 1] = v.right[(size_t) (done + i)];
    filter.runOne (pairs.data(), n);
    for (int i = 0; i < n; ++i)
        v.left[(size_t) (done + i)] = pairs[2 * (size_t) i], v.right[(size_t) (done + i)] = pairs[2 * (size_t) i + 1];
}

void expectSameVoices (const FilteredVoice& a, const FilteredVoice& b)
{
    for (size_t i = 0; i < a.left.size(); ++i)
    {
        ASSERT_TRUE (sameBits (a.left[i], b.left[i])) << "left sample " << i;
        ASSERT_TRUE (sameBits (a.right[i], b.right[i])) << "right sample " << i;
    }
    for (int k = 0; k < 4; ++k)
    {
        EXPECT_TRUE (sameBits (a.voice.ladderL[k], b.voice.ladderL[k]) && sameBits (a.voice.ladderR[k], b.voice.ladderR[k])
                     && sameBits (a.voice.ladderSatL[k], b.voice.ladderSatL[k])
                     && sameBits (a.voice.ladderSatR[k], b.voice.ladderSatR[k]));
    }
    for (int k = 0; k < 2; ++k)
        EXPECT_TRUE (sameBits (a.voice.svfL[k], b.voice.svfL[k]) && sameBits (a.voice.svfR[k], b.voice.svfR[k]));
}
} // namespace

TEST (VoiceLanes, VoicesFilteredTogetherSoundAsEachAlone)
{
    // Two, three and four voices at once: one pair, a pair and a voice without a partner, two
    // pairs in one loop. Each also alone in runs of its own, as a quad of one voice filters.
    for (bool fourPole : { true, false })
        for (int count : { 2, 3, 4 })
        {
            SCOPED_TRACE (std::string (fourPole ? "4 POLE, " : "2 POLE, ") + std::to_string (count) + " voices");
            std::vector<FilteredVoice> together {
                makeVoice (fourPole, 900.0f, 0.95f, 0.8f, 1), makeVoice (fourPole, 5000.0f, 0.3f, 0.1f, 2),
                makeVoice (fourPole, 200.0f, 1.0f, 1.0f, 3), makeVoice (fourPole, 12000.0f, 0.6f, 0.5f, 4) };
            together.resize ((size_t) count);
            auto alone = together;
            auto inPlace = together;   // each alone in its own runs, as a quad of one voice takes it

            // Runs of every length up to a slice's, so that the samples turned around four at
            // a time and those left over both count.
            int done = 0;
            for (int n = 1; done + n <= (int) together[0].left.size(); n = n % vuro::torvella::FilterLanes::maxRun + 1)
            {
                vuro::torvella::FilterLanes filters;
                for (auto& v : together)
                    filters.add (v.voice, v.setup, v.left.data() + done, v.right.data() + done);
                filters.run (n);

                for (auto& v : alone)
                {
                    vuro::torvella::FilterLanes one;
                    one.add (v.voice, v.setup, v.left.data() + done, v.right.data() + done);
                    one.run (n);
                }
                for (auto& v : inPlace)
                {
                    vuro::torvella::QuadFilter one;
                    one.add (v.voice, v.setup);
                    runAlone (one, v, done, n);
                }
                done += n;
            }

            for (size_t k = 0; k < together.size(); ++k)
            {
                SCOPED_TRACE ("voice " + std::to_string (k));
                expectSameVoices (together[k], alone[k]);
                expectSameVoices (inPlace[k], alone[k]);
            }
            EXPECT_GT (std::abs (together[0].voice.ladderL[3]) + std::abs (together[0].voice.svfL[1]), 0.0f) << "the filters ran";
        }
}

TEST (VoiceLanes, AVoiceAloneGlidesAsInAQuad)
{
    // A quad of one voice takes its samples one after another; held, or while its filter
    // glides from where another setting left it, it must still come out as lane 0 of a quad,
    // bit for bit.
    for (bool fourPole : { true, false })
    {
        SCOPED_TRACE (fourPole ? "4 POLE" : "2 POLE");
        auto quad = makeVoice (fourPole, 900.0f, 0.95f, 0.8f, 21);
        auto one = quad, still = quad, stillInQuad = quad;
        const auto from = makeVoice (fourPole, 6000.0f, 0.1f, 0.2f, 22).setup;
        Engine::Voice::FilterHeard heard;
        heard.valid = true;
        heard.fourPole = fourPole;
        for (int ch = 0; ch < 2; ++ch)
            heard.g[ch] = from.g[ch], heard.feedback[ch] = from.ladderFeedback[ch];
        heard.damping = from.svfDamping;
        heard.drive = from.driveGain;

        using vuro::torvella::laneRunLength;
        float along[laneRunLength];
        int done = 0;
        for (int n = 1; done + n <= (int) quad.left.size(); n = n % laneRunLength + 1)
        {
            for (int i = 0; i < n; ++i)
                along[i] = (float) (i + 1) / (float) n;

            vuro::torvella::LaneRun left {}, right {};
            for (int i = 0; i < n; ++i)
                left.at[i][0] = quad.left[(size_t) (done + i)], right.at[i][0] = quad.right[(size_t) (done + i)];
            vuro::torvella::QuadFilter inQuad;
            inQuad.add (quad.voice, quad.setup, &heard, along);
            inQuad.run (left, right, n);
            for (int i = 0; i < n; ++i)
                quad.left[(size_t) (done + i)] = left.at[i][0], quad.right[(size_t) (done + i)] = right.at[i][0];

            vuro::torvella::QuadFilter alone;
            alone.add (one.voice, one.setup, &heard, along);
            ASSERT_TRUE (alone.glides());
            runAlone (alone, one, done, n);

            vuro::torvella::QuadFilter steady;
            steady.add (still.voice, still.setup);
            runAlone (steady, still, done, n);

            for (int i = 0; i < n; ++i)
            {
                left.at[i][0] = stillInQuad.left[(size_t) (done + i)];
                right.at[i][0] = stillInQuad.right[(size_t) (done + i)];
            }
            vuro::torvella::QuadFilter steadyInQuad;
            steadyInQuad.add (stillInQuad.voice, stillInQuad.setup);
            steadyInQuad.run (left, right, n);
            for (int i = 0; i < n; ++i)
            {
                stillInQuad.left[(size_t) (done + i)] = left.at[i][0];
                stillInQuad.right[(size_t) (done + i)] = right.at[i][0];
            }
            done += n;
        }

        expectSameVoices (one, quad);
        expectSameVoices (still, stillInQuad);
        EXPECT_NE (one.left, still.left) << "the glide changed the sound";
    }
}

namespace
{
/** One channel of the filters, the plain scalar way: the ladder's four saturating stages with
    the resonance fed back from the last one, or the state-variable low-pass. The ladder
    saturates by its own spelling of the curve and takes its input's gain worked out once, or
    with `exactCurve` saturates by `sat` itself and drives the input sample by sample, as it
    once did: the old form, kept to hold the new one to its bound. */
struct PlainFilter
{
    bool fourPole = true;
    float g = 0.0f, feedback = 0.0f, drive = 0.0f, divisor = 1.0f;
    bool exactCurve = false;
    float s[4] {}, t[4] {}, ic[2] {};

    float step (float in)
    {
        using vuro::sat;
        if (fourPole)
        {
            const auto clamped = [this] (float x) { return exactCurve ? sat (x) : vuro::ladderSat (x); };
            const auto curve = [this] (float x) { return exactCurve ? sat (x) : vuro::ladderCurve (x); };
            const float driven = in * drive;
            const float u = exactCurve ? driven + feedback * (s[3] - 0.32f * driven)
                                       : in * (drive * (1.0f - 0.32f * feedback)) + feedback * s[3];
            s[0] = s[0] + (clamped (u) - t[0]) * g;
            t[0] = curve (s[0]);
            for (int k = 1; k < 4; ++k)
            {
                s[k] = s[k] + (t[k - 1] - t[k]) * g;
                t[k] = curve (s[k]);
            }
            return s[3];
        }
        const float w = sat (in * drive);
        const float band = ((w - ic[1]) * g + ic[0]) / divisor;
        const float low = ic[1] + g * band;
        ic[1] = 2.0f * low - ic[1];
        ic[0] = 1.6f * sat ((2.0f * band - ic[0]) / 1.6f);
        return low;
    }
};
} // namespace

TEST (VoiceLanes, EachLaneAndChannelIsThePlainFilter)
{
    // Four voices whose channels all differ (cutoff, SPLIT, resonance, drive, input), each
    // channel against its own plain filter: a lane or a channel that took another's settings,
    // input or memory would show.
    for (bool fourPole : { true, false })
    {
        SCOPED_TRACE (fourPole ? "4 POLE" : "2 POLE");
        std::vector<FilteredVoice> voices { makeVoice (fourPole, 700.0f, 0.9f, 0.7f, 11), makeVoice (fourPole, 3000.0f, 0.2f, 0.0f, 12),
                                            makeVoice (fourPole, 150.0f, 1.0f, 1.0f, 13), makeVoice (fourPole, 9000.0f, 0.5f, 0.4f, 14) };
        std::vector<PlainFilter> plain;
        for (const auto& v : voices)
            for (int ch = 0; ch < 2; ++ch)
                plain.push_back ({ fourPole, v.setup.g[ch], v.setup.ladderFeedback[ch], v.setup.driveGain, v.setup.svfDivisor[ch] });

        int done = 0;
        for (int n = 1; done + n <= (int) voices[0].left.size(); n = n % vuro::torvella::FilterLanes::maxRun + 1)
        {
            std::vector<std::vector<float>> expected;
            for (size_t k = 0; k < voices.size(); ++k)
                for (int ch = 0; ch < 2; ++ch)
                {
                    const auto& in = ch == 0 ? voices[k].left : voices[k].right;
                    auto& out = expected.emplace_back();
                    for (int i = 0; i < n; ++i)
                        out.push_back (plain[2 * k + (size_t) ch].step (in[(size_t) (done + i)]));
                }

            vuro::torvella::FilterLanes filters;
            for (auto& v : voices)
                filters.add (v.voice, v.setup, v.left.data() + done, v.right.data() + done);
            filters.run (n);

            for (size_t k = 0; k < voices.size(); ++k)
                for (int ch = 0; ch < 2; ++ch)
                {
                    const auto& out = ch == 0 ? voices[k].left : voices[k].right;
                    for (int i = 0; i < n; ++i)
                        ASSERT_TRUE (sameBits (out[(size_t) (done + i)], expected[2 * k + (size_t) ch][(size_t) i]))
                            << "voice " << k << ", channel " << ch << ", sample " << done + i;
                }
            done += n;
        }
    }
}

TEST (VoiceLanes, TheLadderStagesStayWithinTheSaturationsReach)
{
    // The ladder's stages saturate without the clamp, which holds only while every stage
    // stays within −3..3. Push them to their ends: a loud held input (each stage then creeps
    // toward ±3), a slow loud square, full resonance, cutoffs up to the highest the filter
    // takes (0.3 of the rate, the largest step), and check every sample against the plain
    // clamped filter, and every stage's reach.
    struct Case
    {
        const char* name;
        float cutoff, resonance, drive;
        float level;        // the input's size
        int period;         // samples of a square's half cycle; 0 holds the level
        bool toTheEnds;     // the stages come near ±3
    };
    const Case cases[] = {
        { "held loud, top cutoff", 28800.0f / 1.7f, 0.0f, 1.0f, 40.0f, 0, true },
        { "held loud, low cutoff", 60.0f, 0.0f, 1.0f, -40.0f, 0, true },
        { "square, full resonance, top cutoff", 28800.0f / 1.7f, 1.0f, 1.0f, 30.0f, 700, true },
        { "square, full resonance, mid cutoff", 2500.0f, 1.0f, 0.6f, 8.0f, 97, true },
        { "fast square, top cutoff", 28800.0f / 1.7f, 0.5f, 1.0f, 1.0e6f, 1, false },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        auto v = makeVoice (true, c.cutoff, c.resonance, c.drive, 31);
        for (size_t i = 0; i < v.left.size(); ++i)
        {
            const float sign = c.period == 0 || (i / (size_t) c.period) % 2 == 0 ? 1.0f : -1.0f;
            v.left[i] = sign * c.level;
            v.right[i] = -sign * c.level * 0.7f;
        }

        PlainFilter plain[2];
        for (int ch = 0; ch < 2; ++ch)
            plain[ch] = { true, v.setup.g[ch], v.setup.ladderFeedback[ch], v.setup.driveGain, 1.0f };

        float reach = 0.0f;
        const int n = vuro::torvella::FilterLanes::maxRun;
        for (int done = 0; done + n <= (int) v.left.size(); done += n)
        {
            float expected[2][n];
            for (int i = 0; i < n; ++i)
                for (int ch = 0; ch < 2; ++ch)
                    expected[ch][i] = plain[ch].step ((ch == 0 ? v.left : v.right)[(size_t) (done + i)]);

            vuro::torvella::FilterLanes filters;
            filters.add (v.voice, v.setup, v.left.data() + done, v.right.data() + done);
            filters.run (n);
            for (int i = 0; i < n; ++i)
            {
                ASSERT_TRUE (sameBits (v.left[(size_t) (done + i)], expected[0][i])) << "left sample " << done + i;
                ASSERT_TRUE (sameBits (v.right[(size_t) (done + i)], expected[1][i])) << "right sample " << done + i;
            }
            for (int k = 0; k < 4; ++k)
                reach = std::max ({ reach, std::abs (v.voice.ladderL[k]), std::abs (v.voice.ladderR[k]) });
        }
        EXPECT_LE (reach, 3.0f);
        if (c.toTheEnds)
        {
            EXPECT_GT (reach, 2.0f) << "the stages were pushed toward their ends";
        }
    }
}

TEST (VoiceLanes, TheLaddersCurveIsSatWithinItsBound)
{
    // The ladder spells the curve otherwise: over a dense sweep of −3..3 (every 64th float
    // from 1 up, every 4096th below, and the ends) it must lie within 2.4e-7 of `sat` and
    // within 2.8 ulp of the exact curve worked in double, keep the peak of 1.00000012 and
    // sat (x) ≥ x / 3 on which the stages' reach rests; it is odd, and clamps as `sat` does.
    const auto exact = [] (double x) { return x * (27.0 + x * x) / (27.0 + 9.0 * x * x); };
    double worst = 0.0, worstUlps = 0.0;
    int checked = 0;
    const auto check = [&] (float x)
    {
        const float c = vuro::ladderCurve (x);
        ASSERT_TRUE (sameBits (vuro::ladderCurve (-x), -c)) << x;
        worst = std::max (worst, std::abs ((double) c - (double) vuro::sat (x)));
        const float e = (float) exact (x);
        const double ulp = (double) std::nextafter (std::abs (e), 4.0f) - (double) std::abs (e);
        if (x != 0.0f)
            worstUlps = std::max (worstUlps, std::abs ((double) c - exact (x)) / ulp);
        ASSERT_LE (c, 1.00000012f) << x;
        ASSERT_GE (c, x / 3.0f) << x;
        ++checked;
    };
    for (auto bits = std::bit_cast<std::uint32_t> (1.0e-30f); bits < std::bit_cast<std::uint32_t> (1.0f); bits += 4096)
        check (std::bit_cast<float> (bits));
    for (auto bits = std::bit_cast<std::uint32_t> (1.0f); bits <= std::bit_cast<std::uint32_t> (3.0f); bits += 64)
        check (std::bit_cast<float> (bits));
    check (3.0f);
    check (0.0f);
    EXPECT_GT (checked, 300000);
    EXPECT_LE (worst, 2.4e-7);
    EXPECT_LE (worstUlps, 2.8);

    for (float x : { 3.0f, 7.0f, 1.0e30f, std::numeric_limits<float>::infinity() })
    {
        EXPECT_TRUE (sameBits (vuro::ladderSat (x), vuro::ladderCurve (3.0f))) << x;
        EXPECT_TRUE (sameBits (vuro::ladderSat (-x), vuro::ladderCurve (-3.0f))) << x;
    }
    EXPECT_TRUE (std::isnan (vuro::ladderSat (std::numeric_limits<float>::quiet_NaN())));

    // Packed lanes are the float's, bit for bit, clamp included.
    std::mt19937 rng (9);
    std::uniform_real_distribution<float> span (-5.0f, 5.0f);
    for (int i = 0; i < 20000; ++i)
    {
        const Float4 x (span (rng), span (rng), span (rng), span (rng));
        alignas (16) float in[4], out[4];
        x.store (in);
        vuro::ladderSat (x).store (out);
        for (int lane = 0; lane < 4; ++lane)
            ASSERT_TRUE (sameBits (out[lane], vuro::ladderSat (in[lane]))) << in[lane];
    }
}

TEST (VoiceLanes, TheLadderSoundsAsWithTheExactCurve)
{
    // The ladder with its own spelling of the curve against the old form with `sat` itself,
    // one channel each way on the same input. Below self-oscillation the two must stay within
    // −90 dBFS of each other, sample by sample (near it the resonance carries a rounding apart
    // the longest: about −96 dBFS at 0.95); at full resonance the filter rings by itself after
    // a burst of noise, where a rounding apart may move the phase of the ring: there the ring's
    // pitch, measured from each output, must agree within 0.01 cent and its level within
    // 0.001 dB.
    struct Case
    {
        const char* name;
        float cutoff, resonance, drive, level;
    };
    const Case cases[] = {
        { "open, clean", 8000.0f, 0.0f, 0.0f, 0.5f },
        { "low, driven hard", 300.0f, 0.5f, 1.0f, 2.0f },
        { "middle, resonant", 1500.0f, 0.9f, 0.6f, 1.0f },
        { "high, loud and resonant", 12000.0f, 0.95f, 1.0f, 3.0f },
        { "rings: low", 220.0f, 1.0f, 0.3f, 0.5f },
        { "rings: middle", 1000.0f, 1.0f, 0.0f, 0.5f },
        { "rings: high", 4000.0f, 1.0f, 1.0f, 0.5f },
    };
    constexpr double rate = 96000.0;
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        const auto setup = vuro::torvella::makeFilterSetup (
            [&c]
            {
                vuro::torvella::ParamSet values {};
                values[(size_t) vuro::torvella::row::cutoff] = c.cutoff;
                values[(size_t) vuro::torvella::row::resonance] = c.resonance;
                values[(size_t) vuro::torvella::row::filterDrive] = c.drive;
                values[(size_t) vuro::torvella::row::poles] = 1.0f;
                return values;
            }(),
            60, 60.0f, 0.0f, 1.0f, 0.0f, rate, 0);
        ASSERT_TRUE (setup.fourPole);
        PlainFilter now { true, setup.g[0], setup.ladderFeedback[0], setup.driveGain, setup.svfDivisor[0] };
        PlainFilter old = now;
        old.exactCurve = true;

        // A bright saw-like input; when it rings, 10 ms of noise and then silence.
        const bool rings = c.resonance == 1.0f;
        std::mt19937 rng (3);
        std::uniform_real_distribution<float> noise (-1.0f, 1.0f);
        const int length = (int) (rings ? 1.5 * rate : 0.5 * rate);
        std::vector<float> a, b;
        double largest = 0.0;
        for (int i = 0; i < length; ++i)
        {
            const float phase = std::fmod ((float) i * 110.0f / (float) rate, 1.0f);
            const float in = rings ? (i < (int) (0.01 * rate) ? noise (rng) * c.level : 0.0f) : (2.0f * phase - 1.0f) * c.level;
            a.push_back (now.step (in));
            b.push_back (old.step (in));
            largest = std::max (largest, std::abs ((double) a.back() - (double) b.back()));
        }
        std::printf ("%s: largest difference %.1f dBFS\n", c.name, vt::test::toDb (largest));
        if (! rings)
        {
            EXPECT_LT (vt::test::toDb (largest), -90.0);
            continue;
        }

        const auto tail = [&rate] (const std::vector<float>& x) { return std::vector<float> (x.end() - (int) (0.5 * rate), x.end()); };
        const auto ta = tail (a), tb = tail (b);
        const double levelA = vt::test::rms (ta.data(), ta.size()), levelB = vt::test::rms (tb.data(), tb.size());
        ASSERT_GT (levelB, 0.01) << "the old form rings";
        const double hzA = vt::test::estimatePitch (ta.data(), ta.size(), rate, 50.0, 8000.0);
        const double hzB = vt::test::estimatePitch (tb.data(), tb.size(), rate, 50.0, 8000.0);
        std::printf ("%s: rings at %.4f Hz against %.4f Hz (%.4f cent), level %.5f dB apart\n", c.name, hzA, hzB, 1200.0 * std::log2 (hzA / hzB), vt::test::toDb (levelA / levelB));
        EXPECT_NEAR (1200.0 * std::log2 (hzA / hzB), 0.0, 0.01) << hzA << " Hz against " << hzB << " Hz";
        EXPECT_NEAR (vt::test::toDb (levelA / levelB), 0.0, 0.001);
    }
}

namespace
{
/** One envelope step by the stage law, the plain way. */
void lawStep (int& stage, float& level, const vuro::torvella::EnvelopeRates& r)
{
    switch (stage)
    {
        case Engine::attack:
            level += (1.6f - level) * r.attack;
            if (level >= 1.0f)
                level = 1.0f, stage = Engine::decay;
            break;
        case Engine::decay:
            level += (r.sustain - level) * r.decay;
            if (std::abs (level - r.sustain) < 0.0001f)
                stage = Engine::sustainStage;
            break;
        case Engine::sustainStage: level += (r.sustain - level) * r.decay; break;
        case Engine::release:
            level += (0.0f - level) * r.release;
            if (level < 0.00001f)
                level = 0.0f, stage = Engine::idle;
            break;
        default: level = 0.0f; break;
    }
}
} // namespace

TEST (VoiceLanes, EnvelopesSteppedTogetherFollowTheStageLaw)
{
    // Fast and slow times, sustain levels that move between runs, strikes and releases at
    // random: every level after every step and every stage must be the law's.
    std::mt19937 rng (11);
    std::uniform_real_distribution<float> unit (0.0f, 1.0f);
    Engine::Voice packed;
    int stage[3] {};
    float level[3] {};
    int* const packedStage[3] { &packed.env1Stage, &packed.env2Stage, &packed.env3Stage };
    float* const packedLevel[3] { &packed.env1Level, &packed.env2Level, &packed.env3Level };

    vuro::torvella::EnvelopeRates rates[3];
    int transitions = 0;
    for (int run = 0; run < 4000; ++run)
    {
        if (run % 50 == 0)
            for (auto& r : rates)
            {
                const float ms = unit (rng) < 0.3f ? 0.02f : 1.0f + 40.0f * unit (rng);
                r = vuro::torvella::envelopeFactors (ms, ms * (0.5f + unit (rng)), ms * 2.0f, 96000.0);
                r.sustain = unit (rng) < 0.2f ? 0.0f : unit (rng);
            }
        if (run % 17 == 3)
            rates[run % 3].sustain = unit (rng);   // a moved SUSTAIN
        if (run % 7 == 5)
            for (auto& r : rates)
                r.sustain += (unit (rng) - 0.5f) * 0.001f;   // a slight move, still to be followed

        const float event = run % 500 < 250 ? unit (rng) : 1.0f;   // long spells without strikes let all settle
        for (int k = 0; k < 3; ++k)
        {
            if (event < 0.02f)   // a strike: ENV 2 from where it stands, the others from 0
            {
                stage[k] = *packedStage[k] = Engine::attack;
                if (k != 1)
                    level[k] = *packedLevel[k] = 0.0f;
            }
            else if (event < 0.04f && stage[k] != Engine::idle)
            {
                stage[k] = *packedStage[k] = Engine::release;
            }
        }

        const int n = (int) (unit (rng) * 33.0f);
        float env2[32];
        vuro::torvella::runEnvelopes (packed, rates, env2, n);

        for (int i = 0; i < n; ++i)
        {
            for (int k = 0; k < 3; ++k)
            {
                const int before = stage[k];
                lawStep (stage[k], level[k], rates[k]);
                transitions += stage[k] != before;
            }
            ASSERT_TRUE (sameBits (env2[i], level[1])) << "run " << run << ", step " << i;
        }
        for (int k = 0; k < 3; ++k)
        {
            ASSERT_EQ (*packedStage[k], stage[k]) << "run " << run << ", ENV " << k + 1;
            ASSERT_TRUE (sameBits (*packedLevel[k], level[k])) << "run " << run << ", ENV " << k + 1;
        }
    }
    EXPECT_GT (transitions, 80) << "the stages were all visited";
}

TEST (VoiceLanes, EnvelopesOfFourVoicesEachFollowTheStageLaw)
{
    // Four, three or two voices stepped together (two take a form of their own), each with
    // rates, strikes and releases of its own: every voice's ENV 2 level after every step, and
    // all its stages and levels after every run, must be the law's for that voice alone; a
    // lane without a voice reads 0.
    for (const int count : { 4, 3, 2 })
    {
        SCOPED_TRACE (std::to_string (count) + " voices");
        std::mt19937 rng ((unsigned) (12 + count));
        std::uniform_real_distribution<float> unit (0.0f, 1.0f);
        constexpr int voices = vuro::torvella::numLanes;
        Engine::Voice packed[voices];
        int stage[voices][3] {};
        float level[voices][3] {};
        vuro::torvella::EnvelopeRates rates[voices][3];
        vuro::torvella::EnvelopeLane lanes[voices];
        for (int v = 0; v < count; ++v)
            lanes[v] = { &packed[v], rates[v] };

        const auto stageOf = [] (Engine::Voice& voice, int k) -> int& { return k == 0 ? voice.env1Stage : (k == 1 ? voice.env2Stage : voice.env3Stage); };
        const auto levelOf = [] (Engine::Voice& voice, int k) -> float& { return k == 0 ? voice.env1Level : (k == 1 ? voice.env2Level : voice.env3Level); };

        int transitions = 0;
        for (int run = 0; run < 3000; ++run)
        {
            for (int v = 0; v < count; ++v)
            {
                if (run % 40 == v * 10)
                    for (auto& r : rates[v])
                    {
                        const float ms = unit (rng) < 0.3f ? 0.02f : 1.0f + 30.0f * unit (rng);
                        r = vuro::torvella::envelopeFactors (ms, ms * (0.5f + unit (rng)), ms * 2.0f, 96000.0);
                        r.sustain = unit (rng) < 0.2f ? 0.0f : unit (rng);
                    }
                const float event = run % 400 < 200 ? unit (rng) : 1.0f;
                for (int k = 0; k < 3; ++k)
                {
                    if (event < 0.03f)
                    {
                        stage[v][k] = stageOf (packed[v], k) = Engine::attack;
                        if (k != 1)
                            level[v][k] = levelOf (packed[v], k) = 0.0f;
                    }
                    else if (event < 0.06f && stage[v][k] != Engine::idle)
                    {
                        stage[v][k] = stageOf (packed[v], k) = Engine::release;
                    }
                }
            }

            const int n = 1 + (int) (unit (rng) * 31.0f);
            vuro::torvella::LaneRun env2;
            for (auto& sample : env2.at)
                for (float& x : sample)
                    x = 0.5f;   // what is not written shows
            vuro::torvella::runEnvelopes (lanes, env2, n);

            for (int i = 0; i < n; ++i)
            {
                for (int v = 0; v < count; ++v)
                {
                    for (int k = 0; k < 3; ++k)
                    {
                        const int before = stage[v][k];
                        lawStep (stage[v][k], level[v][k], rates[v][k]);
                        transitions += stage[v][k] != before;
                    }
                    ASSERT_TRUE (sameBits (env2.at[i][v], level[v][1])) << "run " << run << ", step " << i << ", voice " << v;
                }
                for (int v = count; v < voices; ++v)
                    ASSERT_TRUE (sameBits (env2.at[i][v], 0.0f)) << "run " << run << ", step " << i << ", lane " << v;
            }
            for (int v = 0; v < count; ++v)
                for (int k = 0; k < 3; ++k)
                {
                    ASSERT_EQ (stageOf (packed[v], k), stage[v][k]) << "run " << run << ", voice " << v << ", ENV " << k + 1;
                    ASSERT_TRUE (sameBits (levelOf (packed[v], k), level[v][k])) << "run " << run << ", voice " << v << ", ENV " << k + 1;
                }
        }
        EXPECT_GT (transitions, 75 * count) << "the stages were all visited";
    }
}

TEST (VoiceLanes, CombsSideBySideSoundAsEachAlone)
{
    // Up to four voices' FEEDBACK combs, each with its own lines, delay (whole, fractional, at
    // its shortest, near the line's end), amount, damping and input, in runs of every length
    // up to a slice's: side by side as each alone, samples, lines and memories bit for bit.
    // With one voice's FEEDBACK off, each goes alone.
    using vuro::torvella::LaneRun;
    struct Case
    {
        int voices;
        bool oneOff;
    };
    for (const Case c : { Case { 2, false }, Case { 3, false }, Case { 4, false }, Case { 4, true } })
    {
        SCOPED_TRACE (std::to_string (c.voices) + " voices" + (c.oneOff ? ", one off" : ""));
        std::mt19937 rng ((unsigned) (c.voices + (c.oneOff ? 10 : 0)));
        std::uniform_real_distribution<float> unit (0.0f, 1.0f);

        const float delays[] { 2.0f, 37.25f, 100.0f, 6395.7f };
        Engine::Voice together[4], alone[4];
        vuro::torvella::FilterSetup setup[4];
        for (int v = 0; v < c.voices; ++v)
        {
            auto& s = setup[v];
            s.feedbackOn = ! (c.oneOff && v == 1);
            s.combDelay = delays[v];
            s.feedbackAmount = 0.97f * unit (rng);
            s.dampFactor = 1.0f - 0.92f * unit (rng);
            together[v].combL.assign (6400, 0.0f);
            together[v].combR.assign (6400, 0.0f);
            together[v].combWrite = (int) (unit (rng) * 6399.0f);
            alone[v] = together[v];
        }

        for (int run = 0, n = 1; run < 400; ++run, n = n % vuro::torvella::laneRunLength + 1)
        {
            LaneRun left {}, right {}, leftAlone {}, rightAlone {};
            for (int i = 0; i < n; ++i)
                for (int v = 0; v < c.voices; ++v)
                {
                    left.at[i][v] = leftAlone.at[i][v] = 2.0f * unit (rng) - 1.0f;
                    right.at[i][v] = rightAlone.at[i][v] = unit (rng) - 0.5f;
                }

            Engine::Voice* const voices[4] { &together[0], &together[1], &together[2], &together[3] };
            const vuro::torvella::FilterSetup* const setups[4] { &setup[0], &setup[1], &setup[2], &setup[3] };
            vuro::torvella::combLanes (voices, setups, c.voices, left, right, n);
            for (int v = 0; v < c.voices; ++v)
                vuro::torvella::combRun (alone[v], setup[v], leftAlone.lane (v), rightAlone.lane (v), n, LaneRun::stride);

            for (int i = 0; i < n; ++i)
                for (int v = 0; v < 4; ++v)
                    ASSERT_TRUE (sameBits (left.at[i][v], leftAlone.at[i][v]) && sameBits (right.at[i][v], rightAlone.at[i][v]))
                        << "run " << run << ", sample " << i << ", voice " << v;
        }
        for (int v = 0; v < c.voices; ++v)
        {
            EXPECT_EQ (together[v].combWrite, alone[v].combWrite);
            EXPECT_TRUE (sameBits (together[v].combDampL, alone[v].combDampL) && sameBits (together[v].combDampR, alone[v].combDampR));
            EXPECT_TRUE (together[v].combL == alone[v].combL && together[v].combR == alone[v].combR) << "voice " << v;
        }
        EXPECT_NE (together[0].combDampL, 0.0f) << "the combs rang";
    }
}
