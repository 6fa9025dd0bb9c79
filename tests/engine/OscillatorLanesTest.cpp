#include "engine/Engine.h"
#include "engine/OscillatorLanes.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <random>
#include <string>

// OSC 1 and OSC 2 of four voices run side by side, a voice per lane. Each lane must be bit for
// bit a lone pair of oscillators: its phases moved the plain scalar way (SYNC restarting OSC 2
// at the sub-sample point of OSC 1's wrap), every sample `Engine::analog` of that phase times
// the level, and the two mixed as SPREAD mixes them, whatever the other lanes play.
using vuro::torvella::Engine;
using vuro::torvella::LaneRun;
using vuro::torvella::OscillatorPair;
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

        const float out1 = Engine::analog (phase[0], increment[0], wave[0], pulseWidth[0]) * level[0];
        const float out2 = Engine::analog (phase[1], increment[1], wave[1], pulseWidth[1]) * level[1];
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
    // Every pair of morphs, free and synced, with one to four voices whose increments, waves,
    // pulse widths, levels and SPREAD weights all differ (high increments put many samples next to a corner);
    // OSC 2 of one voice starts at a phase of 2 or more. Runs of every length up to a slice's.
    constexpr analog::Morph morphs[] { analog::pureSaw, analog::sawToTriangle, analog::triangleToPulse,
                                       analog::pulseToSawPulse };
    std::mt19937 rng (44);
    std::uniform_real_distribution<float> u (0.0f, 1.0f);
    for (auto morph1 : morphs)
        for (auto morph2 : morphs)
            for (bool sync : { false, true })
                for (int voices = 1; voices <= 4; ++voices)
                {
                    SCOPED_TRACE ("morphs " + std::to_string (morph1) + ", " + std::to_string (morph2) + (sync ? ", synced, " : ", free, ")
                                  + std::to_string (voices) + " voices");
                    OscillatorPair pair;
                    pair.sync = sync;
                    pair.morph[0] = morph1;
                    pair.morph[1] = morph2;

                    PlainPair plain[4];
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
                        p.spreadWeight = 0.25f + 0.75f * u (rng);
                        p.phase[0] = u (rng);
                        p.phase[1] = l == 1 ? 2.0 + u (rng) : u (rng);

                        for (int k = 0; k < 2; ++k)
                        {
                            pair.osc[k].increment[l] = p.increment[k];
                            pair.osc[k].wave[l] = p.wave[k];
                            pair.osc[k].pulseWidth[l] = p.pulseWidth[k];
                            pair.osc[k].level[l] = p.level[k];
                            pair.phase[k][l] = p.phase[k];
                        }
                        pair.syncDivisor[l] = std::max (p.increment[0], 1.0e-9);
                        pair.spreadWeight[l] = p.spreadWeight;
                    }

                    for (int n = 1, done = 0; done < 600; done += n, n = n % vuro::torvella::laneRunLength + 1)
                    {
                        LaneRun left, right;
                        pair.run (left, right, n);
                        for (int i = 0; i < n; ++i)
                            for (int l = 0; l < voices; ++l)
                            {
                                float expectedLeft, expectedRight;
                                plain[l].step (expectedLeft, expectedRight);
                                ASSERT_TRUE (sameBits (left.at[i][l], expectedLeft) && sameBits (right.at[i][l], expectedRight))
                                    << "lane " << l << ", sample " << done + i << ": " << left.at[i][l] << " / " << expectedLeft
                                    << ", " << right.at[i][l] << " / " << expectedRight;
                            }
                    }
                    for (int l = 0; l < voices; ++l)
                        EXPECT_TRUE (pair.phase[0][l] == plain[l].phase[0] && pair.phase[1][l] == plain[l].phase[1]) << "lane " << l;
                }
}
