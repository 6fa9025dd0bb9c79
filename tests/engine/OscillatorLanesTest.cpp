#include "engine/Engine.h"
#include "engine/OscillatorLanes.h"
#include "engine/VoiceCall.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <random>
#include <string>

// OSC 1 and OSC 2 of four voices run side by side, a voice per lane. Each lane must be bit for
// bit a lone pair of oscillators: its phases moved the plain scalar way (SYNC restarting OSC 2
// at the sub-sample point of OSC 1's wrap), every sample `Engine::analog` of that phase times
// the level, and the two mixed as SPREAD mixes them, whatever the other lanes play. The pair
// is filled from the voices' calls and phases as a quad fills it, and hands the phases back.
using vuro::torvella::Engine;
using vuro::torvella::LaneRun;
using vuro::torvella::OscillatorPair;
using vuro::torvella::VoiceCall;
namespace analog = vuro::torvella::analog;

namespace
{
bool sameBits (float a, float b)
{
    return std::bit_cast<std::uint32_t> (a) == std::bit_cast<std::uint32_t> (b);
}

/** One voice's two oscillators, the plain scalar way. */
struct PlainPair
{
    double increment[2] {};
    float wave[2] {}, pulseWidth[2] {}, level[2] {};
    double phase[2] {};
    float spreadWeight = 1.0f;
    bool sync = false;
    bool started = false;

    /** One sample: the two SPREAD mixes, OSC 1 + w · OSC 2 and w · OSC 1 + OSC 2. */
    void step (float& left, float& right)
    {
        phase[0] += increment[0];
        const bool wrapped = phase[0] >= 1.0;
        const double wrapAt = (phase[0] - 1.0) / std::max (increment[0], 1.0e-9);
        if (wrapped)
            phase[0] -= 1.0;

        phase[1] += increment[1];
        if (sync && wrapped)
            phase[1] = wrapAt * increment[1];
        if (! started && phase[1] >= 2.0)
            phase[1] -= std::floor (phase[1]);   // a phase handed in from outside: its fraction
        else if (phase[1] >= 1.0)
            phase[1] -= 1.0;
        started = true;

        // A silent oscillator writes zeros, as the lone oscillator's run does (not the −0 that
        // a negative sample times level 0 would give).
        const auto out = [this] (int k)
        {
            return analog::isSilent (wave[k], pulseWidth[k], level[k])
                       ? 0.0f
                       : Engine::analog (phase[k], increment[k], wave[k], pulseWidth[k]) * level[k];
        };
        const float out1 = out (0), out2 = out (1);
        left = out1 + spreadWeight * out2;
        right = spreadWeight * out1 + out2;
    }
};

/** A wave in the range of each morph. */
float waveOf (analog::Morph morph, std::mt19937& rng)
{
    std::uniform_real_distribution<float> u (0.0f, 1.0f);
    switch (morph)
    {
        case analog::pureSaw:         return 0.0f;
        case analog::sawToTriangle:   return 0.01f + 0.98f * u (rng);
        case analog::triangleToPulse: return 1.0f + 0.99f * u (rng);
        default:                      return 2.0f + 1.2f * u (rng);
    }
}
} // namespace

TEST (OscillatorLanes, EachLaneIsTheLoneOscillatorBitForBit)
{
    // Every pair of morphs, free and synced, each oscillator sounding or silent (level 0 in
    // every voice, as a quad's voices share their silences), with one to four voices whose
    // increments, waves, pulse widths, levels and SPREAD weights all differ (high increments
    // put many samples next to a corner); OSC 2 of one voice starts at a phase of 2 or more.
    // One voice also with four of its samples side by side, as a quad of one takes it. Runs of
    // every length up to a slice's.
    constexpr analog::Morph morphs[] { analog::pureSaw, analog::sawToTriangle, analog::triangleToPulse,
                                       analog::pulseToSawPulse };
    struct Silences
    {
        bool first, second;
    };
    constexpr Silences silences[] { { false, false }, { true, false }, { false, true }, { true, true } };
    struct Form
    {
        int voices;
        bool samplesSideBySide;   // one voice with four of its samples side by side (runOne)
    };
    constexpr Form forms[] { { 1, true }, { 1, false }, { 2, false }, { 3, false }, { 4, false } };

    std::mt19937 rng (44);
    std::uniform_real_distribution<float> u (0.0f, 1.0f);
    for (auto morph1 : morphs)
        for (auto morph2 : morphs)
            for (bool sync : { false, true })
                for (auto silence : silences)
                    for (auto form : forms)
                    {
                        const int voices = form.voices;
                        const bool one = form.samplesSideBySide;
                        SCOPED_TRACE ("morphs " + std::to_string (morph1) + ", " + std::to_string (morph2)
                                      + (sync ? ", synced, " : ", free, ") + (silence.first ? "OSC 1 silent, " : "")
                                      + (silence.second ? "OSC 2 silent, " : "") + std::to_string (voices) + " voices"
                                      + (one ? " (samples side by side)" : ""));
                        PlainPair plain[4];
                        VoiceCall calls[4];
                        Engine::Voice lone[4];
                        for (int l = 0; l < voices; ++l)
                        {
                            auto& p = plain[l];
                            p.sync = sync;
                            p.increment[0] = 0.001 + 0.2 * u (rng);
                            p.increment[1] = 0.001 + 0.3 * u (rng);
                            for (int k = 0; k < 2; ++k)
                            {
                                p.wave[k] = waveOf (k == 0 ? morph1 : morph2, rng);
                                p.pulseWidth[k] = 0.05f + 0.9f * u (rng);
                                p.level[k] = 0.2f + u (rng);
                            }
                            if (silence.first)
                                p.level[0] = 0.0f;
                            if (silence.second)
                                p.level[1] = 0.0f;
                            p.spreadWeight = 0.25f + 0.75f * u (rng);
                            p.phase[0] = u (rng);
                            p.phase[1] = l == (voices > 1 ? 1 : 0) ? 2.0 + u (rng) : u (rng);

                            auto& c = calls[l];
                            c.sync = sync;
                            for (int k = 0; k < 2; ++k)
                            {
                                c.increment[k] = p.increment[k];
                                c.wave[k] = p.wave[k];
                                c.pulseWidth[k] = p.pulseWidth[k];
                                c.level[k] = p.level[k];
                                lone[l].phase[k] = p.phase[k];
                            }
                            c.spreadWeight = p.spreadWeight;
                            lone[l].phase[2] = 0.25 * l;   // WAVE 3 and 4 are not the pair's
                            lone[l].phase[3] = 0.5;
                        }

                        Engine::Voice* const voice[4] { &lone[0], &lone[1], &lone[2], &lone[3] };
                        const VoiceCall* const call[4] { &calls[0], &calls[1], &calls[2], &calls[3] };
                        for (int n = 1, done = 0; done < 600; done += n, n = n % vuro::torvella::laneRunLength + 1)
                        {
                            OscillatorPair pair;
                            LaneRun left, right;
                            if (one)
                            {
                                float pairs[2 * vuro::torvella::laneRunLength];
                                pair.takeUpOne (lone[0], calls[0]);
                                pair.runOne (pairs, n);
                                for (int i = 0; i < n; ++i)
                                    left.at[i][0] = pairs[2 * i], right.at[i][0] = pairs[2 * i + 1];
                            }
                            else
                            {
                                pair.takeUp (voice, call, voices);
                                pair.run (left, right, n);
                            }
                            pair.handBack (voice, voices);
                            for (int i = 0; i < n; ++i)
                                for (int l = 0; l < voices; ++l)
                                {
                                    float expectedLeft, expectedRight;
                                    plain[l].step (expectedLeft, expectedRight);
                                    ASSERT_TRUE (sameBits (left.at[i][l], expectedLeft) && sameBits (right.at[i][l], expectedRight))
                                        << "lane " << l << ", sample " << done + i << ": " << left.at[i][l] << " / "
                                        << expectedLeft << ", " << right.at[i][l] << " / " << expectedRight;
                                }
                        }
                        for (int l = 0; l < voices; ++l)
                        {
                            EXPECT_TRUE (lone[l].phase[0] == plain[l].phase[0] && lone[l].phase[1] == plain[l].phase[1])
                                << "lane " << l;
                            EXPECT_TRUE (lone[l].phase[2] == 0.25 * l && lone[l].phase[3] == 0.5) << "lane " << l;
                        }
                    }
}
