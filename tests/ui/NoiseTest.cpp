/*
 * Checks the noise functions from the bottom up: the lattice hash against fixed numbers, value
 * noise against that hash, fractal noise against value noise, then the band shifts, tearing
 * amounts and band lookup. The value and fractal checks are relative, so a changed hash formula
 * could pass them; the fixed numbers in the first test are what would catch it. Seeds go in with
 * each call, and the tests share no state.
 */
#include "ui/look/Noise.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace noise = vuro::anima::noise;

namespace
{
TEST (Noise, HashMatchesTheLatticeFormula)
{
    // Values worked out apart from this code, with arbitrary-precision integers wrapped to 32 bits.
    struct Case
    {
        long long x, z;
        unsigned offset;
        double expected;
    };
    for (const auto& c : { Case { 0, 0, 0u, 0.0 }, Case { 1, 0, 0u, 0.07986199855804443 }, Case { 0, 1, 0u, 0.6782858967781067 },
                           Case { 3, 7, 0xa9728941u, 0.3003702163696289 }, Case { 23, 1000, 0x91c35f65u, 0.6818218231201172 },
                           Case { -5, 2, 12345u, 0.6506664752960205 } })
        EXPECT_NEAR (noise::hash (c.x, c.z, c.offset), c.expected, 1e-7) << c.x << ", " << c.z;
}

TEST (Noise, ValueNoiseMeetsTheHashAtLatticePointsAndRunsSmoothlyBetween)
{
    for (int x = -3; x <= 3; ++x)
        for (int z = -3; z <= 3; ++z)
            EXPECT_FLOAT_EQ (noise::value ((float) x, (float) z, 99u), noise::hash (x, z, 99u));

    float previous = noise::value (0.0f, 0.37f, 5u);
    // The walk covers x from 0 to 4 and so crosses the cell edges at 1, 2 and 3. A full swing from
    // 0 to 1 over one cell averages 0.001 a step; the limit of 0.005 allows for a steeper middle
    // but not for a jump.
    for (int i = 1; i <= 4000; ++i)
    {
        const float v = noise::value ((float) i * 0.001f, 0.37f, 5u);
        EXPECT_GE (v, 0.0f);
        EXPECT_LT (v, 1.0f);
        EXPECT_LT (std::abs (v - previous), 0.005f) << i;   // no jumps at cell edges
        previous = v;
    }

    // Halfway between two lattice points along x, the smooth weight is one half.
    EXPECT_NEAR (noise::value (2.5f, 4.0f, 7u), 0.5f * (noise::hash (2, 4, 7u) + noise::hash (3, 4, 7u)), 1e-6f);
}

TEST (Noise, FractalNoiseStaysInRangeAndOneOctaveIsValueNoise)
{
    for (int i = 0; i < 500; ++i)
    {
        const float x = (float) i * 0.173f - 40.0f, z = (float) i * 0.051f;
        EXPECT_FLOAT_EQ (noise::fractal (x, z, 1, 11u), noise::value (x, z, 11u));
        // An octave count of 0 is taken as 1.
        EXPECT_FLOAT_EQ (noise::fractal (x, z, 0, 11u), noise::value (x, z, 11u));
        for (int octaves : { 2, 3, 5 })
        {
            const float v = noise::fractal (x, z, octaves, 11u);
            EXPECT_GE (v, 0.0f);
            EXPECT_LE (v, 1.0f);
        }
    }
    // 1.0e30 is finite but far past the 64-bit integer range of about 9.2e18, where converting a
    // float to a cell index would be undefined.
    for (float bad : { std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(), 1.0e30f })
        EXPECT_TRUE (std::isfinite (noise::fractal (bad, bad, 3, 1u)));
}

TEST (Noise, BandsJumpAsOftenAndAsFarAsTheTearingSays)
{
    for (float tear : { 0.0f, 0.5f, 1.5f })
    {
        int jumps = 0, draws = 0;
        for (int frame = 0; frame < 4000; ++frame)
            for (int band = 0; band < 24; ++band)
            {
                const float shift = noise::bandShift (band, frame, tear, 0xa9728941u, 0x91c35f65u);
                EXPECT_LE (std::abs (shift), 6.0f + 50.0f * tear);
                jumps += shift != 0.0f;
                ++draws;
            }
        // A tear of 0.5 gives an expected share of 0.02 + 0.175 = 0.195, with 0.02 allowed either
        // way over 96000 draws.
        EXPECT_NEAR ((double) jumps / draws, 0.02 + 0.35 * tear, 0.01 + 0.02 * tear) << tear;
    }

    // A band keeps its choice to jump for two frames running.
    for (int band = 0; band < 24; ++band)
        for (int frame = 0; frame < 200; frame += 2)
            EXPECT_EQ (noise::bandShift (band, frame, 0.4f, 1u, 2u) != 0.0f, noise::bandShift (band, frame + 1, 0.4f, 1u, 2u) != 0.0f);
}

TEST (Noise, TearingAndBands)
{
    // These figures fit 0.08 times the first argument plus the second, held to 0 .. 1.5: 0.028 +
    // 0.5 = 0.528, while 0.08 + 4 is cut to 1.5.
    EXPECT_FLOAT_EQ (noise::tearing (0.35f, 0.0f), 0.028f);
    EXPECT_FLOAT_EQ (noise::tearing (0.35f, 0.5f), 0.528f);
    EXPECT_FLOAT_EQ (noise::tearing (1.0f, 4.0f), 1.5f);
    EXPECT_FLOAT_EQ (noise::tearing (0.0f, -1.0f), 0.0f);
    EXPECT_FLOAT_EQ (noise::tearing (std::numeric_limits<float>::quiet_NaN(), 0.0f), 0.0f);

    struct Case
    {
        float y, top, height;
        int band;
    };
    // A band is 100 / 24 = 4.17 high: y 6.0 lies 4.0 below the top, in band 0, and 6.2 lies 4.2
    // below, in band 1. The zero height acts as 1, so 0.5 * 24 gives band 12.
    for (const auto& c : { Case { 2.0f, 2.0f, 100.0f, 0 }, Case { 6.0f, 2.0f, 100.0f, 0 }, Case { 6.2f, 2.0f, 100.0f, 1 },
                           Case { 101.9f, 2.0f, 100.0f, 23 }, Case { 500.0f, 2.0f, 100.0f, 23 }, Case { -50.0f, 2.0f, 100.0f, 0 },
                           Case { 2.5f, 2.0f, 0.0f, 12 }, Case { std::numeric_limits<float>::quiet_NaN(), 2.0f, 100.0f, 0 } })
        EXPECT_EQ (noise::bandOf (c.y, c.top, c.height, 24), c.band) << c.y << " " << c.height;
}
} // namespace
