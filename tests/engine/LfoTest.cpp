/*
 * Pins down the LFO's pure functions: hash01 supplies random levels, lfoValue turns a wave, a
 * phase counted in cycles and a seed into a level from -1 to 1, and getLfoRateBeats turns a rate
 * index into beats. The checks build on one another: fixed numbers hold the hash, the hash is the
 * reference for RANDOM, and RANDOM is the reference for DRIFT. A break in the hash therefore shows
 * first in the Hash01 test.
 */
#include "engine/Hash01.h"
#include "engine/Lfo.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace vuro::torvella;

namespace
{
constexpr double pi = 3.14159265358979323846;

// Values worked out by hand from an independent implementation of the hash.
TEST (Hash01, KnownValuesAndRange)
{
    EXPECT_EQ (hash01 (0, 0), 0.0f);
    EXPECT_FLOAT_EQ (hash01 (1, 32), 0.0731499195098877f);
    EXPECT_FLOAT_EQ (hash01 (7, 102), 0.3185145854949951f);
    EXPECT_FLOAT_EQ (hash01 (123456789, 212), 0.27120262384414673f);
    // All 64 bits set is also what cycle -1 becomes once cast to unsigned, so negative cycles
    // reach this end of the range.
    EXPECT_FLOAT_EQ (hash01 (~0ull, 7919), 0.5909188985824585f);

    double sum = 0.0;
    int low = 0;
    for (std::uint64_t n = 0; n < 20000; ++n)
    {
        const float h = hash01 (n, 33);
        ASSERT_GE (h, 0.0f);
        ASSERT_LT (h, 1.0f);
        sum += h;
        low += h < 0.5f ? 1 : 0;
    }
    // The mean of 20000 even draws strays by about 0.002, and the count below one half by about
    // 71, so both tolerances leave over four times that.
    EXPECT_NEAR (sum / 20000.0, 0.5, 0.01);
    EXPECT_NEAR (low, 10000, 300);
}

struct WaveCase
{
    int wave;
    // Only the fraction counts: 2.25 reads as 0.25, and -0.25 as 0.75.
    double phase;
    float value;
};

TEST (LfoValue, ShapesAtKnownPhases)
{
    // SAW falls as 1 - 2p, giving 0.5 at a quarter cycle, and RAMP rises as 2p - 1. SQUARE is
    // already low at exactly 0.5.
    const WaveCase cases[] = {
        { lfoSine, 2.25, 1.0f },      { lfoTriangle, 2.25, 1.0f },  { lfoSquare, 2.25, 1.0f },
        { lfoSaw, 2.25, 0.5f },       { lfoRamp, 2.25, -0.5f },
        { lfoSine, 0.0, 0.0f },       { lfoSine, 0.75, -1.0f },     { lfoSine, -0.25, -1.0f },
        { lfoTriangle, 0.0, 0.0f },   { lfoTriangle, 0.125, 0.5f }, { lfoTriangle, 0.5, 0.0f },
        { lfoTriangle, 0.75, -1.0f }, { lfoTriangle, 0.875, -0.5f },
        { lfoSquare, 0.0, 1.0f },     { lfoSquare, 0.4999, 1.0f },  { lfoSquare, 0.5, -1.0f },
        { lfoSquare, -0.25, -1.0f },
        { lfoSaw, 0.0, 1.0f },        { lfoSaw, 0.5, 0.0f },        { lfoSaw, 0.75, -0.5f },
        { lfoRamp, 0.0, -1.0f },      { lfoRamp, 0.5, 0.0f },       { lfoRamp, 7.75, 0.5f },
        { -3, 0.25, 1.0f },           // below the list: SINE
    };

    for (const auto& c : cases)
        EXPECT_NEAR (lfoValue (c.wave, c.phase, 7919), c.value, 1.0e-5f) << "wave " << c.wave << " at " << c.phase;
}

TEST (LfoValue, RandomHoldsACycleAndJumpsBetweenCycles)
{
    for (int seed : { 7919, 15838, 23757, 31676 })
    {
        // Negative cycles catch truncation towards zero: phase -3.9 belongs to cycle -4, not -3.
        for (int cycle = -4; cycle < 40; ++cycle)
        {
            const float level = lfoValue (lfoRandom, (double) cycle, seed);
            // Maps the hash from 0..1 to -1..1, so 0.75 becomes a level of 0.5.
            EXPECT_FLOAT_EQ (level, 2.0f * hash01 ((std::uint64_t) (std::int64_t) cycle, (std::uint64_t) seed) - 1.0f);
            for (double p : { 0.1, 0.5, 0.999 })
                EXPECT_EQ (lfoValue (lfoRandom, cycle + p, seed), level);
        }
    }

    // Different seeds give different levels; the same seed the same ones in every call.
    int differ = 0;
    for (int cycle = 0; cycle < 32; ++cycle)
        differ += lfoValue (lfoRandom, cycle, 7919) != lfoValue (lfoRandom, cycle, 15838) ? 1 : 0;
    EXPECT_GE (differ, 30);

    // Levels spread over the whole range.
    float lo = 1.0f, hi = -1.0f;
    for (int cycle = 0; cycle < 200; ++cycle)
    {
        lo = std::min (lo, lfoValue (lfoRandom, cycle, 7919));
        hi = std::max (hi, lfoValue (lfoRandom, cycle, 7919));
    }
    EXPECT_LT (lo, -0.9f);
    EXPECT_GT (hi, 0.9f);
}

TEST (LfoValue, DriftGlidesFromLevelToLevelWithoutSteps)
{
    const int seed = 23757;
    for (int cycle = 0; cycle < 30; ++cycle)
    {
        // Starts on this cycle's RANDOM level, heads for the next one's and arrives at the edge.
        EXPECT_FLOAT_EQ (lfoValue (lfoDrift, cycle, seed), lfoValue (lfoRandom, cycle, seed));
        // Stops a billionth of a cycle short, since the edge itself already belongs to the next
        // cycle.
        const float end = lfoValue (lfoDrift, cycle + 1.0 - 1.0e-9, seed);
        EXPECT_NEAR (end, lfoValue (lfoRandom, cycle + 1, seed), 1.0e-5f);

        const float a = lfoValue (lfoRandom, cycle, seed), b = lfoValue (lfoRandom, cycle + 1, seed);
        // The glide is symmetric, so halfway it stands at the mean: levels -0.4 and 0.8 would give
        // 0.2.
        EXPECT_NEAR (lfoValue (lfoDrift, cycle + 0.5, seed), 0.5f * (a + b), 1.0e-5f);
    }

    // Fine steps across many cycle edges: the largest jump is that of a smooth curve.
    float previous = lfoValue (lfoDrift, 0.0, seed);
    double largest = 0.0;
    for (int i = 1; i <= 20000; ++i)
    {
        const float v = lfoValue (lfoDrift, i * 0.001, seed);
        largest = std::max (largest, (double) std::abs (v - previous));
        ASSERT_LE (std::abs (v), 1.0f);
        previous = v;
    }
    // Two levels differ by at most 2, so the slope is at most π per cycle, or 0.00314 per step;
    // the rest is room for float rounding.
    EXPECT_LT (largest, 2.0 * pi / 2.0 * 0.001 + 1.0e-4);   // at most (b − a) π / 2 per cycle
}

TEST (LfoValue, OutOfRangeInputs)
{
    // An index past the list is taken as its last wave, DRIFT.
    EXPECT_EQ (lfoValue (99, 0.25, 1), lfoValue (lfoDrift, 0.25, 1));
    for (int wave = 0; wave <= lfoDrift; ++wave)
    {
        const float nanValue = lfoValue (wave, std::numeric_limits<double>::quiet_NaN(), 11);
        // NaN, infinity and phases too large to hold a fraction all read as phase 0. Since NaN
        // never equals itself, this also proves the result is a number.
        EXPECT_EQ (nanValue, lfoValue (wave, 0.0, 11));
        EXPECT_EQ (lfoValue (wave, std::numeric_limits<double>::infinity(), 11), nanValue);
        EXPECT_EQ (lfoValue (wave, 1.0e300, 11), nanValue);

        // A phase a hair below a whole cycle stays inside the cycle.
        const float v = lfoValue (wave, 3.0 - 1.0e-12, 11);
        EXPECT_TRUE (std::isfinite (v));
        EXPECT_LE (std::abs (v), 1.0f);
    }
    // SQUARE would give 1 here had the phase been rounded up to the next cycle.
    EXPECT_EQ (lfoValue (lfoSquare, 3.0 - 1.0e-12, 11), -1.0f);
}

TEST (LfoRate, BeatsOfEveryRate)
{
    const double fourFour[] = { 0.125, 0.25, 1.0 / 3.0, 0.5, 2.0 / 3.0, 1.0, 2.0, 4.0, 8.0, 16.0, 32.0, 64.0 };
    for (int rate = 0; rate < 12; ++rate)
        EXPECT_DOUBLE_EQ (getLfoRateBeats (rate, 4), fourFour[rate]) << rate;

    // From index 7 on, rates are whole bars of 1, 2, 4, 8 and 16, so they scale with the beats per
    // bar: 16 bars of 3 make 48.
    EXPECT_DOUBLE_EQ (getLfoRateBeats (11, 3), 48.0);
    EXPECT_DOUBLE_EQ (getLfoRateBeats (7, 7), 7.0);
    // Indices outside 0..11 are clamped to the nearest end.
    EXPECT_DOUBLE_EQ (getLfoRateBeats (-5, 4), 0.125);
    EXPECT_DOUBLE_EQ (getLfoRateBeats (20, 4), 64.0);
    EXPECT_DOUBLE_EQ (getLfoRateBeats (5, 0), 1.0);
    EXPECT_DOUBLE_EQ (getLfoRateBeats (8, 0), 2.0);   // a bar is at least one beat
    static_assert (getLfoRateBeats (9, 4) == 16.0);
}
} // namespace
