#include "dsp/SignalGuards.h"
#include "engine/Engine.h"
#include "engine/Hash01.h"
#include "params/Destinations.h"
#include "params/MainRows.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <set>
#include <vector>

using namespace vuro::torvella;
using vuro::sameBits;

namespace
{
enum : int
{
    forward = 0,
    backward = 1,
    pendulum = 2,
    randomDir = 3,
    drunk = 4
};

enum : int
{
    on = 0,
    rest = 1,
    slide = 2,
    x2 = 3,
    x3 = 4,
    x4 = 5,
    maybe = 6,
    tie = 7
};

constexpr int rate16th = 4;   // "1/16"

struct DirectionCase
{
    int direction;
    int length;
    std::vector<int> positions;   // for counters 0, 1, 2, ...
};

TEST (LanePosition, EveryDirection)
{
    const DirectionCase cases[] = {
        { forward, 4, { 0, 1, 2, 3, 0, 1, 2, 3, 0, 1 } },
        { backward, 4, { 3, 2, 1, 0, 3, 2, 1, 0, 3, 2 } },
        { pendulum, 4, { 0, 1, 2, 3, 2, 1, 0, 1, 2, 3, 2, 1, 0 } },
        { pendulum, 3, { 0, 1, 2, 1, 0, 1, 2, 1, 0 } },
        { pendulum, 2, { 0, 1, 0, 1, 0, 1 } },
        { forward, 40, { 0, 1, 2 } },   // at most 32 steps: see below
        { forward, 1, { 0, 0, 0, 0 } },
        { backward, 1, { 0, 0, 0, 0 } },
        { pendulum, 1, { 0, 0, 0, 0 } },
        { randomDir, 1, { 0, 0, 0, 0 } },
        { drunk, 1, { 0, 0, 0, 0 } },
        { forward, 0, { 0, 0, 0 } },
        { backward, -3, { 0, 0, 0 } },
        { -2, 4, { 0, 1, 2, 3, 0 } },   // below the list: FORWARD
    };

    for (const auto& c : cases)
        for (size_t counter = 0; counter < c.positions.size(); ++counter)
            EXPECT_EQ (Engine::lanePosition (c.direction, (std::int64_t) counter, c.length, 0), c.positions[counter])
                << "direction " << c.direction << ", length " << c.length << ", counter " << counter;

    EXPECT_EQ (Engine::lanePosition (forward, 33, 40, 0), 1);
    EXPECT_EQ (Engine::lanePosition (backward, 0, 40, 0), 31);

    // A counter before the song's start plays as counter 0.
    EXPECT_EQ (Engine::lanePosition (forward, -5, 4, 0), 0);
    EXPECT_EQ (Engine::lanePosition (backward, -5, 4, 0), 3);
    EXPECT_EQ (Engine::lanePosition (randomDir, -9, 8, 2), Engine::lanePosition (randomDir, 0, 8, 2));

    // Above the list: DRUNK.
    for (std::int64_t counter = 0; counter < 100; counter += 7)
        EXPECT_EQ (Engine::lanePosition (12, counter, 8, 1), Engine::lanePosition (drunk, counter, 8, 1));
}

TEST (LanePosition, RandomIsRepeatableAndDiffersBetweenLanes)
{
    for (int length : { 2, 5, 16, 32 })
    {
        std::set<int> seen;
        int differ = 0;
        for (std::int64_t counter = 0; counter < 400; ++counter)
        {
            const int p = Engine::lanePosition (randomDir, counter, length, 0);
            ASSERT_GE (p, 0);
            ASSERT_LT (p, length);
            EXPECT_EQ (p, Engine::lanePosition (randomDir, counter, length, 0));
            EXPECT_EQ (p, std::min ((int) ((float) length * hash01 ((std::uint64_t) counter, 102)), length - 1));
            seen.insert (p);
            differ += p != Engine::lanePosition (randomDir, counter, length, 3) ? 1 : 0;
        }
        EXPECT_EQ ((int) seen.size(), length);   // every step comes up
        EXPECT_GT (differ, 400 / 4);
    }
}

TEST (LanePosition, DrunkWalksOneStepThenSlides)
{
    for (int lane = 0; lane < 4; ++lane)
    {
        const int length = 8;
        int previous = Engine::lanePosition (drunk, 0, length, lane);
        EXPECT_EQ (previous, 0);   // an empty walk
        std::vector<int> walk { previous };
        for (std::int64_t counter = 1; counter < 300; ++counter)
        {
            const int p = Engine::lanePosition (drunk, counter, length, lane);
            ASSERT_GE (p, 0);
            ASSERT_LT (p, length);
            // One place up or down per step while the window fills; then one flip comes in and
            // one drops out, so the walk moves two places or stays.
            if (counter <= 64)
                EXPECT_EQ (std::abs (p - previous), 1) << counter;
            else
                EXPECT_TRUE (p == previous || std::abs (p - previous) == 2) << counter;
            previous = p;
            walk.push_back (p);
        }

        // Only the counter decides: the same song position lands on the same step.
        for (std::int64_t counter = 299; counter >= 0; counter -= 13)
            EXPECT_EQ (Engine::lanePosition (drunk, counter, length, lane), walk[(size_t) counter]);

        int differ = 0;
        for (std::int64_t counter = 0; counter < 300; ++counter)
            differ += walk[(size_t) counter] != Engine::lanePosition (drunk, counter, length, (lane + 1) % 4) ? 1 : 0;
        EXPECT_GT (differ, 50);
    }
}

//==============================================================================
// The lanes as `process` runs them: one run per slice at the song position of the slice.
struct LaneRig
{
    std::unique_ptr<Engine> engine = std::make_unique<Engine>();
    ParamSet values {};
    int strikes = 0;   // runs in which the held voice was struck

    LaneRig()
    {
        for (int n = 0; n < 4; ++n)
        {
            values[row::laneLength (n)] = 16.0f;
            values[row::laneRate (n)] = rate16th;
        }
        values[row::seqOn] = 1.0f;
        values[row::trig] = 1.0f;   // LANE 1, so only lane 1 strikes the held voice
        engine->params = &values;

        auto& v = engine->voices[0];
        v.active = v.gate = true;
    }

    void step (int n, int k, float value, int act)
    {
        values[(size_t) row::stepValue (n, k)] = value;
        values[(size_t) row::stepAct (n, k)] = (float) act;
    }

    void run (double beat, int beatsPerBar = 4)
    {
        auto& v = engine->voices[0];
        v.env1Stage = Engine::sustainStage;
        engine->runLanes (values, Engine::readLaneSettings (values, beatsPerBar), beat);
        strikes += v.env1Stage == Engine::attack ? 1 : 0;
    }

    const Engine::Lane& operator[] (int n) const { return engine->lanes[(size_t) n]; }
};

struct SwingCase
{
    int rate;
    float swing;
    int beatsPerBar;
    std::vector<double> starts;   // beats at which steps 1, 2, 3 ... begin
};

// Steps begin where the note value and SWING put them: the first step of each pair is
// stretched to (1 + SWING) cycles, the second shrunk to (1 − SWING).
TEST (Lanes, StepsFollowRateAndSwing)
{
    const SwingCase cases[] = {
        { rate16th, 0.0f, 4, { 0.25, 0.5, 0.75, 1.0, 1.25 } },
        { rate16th, 0.5f, 4, { 0.375, 0.5, 0.875, 1.0, 1.375 } },
        { rate16th, 0.75f, 4, { 0.4375, 0.5, 0.9375, 1.0 } },
        { 7, 0.0f, 4, { 0.5, 1.0, 1.5 } },                       // 1/8
        { 6, 0.0f, 4, { 1.0 / 3.0, 2.0 / 3.0, 1.0 } },           // 1/8T
        { 12, 0.0f, 3, { 3.0, 6.0 } },                           // 1 BAR of 3
        { 12, 0.0f, 0, { 1.0, 2.0 } },                           // a bar is at least a beat
        { 1, 0.0f, 4, { 1.0 / 12.0, 2.0 / 12.0, 3.0 / 12.0 } },  // 1/32T
    };

    constexpr double grid = 1.0 / 960.0;
    for (const auto& c : cases)
    {
        LaneRig rig;
        rig.values[row::laneRate (0)] = (float) c.rate;
        rig.values[row::swing] = c.swing;
        rig.values[row::laneLength (0)] = 32.0f;

        std::vector<double> starts;
        std::int64_t counter = Engine::noCounter;
        for (int i = 0; i <= 960 * 7 && starts.size() < c.starts.size(); ++i)
        {
            rig.run (i * grid, c.beatsPerBar);
            if (rig[0].lastCounter != counter && i > 0)
                starts.push_back (i * grid);
            counter = rig[0].lastCounter;
        }

        ASSERT_EQ (starts.size(), c.starts.size()) << "rate " << c.rate;
        for (size_t k = 0; k < starts.size(); ++k)
        {
            EXPECT_NEAR (starts[k], c.starts[k], grid * 1.01) << "rate " << c.rate << " swing " << c.swing << " step " << k + 1;
            EXPECT_EQ (rig[0].pos, (int) starts.size()) << "forward, one step per counter";
        }
    }
}

// One pass of a pattern holding every act, on a PITCH lane (so the output is not smoothed)
// with a held voice that every strike hits again. Each step is run at 64 points.
TEST (Lanes, ActsPlayTheirSteps)
{
    LaneRig rig;
    rig.values[row::laneLength (0)] = 8.0f;
    rig.values[row::laneDest (0)] = (float) findDest ("PITCH");
    rig.values[row::laneChance (0)] = 1.0f;   // MAYBE always plays

    struct Step
    {
        float value;
        int act;
        int strikes;
        float outAtStart, outAtMiddle;
    };
    const Step pattern[] = {
        { 0.2f, on, 1, 0.2f, 0.2f },
        { 0.9f, rest, 0, 0.2f, 0.2f },     // keeps the previous value
        { 0.0f, slide, 1, 0.0f, 0.5f },    // glides to the next step's 1.0 across the step
        { 1.0f, x3, 3, 1.0f, 1.0f },
        { 0.5f, tie, 0, 0.5f, 0.5f },      // new value, no strike
        { 0.7f, maybe, 1, 0.7f, 0.7f },
        { 0.3f, x2, 2, 0.3f, 0.3f },
        { 0.8f, x4, 4, 0.8f, 0.8f },
    };
    for (int k = 0; k < 8; ++k)
        rig.step (0, k, pattern[k].value, pattern[k].act);

    for (int k = 0; k < 8; ++k)
    {
        rig.strikes = 0;
        for (int j = 0; j < 64; ++j)
        {
            rig.run (0.25 * k + 0.25 * j / 64.0);
            if (j == 0)
            {
                EXPECT_FLOAT_EQ (rig[0].out, pattern[k].outAtStart) << "step " << k;
                EXPECT_FLOAT_EQ (rig[0].smooth, rig[0].out);
                EXPECT_FLOAT_EQ (rig[0].flash, pattern[k].strikes > 0 ? 0.82f : rig[0].flash);
            }
            if (j == 32)
            {
                    EXPECT_NEAR (rig[0].out, pattern[k].outAtMiddle, 1.0e-6f) << "step " << k;
            }
        }
        EXPECT_EQ (rig.strikes, pattern[k].strikes) << "step " << k;
    }
}

TEST (Lanes, RepeatedStrikesAreEvenlySpaced)
{
    LaneRig rig;
    rig.values[row::laneLength (0)] = 1.0f;
    rig.step (0, 0, 0.5f, x4);

    std::vector<int> at;
    for (int j = 0; j < 256; ++j)
    {
        const int before = rig.strikes;
        rig.run (0.25 * j / 256.0);
        if (rig.strikes > before)
            at.push_back (j);
    }
    EXPECT_EQ (at, (std::vector<int> { 0, 64, 128, 192 }));

    // Entering a x3 step late strikes at once and again for the third that has passed.
    LaneRig late;
    late.values[row::laneLength (0)] = 1.0f;
    late.step (0, 0, 0.5f, x3);
    late.run (0.25 * 0.5);
    EXPECT_EQ (late[0].strikeIndex, 1);
    late.run (0.25 * 0.7);
    EXPECT_EQ (late[0].strikeIndex, 2);
    EXPECT_EQ (late.strikes, 2);
}

TEST (Lanes, MaybeThrowsByChanceAndCounter)
{
    for (float chance : { 0.0f, 0.35f, 1.0f })
    {
        LaneRig rig;
        rig.values[row::laneDest (0)] = (float) findDest ("PITCH");
        rig.values[row::laneChance (0)] = chance;
        rig.step (0, 0, 0.25f, on);
        for (int k = 1; k < 16; ++k)
            rig.step (0, k, 0.05f * (float) k, maybe);

        // Two passes through the same song stretch (a jump back restarts): the same throws.
        std::vector<float> first, second;
        int played = 0;
        for (auto* out : { &first, &second })
        {
            for (int k = 0; k < 64; ++k)
            {
                rig.run (0.25 * k + 0.01);
                out->push_back (rig[0].out);
                const int pos = rig[0].pos;
                const bool ok = chance > hash01 ((std::uint64_t) k, 32);
                if (pos > 0 && out == &first)
                {
                    played += ok ? 1 : 0;
                    if (ok)
                    {
                            EXPECT_FLOAT_EQ (rig[0].out, 0.05f * (float) pos);
                    }
                }
            }
            rig.run (0.0);
        }
        EXPECT_EQ (first, second);

        if (chance == 0.0f)
        {
                EXPECT_EQ (played, 0);   // every MAYBE rests: the first step's value stays
        }
        if (chance == 1.0f)
        {
                EXPECT_EQ (played, 60);
        }
        if (chance == 0.35f)
        {
                EXPECT_NEAR (played, 21, 12);
        }
    }
}

TEST (Lanes, StrikeFlagsFollowSeqAndTrig)
{
    struct Case
    {
        float seq;
        int trig;
        int lane;
        bool strikesVoices;
    };
    const Case cases[] = {
        { 1.0f, 2, 0, true }, { 1.0f, 2, 3, true },  { 1.0f, 1, 0, true },  { 1.0f, 1, 1, false },
        { 1.0f, 0, 0, false }, { 0.0f, 2, 0, false }, { 0.0f, 1, 0, false }, { 1.0f, 9, 2, true },
    };

    for (const auto& c : cases)
    {
        LaneRig rig;
        rig.values[row::seqOn] = c.seq;
        rig.values[row::trig] = (float) c.trig;
        for (int n = 0; n < 4; ++n)
            for (int k = 0; k < 16; ++k)
                rig.step (n, k, 0.5f, n == c.lane ? on : rest);

        rig.run (0.01);
        EXPECT_EQ (rig.strikes > 0, c.strikesVoices) << "SEQ " << c.seq << " TRIG " << c.trig << " lane " << c.lane;
        EXPECT_FLOAT_EQ (rig[c.lane].flash, 0.82f);   // the lane flashes whatever strikes the voices
        EXPECT_EQ (rig[c.lane].out, 0.5f);            // and moves with SEQ off too
    }

    // Only voices that sound with their key down are struck.
    LaneRig rig;
    rig.engine->voices[0].gate = false;
    rig.step (0, 0, 0.5f, on);
    rig.run (0.0);
    EXPECT_EQ (rig.strikes, 0);
}

TEST (Lanes, MutateDriftsOncePerPass)
{
    LaneRig rig;
    rig.values[row::laneMutate (0)] = 1.0f;
    rig.values[row::laneDest (0)] = (float) findDest ("PITCH");
    for (int k = 0; k < 16; ++k)
        rig.step (0, k, k % 2 == 0 ? 0.0f : 1.0f, on);

    auto offsets = [&] { return std::vector<float> (rig[0].mutation, rig[0].mutation + 32); };
    const std::vector<float> zero (32, 0.0f);

    for (int k = 0; k < 16; ++k)
    {
        rig.run (0.25 * k);
        EXPECT_EQ (offsets(), zero);
    }

    std::vector<float> previous = zero;
    for (int pass = 1; pass <= 4; ++pass)
    {
        rig.run (0.25 * 16 * pass);
        const auto now = offsets();
        EXPECT_NE (now, previous) << "pass " << pass;
        for (float x : now)
        {
            EXPECT_LE (std::abs (x), 0.5f);
        }
        // Through the pass the offsets stand, and the steps play value + offset, clamped.
        for (int k = 0; k < 16; ++k)
        {
            rig.run (0.25 * (16 * pass + k) + 0.01);
            EXPECT_EQ (offsets(), now);
            const float expected = std::clamp ((k % 2 == 0 ? 0.0f : 1.0f) + now[(size_t) k], 0.0f, 1.0f);
            EXPECT_FLOAT_EQ (rig[0].out, expected);
        }
        previous = now;
    }

    // MUTATE 0: the offsets shrink by 0.88 per pass.
    rig.values[row::laneMutate (0)] = 0.0f;
    rig.run (0.25 * 16 * 5);
    for (size_t i = 0; i < 32; ++i)
        EXPECT_FLOAT_EQ (rig[0].mutation[i], 0.88f * previous[i]);

    // The draws come from the lane's own seeded generator: a second engine drifts the same way.
    LaneRig twin;
    twin.values = rig.values;
    twin.values[row::laneMutate (0)] = 1.0f;
    for (int i = 0; i <= 16 * 4; ++i)
        twin.run (0.25 * i);
    for (size_t i = 0; i < 32; ++i)
        EXPECT_FLOAT_EQ (twin[0].mutation[i], previous[i]);
}

TEST (Lanes, PitchLanesJumpAndOthersGlide)
{
    LaneRig rig;
    rig.values[row::laneDest (0)] = (float) findDest ("CUTOFF");
    rig.values[row::laneDest (1)] = (float) findDest ("OSC 2 PITCH");
    for (int n = 0; n < 2; ++n)
    {
        rig.step (n, 0, 0.0f, on);
        rig.step (n, 1, 1.0f, on);
    }

    rig.run (0.0);
    rig.run (0.25);
    EXPECT_FLOAT_EQ (rig[1].smooth, 1.0f);
    float expected = 0.45f;
    EXPECT_FLOAT_EQ (rig[0].smooth, expected);
    for (int i = 1; i < 10; ++i)
    {
        rig.run (0.25 + 0.01 * i);
        expected += (1.0f - expected) * 0.45f;
        EXPECT_FLOAT_EQ (rig[0].smooth, expected);
    }
    EXPECT_FLOAT_EQ (rig[0].out, 1.0f);
}

// A lane that stands still within its step skips the step's work: every slice of a run over
// every act, rate and SWING, with DEST turning from a glide to a pitch and back and a step
// value changed within its step, leaves the lanes bit for bit where working every slice
// out leaves them.
TEST (Lanes, StillLanesMoveAsWorkingEverySliceOut)
{
    LaneRig still, worked;
    for (auto* rig : { &still, &worked })
    {
        auto& values = rig->values;
        const int acts[] { on, rest, slide, x2, x3, x4, maybe, tie, on, on, slide, rest, x4, tie, on, maybe };
        for (int n = 0; n < 4; ++n)
            for (int k = 0; k < 16; ++k)
                rig->step (n, k, (float) ((k * 7 + n * 3) % 11) / 10.0f, acts[(k + 5 * n) % 16]);
        values[row::laneRate (2)] = 7.0f;   // 1/8
        values[row::laneRate (3)] = 6.0f;   // 1/8T
        values[row::laneDirection (1)] = (float) pendulum;
        values[row::laneChance (3)] = 0.5f;
        values[row::swing] = 0.3f;
        values[row::trig] = 2.0f;           // every lane strikes
        values[row::laneDest (0)] = (float) findDest ("CUTOFF");
        values[row::laneDest (1)] = (float) findDest ("OSC 2 PITCH");
    }

    // DEST turns to a pitch where lane 1's glide has come to rest next to its output (a step
    // more would move it by less than the float's resolution): a jump lands on it exactly.
    const double beatsPerSlice = 16.0 / 48000.0 * 2.0;   // 120 BPM
    int stillLanes = 0, turns = 0;
    for (int i = 0; i < 6000; ++i)
    {
        const auto& first = still[0];
        const bool turn = turns == 0 ? first.still && ! sameBits (first.smooth, first.out) : i == 4000;
        if (turn)
        {
            for (auto* rig : { &still, &worked })
                rig->values[row::laneDest (0)] = (float) findDest (turns == 0 ? "OSC 1 PITCH" : "RESONANCE");
            ++turns;
        }
        if (i == 3100)
            for (auto* rig : { &still, &worked })
                rig->step (2, rig->engine->lanes[2].pos, 0.95f, on);

        for (auto& lane : worked.engine->lanes)
            lane.still = false;   // every slice worked out in full
        for (const auto& lane : still.engine->lanes)
            stillLanes += lane.still ? 1 : 0;

        still.run (beatsPerSlice * i);
        worked.run (beatsPerSlice * i);
        for (int n = 0; n < 4; ++n)
        {
            const auto& a = still[n];
            const auto& b = worked[n];
            ASSERT_TRUE (a.lastCounter == b.lastCounter && a.pos == b.pos && a.strikes == b.strikes && a.slide == b.slide
                         && sameBits (a.out, b.out) && sameBits (a.smooth, b.smooth) && sameBits (a.flash, b.flash))
                << "lane " << n + 1 << ", slice " << i << ": " << a.smooth << " / " << b.smooth << ", " << a.flash << " / "
                << b.flash;
        }
        ASSERT_EQ (still.strikes, worked.strikes) << "slice " << i;
    }
    EXPECT_EQ (turns, 2);
    EXPECT_GT (stillLanes, 4 * 6000 / 2);   // most lanes stood still most of the time
    EXPECT_GT (still.strikes, 30);
}

TEST (Lanes, BackwardJumpRestartsAndClearsOffsets)
{
    LaneRig rig;
    rig.values[row::laneMutate (0)] = 1.0f;
    for (int k = 0; k < 16; ++k)
        rig.step (0, k, 0.5f, rest);

    for (int i = 0; i <= 200; ++i)
        rig.run (0.05 * i);   // to beat 10: two passes of MUTATE
    EXPECT_NE (rig[0].mutation[3], 0.0f);
    EXPECT_EQ (rig[0].pos, 8);

    rig.strikes = 0;
    rig.step (0, 4, 0.75f, on);
    rig.run (1.0);   // back to step 5
    for (float x : rig[0].mutation)
        EXPECT_EQ (x, 0.0f);
    EXPECT_EQ (rig[0].pos, 4);
    EXPECT_EQ (rig[0].lastCounter, 4);
    EXPECT_EQ (rig[0].out, 0.75f);
    EXPECT_EQ (rig.strikes, 1);

    // Standing still (the same beat again) is no jump; a hair back is within tolerance.
    rig.run (1.0);
    rig.run (1.0 - 1.0e-7);
    EXPECT_EQ (rig.strikes, 1);
}

TEST (Lanes, BadSettingsAndPositionsAreHarmless)
{
    LaneRig rig;
    const float nan = std::nanf ("");
    for (int r = row::laneDest (0); r <= row::laneChance (0); ++r)
        rig.values[(size_t) r] = nan;
    rig.values[row::swing] = nan;
    rig.values[row::trig] = nan;
    for (int k = 0; k < 32; ++k)
        rig.step (0, k, nan, on);
    rig.values[row::stepAct (0, 0)] = nan;

    for (int i = 0; i < 100; ++i)
        rig.run (-3.0 + 0.1 * i);
    EXPECT_TRUE (std::isfinite (rig[0].out));
    EXPECT_TRUE (std::isfinite (rig[0].smooth));
    EXPECT_GE (rig[0].pos, 0);
    EXPECT_LT (rig[0].pos, 32);

    // A song position that is not a number, or beyond any song, moves nothing.
    const auto counter = rig[0].lastCounter;
    const double last = rig.engine->lastBeat;
    rig.run (std::nan (""));
    rig.run (1.0e300);
    EXPECT_EQ (rig[0].lastCounter, counter);
    EXPECT_EQ (rig.engine->lastBeat, last);
}
} // namespace
