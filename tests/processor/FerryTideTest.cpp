/*
 * Pins down the ferry's motion maths with tables of inputs and expected results. blockBeats turns
 * a block of samples into beats, advanceTide turns those beats or the song position into a phase
 * counted in cycles, and routeTide and padTide turn a fraction of a cycle into a place on a line
 * of shores or on a square pad. The moveByHand overloads go another way, stepping from the present
 * place towards a target at a pace set by the crossing length. The earlier phase or place is
 * passed in as an argument each time, so the cases don't depend on one another.
 */
#include "processor/Ferry.h"
#include "processor/Tide.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace
{
using vuro::balunda::Puck;
namespace balunda = vuro::balunda;

// Both lengths are looked up by a setting index from 0 to 8. The cycle doubles at each index,
// while the crossing starts at 0 beats, which means a jump, then 0.25, and doubles only from 1
// beat on.
TEST (FerryTide, CycleAndCrossingLengthsInBeats)
{
    const double cycles[] = { 1, 2, 4, 8, 16, 32, 64, 128, 256 };
    const double crossings[] = { 0, 0.25, 1, 2, 4, 8, 16, 32, 64 };
    for (int i = 0; i < 9; ++i)
    {
        EXPECT_EQ (balunda::tideCycleBeats (i), cycles[i]);
        EXPECT_EQ (balunda::crossingBeats (i), crossings[i]);
    }

    // An index outside 0..8 is held to the nearest end: -3 gives the shortest cycle and 40 the
    // longest.
    EXPECT_EQ (balunda::tideCycleBeats (-3), 1.0);
    EXPECT_EQ (balunda::tideCycleBeats (40), 256.0);
    EXPECT_EQ (balunda::crossingBeats (-1), 0.0);
    EXPECT_EQ (balunda::crossingBeats (9), 64.0);
}

// Samples over rate gives seconds, and seconds times BPM / 60 gives beats: 44100 samples at 44100
// Hz last one second, which at 60 BPM is one beat. A tempo of zero, below zero or NaN counts as
// 120, whereas a low but positive one such as 10 is raised to 20.
TEST (FerryTide, BeatsOfABlock)
{
    struct Case
    {
        int samples;
        double rate;
        double bpm;
        double beats;
    };
    const Case cases[] = {
        { 48000, 48000.0, 120.0, 2.0 },
        { 44100, 44100.0, 60.0, 1.0 },
        { 512, 48000.0, 0.0, 512.0 / 48000.0 * 2.0 },             // no tempo: 120
        { 512, 48000.0, -5.0, 512.0 / 48000.0 * 2.0 },
        { 48000, 48000.0, 10.0, 20.0 / 60.0 },                      // at least 20 BPM
        { 48000, 48000.0, 5000.0, 999.0 / 60.0 },                   // at most 999
        { 48000, 0.0, 120.0, 0.0 },                                 // no sample rate: no motion
        { 48000, -44100.0, 120.0, 0.0 },
        { 0, 48000.0, 120.0, 0.0 },
        { 512, 48000.0, std::numeric_limits<double>::quiet_NaN(), 512.0 / 48000.0 * 2.0 },
    };

    for (const auto& c : cases)
        EXPECT_NEAR (balunda::blockBeats (c.samples, c.rate, c.bpm), c.beats, 1e-12) << c.samples << " at " << c.rate << ", " << c.bpm;
}

// The arguments are the last phase, the block's beats, the cycle in beats, whether the song leads,
// and the song position in beats. Locked, the first two have no effect; free, the song position
// has none.
TEST (FerryTide, PhaseFollowsTheSongOrRunsFree)
{
    // Locked: the song position over the cycle, whatever came before.
    EXPECT_DOUBLE_EQ (balunda::advanceTide (0.7, 0.5, 16.0, true, 0.0), 0.0);
    // A locked phase keeps its whole cycles and its sign: 24 beats over a cycle of 16 give 1.5,
    // and -2 over 4 give -0.5. It is not wrapped to 0..1 as the free phase is.
    EXPECT_DOUBLE_EQ (balunda::advanceTide (0.7, 0.5, 16.0, true, 24.0), 1.5);
    EXPECT_DOUBLE_EQ (balunda::advanceTide (0.0, 0.0, 4.0, true, -2.0), -0.5);
    EXPECT_DOUBLE_EQ (balunda::advanceTide (0.0, 0.0, 0.0, true, 1.0), 4.0);   // a cycle counts a quarter beat at least
    EXPECT_DOUBLE_EQ (balunda::advanceTide (0.3, 0.0, 4.0, true, std::numeric_limits<double>::infinity()), 0.0);

    // Free: runs on from its last value by the block's beats.
    EXPECT_DOUBLE_EQ (balunda::advanceTide (0.25, 1.0, 4.0, false, 100.0), 0.5);
    // 0.9 + 0.5 / 2 = 1.15, which wraps to 0.15.
    EXPECT_NEAR (balunda::advanceTide (0.9, 0.5, 2.0, false, 0.0), 0.15, 1e-12);
    // Each free phase is built on the last one, so a NaN let through here would stay for good. The
    // phase restarts at 0, without even this block's quarter cycle.
    EXPECT_DOUBLE_EQ (balunda::advanceTide (std::numeric_limits<double>::quiet_NaN(), 1.0, 4.0, false, 0.0), 0.0);
}

// Positions run from 0 at the first shore to 1 at the last, with shore k at k / (shores - 1). SINE
// and HOLD reach the far end at f 0.5 and come back, while RAMP and STEP go one way through the
// whole cycle.
TEST (FerryTide, RoutePositionByShape)
{
    struct Case
    {
        int shape;
        int shores;
        double f;
        float pos;
    };
    // STEP takes floor (f * shores) as the shore: with 4 shores, f 0.74 gives 2.96, so shore 2 at
    // 2/3. HOLD out and back over 3 shores has four legs, so f 0.2 is 0.8 of the first. The way
    // back mirrors the way out: f 0.8 folds to 0.2, so a returning leg glides first and rests
    // afterwards.
    const Case cases[] = {
        { balunda::sine, 2, 0.0, 0.0f },
        { balunda::sine, 5, 0.25, 0.5f },
        { balunda::sine, 5, 0.5, 1.0f },
        { balunda::sine, 5, 0.75, 0.5f },
        { 7, 3, 0.5, 1.0f },                  // an unknown shape moves as SINE
        { -1, 3, 0.25, 0.5f },
        { balunda::ramp, 4, 0.0, 0.0f },
        { balunda::ramp, 4, 0.3, 0.3f },
        { balunda::ramp, 4, 0.999, 0.999f },
        { balunda::step, 4, 0.0, 0.0f },
        { balunda::step, 4, 0.24, 0.0f },
        { balunda::step, 4, 0.25, 1.0f / 3.0f },
        { balunda::step, 4, 0.74, 2.0f / 3.0f },
        { balunda::step, 4, 0.75, 1.0f },     // the last shore holds its quarter too
        { balunda::step, 4, 0.9999, 1.0f },
        { balunda::step, 2, 0.49, 0.0f },
        { balunda::step, 2, 0.5, 1.0f },
        { balunda::hold, 3, 0.0, 0.0f },
        { balunda::hold, 3, 0.1, 0.0f },      // resting on A for the first half of the leg
        { balunda::hold, 3, 0.2, 0.324f },    // gliding: u 0.8, s 0.6, smoothstep 0.648, over two legs
        { balunda::hold, 3, 0.25, 0.5f },     // arrived at B
        { balunda::hold, 3, 0.3, 0.5f },      // and rests there
        { balunda::hold, 3, 0.5, 1.0f },      // the far end
        { balunda::hold, 3, 0.8, 0.324f },    // back the same way
        { balunda::hold, 8, 0.5, 1.0f },
    };

    for (const auto& c : cases)
        EXPECT_NEAR (balunda::routeTide (c.shape, c.f, c.shores), c.pos, 1e-5f) << "shape " << c.shape << ", " << c.shores << " shores, f " << c.f;
}

TEST (FerryTide, StepGivesEachShoreAnEqualShareOfTheCycle)
{
    for (int shores = 2; shores <= 8; ++shores)
    {
        // Eight slots are enough for the largest shore count tried, and they start at zero again
        // for each count.
        std::array<int, 8> held {};
        constexpr int samples = 8000;
        for (int i = 0; i < samples; ++i)
        {
            // Sampling at the middle of each slice keeps f off the exact edges between shores,
            // where rounding could tip a sample either way.
            const float pos = balunda::routeTide (balunda::step, (i + 0.5) / samples, shores);
            // Undoes the k / (shores - 1) scaling to get the shore's number back. The assertion
            // that follows proves STEP stands on a shore and not between two.
            const int shore = (int) std::lround (pos * (float) (shores - 1));
            ASSERT_NEAR (pos * (float) (shores - 1), (float) shore, 1e-5f);
            ++held[(size_t) shore];
        }

        // 8000 does not divide by 3, 6 or 7: with 3 shores the whole-number share is 2666, but
        // some shores get 2667 samples, hence the tolerance of 1.
        for (int k = 0; k < shores; ++k)
            EXPECT_NEAR (held[(size_t) k], samples / shores, 1) << shores << " shores, shore " << k;
    }
}

TEST (FerryTide, PadOrbitsAndCornerWalks)
{
    constexpr double r = 0.3;
    // The sideways reach of the figure eight at an eighth and at three eighths of the cycle, where
    // its height is at its greatest.
    const double diagonal = r * std::sin (juce::MathConstants<double>::pi / 4.0);

    struct Case
    {
        int shape;
        Puck target;
        double f;
        Puck puck;
    };
    // A target of (0, 1) moves the circle's centre to (0.3, 0.7), so at f 0 the puck is at x 0.3 +
    // 0.3 = 0.6 and the orbit stays on the pad. HOLD splits the cycle into four legs: f 0.1875 is
    // 0.75 of the first, the middle of its gliding half.
    const Case cases[] = {
        { balunda::sine, { 0.5f, 0.5f }, 0.0, { 0.8f, 0.5f } },
        { balunda::sine, { 0.5f, 0.5f }, 0.25, { 0.5f, 0.8f } },
        { balunda::sine, { 0.5f, 0.5f }, 0.5, { 0.2f, 0.5f } },
        { balunda::sine, { 0.0f, 1.0f }, 0.0, { 0.6f, 0.7f } },     // the centre stays within 0.3..0.7
        { balunda::sine, { 1.0f, 0.0f }, 0.5, { 0.4f, 0.3f } },
        { 9, { 0.5f, 0.5f }, 0.75, { 0.5f, 0.2f } },                // unknown shapes circle
        { balunda::ramp, { 0.5f, 0.5f }, 0.0, { 0.5f, 0.5f } },
        { balunda::ramp, { 0.5f, 0.5f }, 0.125, { (float) (0.5 + diagonal), 0.68f } },
        { balunda::ramp, { 0.5f, 0.5f }, 0.25, { 0.8f, 0.5f } },
        { balunda::ramp, { 0.5f, 0.5f }, 0.375, { (float) (0.5 + diagonal), 0.32f } },
        { balunda::ramp, { 0.5f, 0.5f }, 0.75, { 0.2f, 0.5f } },
        { balunda::step, { 0.5f, 0.5f }, 0.1, { 0.0f, 0.0f } },     // A, B, D, C: around the square
        { balunda::step, { 0.5f, 0.5f }, 0.3, { 1.0f, 0.0f } },
        { balunda::step, { 0.5f, 0.5f }, 0.6, { 1.0f, 1.0f } },
        { balunda::step, { 0.9f, 0.1f }, 0.9, { 0.0f, 1.0f } },     // the target plays no part
        { balunda::hold, { 0.5f, 0.5f }, 0.1, { 0.0f, 0.0f } },     // resting on A
        { balunda::hold, { 0.5f, 0.5f }, 0.1875, { 0.5f, 0.0f } },  // half way through the glide to B
        { balunda::hold, { 0.5f, 0.5f }, 0.3, { 1.0f, 0.0f } },
        { balunda::hold, { 0.5f, 0.5f }, 0.4375, { 1.0f, 0.5f } },
        { balunda::hold, { 0.5f, 0.5f }, 0.9375, { 0.0f, 0.5f } },  // from C back towards A
        { balunda::hold, { 0.5f, 0.5f }, 0.99999, { 0.0f, 0.0f } },
    };

    for (const auto& c : cases)
    {
        const auto p = balunda::padTide (c.shape, c.f, c.target);
        const auto where = ::testing::Message() << "shape " << c.shape << ", f " << c.f;
        EXPECT_NEAR (p.x, c.puck.x, 1e-4f) << where;
        EXPECT_NEAR (p.y, c.puck.y, 1e-4f) << where;
    }
}

// The furthest move is beats / crossing beats * one leg, a leg being 1 / (shores - 1). With 5
// shores and a crossing of 4 beats, four beats move 0.25, so 1.0 falls to 0.75, while a target
// only 0.1 away is simply reached.
TEST (FerryHand, PositionMovesOneLegPerCrossingTime)
{
    struct Case
    {
        float pos;
        float target;
        double beats;
        int crossing;
        int shores;
        float after;
    };
    // The CUT rows jump even in a block of 0 beats: a crossing of no length can't be divided by
    // and doesn't wait for time to pass.
    const Case cases[] = {
        { 0.0f, 1.0f, 0.01, 0, 2, 1.0f },       // CUT: at once
        { 0.8f, 0.1f, 0.0, 0, 8, 0.1f },
        { 0.0f, 1.0f, 2.0, 4, 2, 0.5f },        // 1 BAR: half the leg in two beats
        { 0.0f, 1.0f, 4.0, 4, 2, 1.0f },
        { 0.0f, 1.0f, 9.0, 4, 2, 1.0f },        // never past the target
        { 0.0f, 1.0f, 4.0, 4, 3, 0.5f },        // one leg of two
        { 1.0f, 0.0f, 4.0, 4, 5, 0.75f },       // and downwards
        { 0.5f, 0.4f, 4.0, 4, 5, 0.4f },
        { 0.0f, 1.0f, 0.25, 1, 2, 1.0f },       // 1/16
        { 0.0f, 1.0f, 32.0, 8, 2, 0.5f },       // 16 BARS
        { 0.3f, 1.5f, 0.0, 0, 2, 1.0f },        // the target is held to 0..1
        { 0.3f, 0.9f, -1.0, 4, 2, 0.3f },       // no motion backwards in time
    };

    for (const auto& c : cases)
        EXPECT_NEAR (balunda::moveByHand (c.pos, c.target, c.beats, c.crossing, c.shores), c.after, 1e-6f)
            << c.pos << " to " << c.target << " over " << c.beats << " beats, crossing " << c.crossing << ", " << c.shores << " shores";
}

// The distance is measured along the straight line to the target and not per axis, so a diagonal,
// being longer, takes longer: 4 * sqrt (2), about 5.66 beats where a side takes 4.
TEST (FerryHand, PuckMovesAlongTheLineOneSidePerCrossingTime)
{
    // Each axis's share of half a side's length travelled on the diagonal, about 0.354.
    const float half = (float) (0.5 / std::sqrt (2.0));

    struct Case
    {
        Puck puck;
        Puck target;
        double beats;
        int crossing;
        Puck after;
    };
    // With puck and target in one place the line has no length and so no direction, and the puck
    // must stay put rather than turn into NaN. The last row holds a target outside the pad to its
    // nearest corner, (0, 1).
    const Case cases[] = {
        { { 0.0f, 0.0f }, { 1.0f, 1.0f }, 0.0, 0, { 1.0f, 1.0f } },     // CUT
        { { 0.0f, 0.0f }, { 1.0f, 0.0f }, 2.0, 4, { 0.5f, 0.0f } },     // half a side in half a bar
        { { 0.0f, 0.0f }, { 1.0f, 0.0f }, 4.0, 4, { 1.0f, 0.0f } },
        { { 0.0f, 0.0f }, { 1.0f, 1.0f }, 2.0, 4, { half, half } },     // the diagonal at the same speed
        { { 0.0f, 0.0f }, { 1.0f, 1.0f }, 4.0 * std::sqrt (2.0), 4, { 1.0f, 1.0f } },
        { { 0.5f, 0.5f }, { 0.5f, 0.5f }, 1.0, 4, { 0.5f, 0.5f } },     // already there
        { { 0.2f, 0.2f }, { -1.0f, 3.0f }, 0.0, 0, { 0.0f, 1.0f } },
    };

    for (const auto& c : cases)
    {
        const auto p = balunda::moveByHand (c.puck, c.target, c.beats, c.crossing);
        const auto where = ::testing::Message() << c.beats << " beats, crossing " << c.crossing;
        EXPECT_NEAR (p.x, c.after.x, 1e-6f) << where;
        EXPECT_NEAR (p.y, c.after.y, 1e-6f) << where;
    }
}
} // namespace
