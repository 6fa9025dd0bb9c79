#include "params/LayerParams.h"
#include "params/MainParams.h"
#include "params/MainRows.h"
#include "processor/Ferry.h"
#include "processor/ParameterLayout.h"
#include "support/Allocations.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <limits>
#include <memory>
#include <vector>

namespace
{
namespace row = vuro::torvella::row;
namespace balunda = vuro::balunda;
using vuro::torvella::ParamSet;


/** The ferry with the host parameters of every main row, as the processor has them, and the
    processor's working rows. */
struct Crossing : ::testing::Test
{
    Crossing()
    {
        for (int r = 0; r < vuro::torvella::kNumParams; ++r)
        {
            owned.push_back (vuro::torvella::makeHostParameter (vuro::torvella::getParamSpec (r), r));
            params[(size_t) r] = owned.back().get();
        }

        knobs = vuro::torvella::makeDefaultParamSet();
        knobs[balunda::rowOn] = 1.0f;
        knobs[balunda::rowCrossing] = 0.0f;   // CUT unless a test says otherwise
    }

    /** Stores `plain` as shore `slot`, normalised the way the processor does it. */
    void store (int slot, const ParamSet& plain)
    {
        std::vector<float> normalised ((size_t) plain.size());
        for (size_t r = 0; r < plain.size(); ++r)
            normalised[r] = params[r]->convertTo0to1 (plain[r]);
        balunda::offerShore (ferry, slot, normalised);
    }

    /** One block of the ferry over the knobs; `values` and `fade` hold the result. */
    balunda::Step run (int samples = 512, const balunda::Fade& crossfade = {})
    {
        values = knobs;
        clock.samples = samples;
        return balunda::crossBlock (ferry, params, clock, values, fade, norm, main, alt, crossfade);
    }

    /** A route of three shores that differ in UNISON: the knobs, B at 2 and C at 4. */
    void storeThreeUnisons()
    {
        auto b = knobs;
        b[row::unison] = 2.0f;
        auto c = knobs;
        c[row::unison] = 4.0f;
        store (1, b);
        store (2, c);
        knobs[balunda::rowRoute] = 1.0f;
    }

    float normalisedOf (int row, float plain) const { return params[(size_t) row]->convertTo0to1 (plain); }
    float plainOf (int row, float normalised) const { return params[(size_t) row]->convertFrom0to1 (normalised); }

    std::vector<std::unique_ptr<juce::RangedAudioParameter>> owned;
    balunda::HostParams params {};
    balunda::Ferry ferry;
    balunda::BlockClock clock { 512, 48000.0, 120.0, 0.0, false, false, true };
    ParamSet knobs {}, values {}, fade {}, norm {}, main {}, alt {};
};

/** A second sound that differs from the defaults in rows of every crossing. */
ParamSet otherSound()
{
    auto s = vuro::torvella::makeDefaultParamSet();
    s[row::cutoff] = 12000.0f;
    s[row::resonance] = 0.8f;
    s[row::poles] = 1.0f - s[row::poles];
    s[row::unison] = 3.0f;
    s[row::torvellaLevel] = 0.2f;
    s[row::wind (0, vuro::tolvane::rowCutoff)] = 0.9f;
    s[row::hold] = 1.0f;
    s[row::output] = -12.0f;
    s[row::tempo] = 77.0f;
    s[row::lfoDepth (0)] = -0.7f;
    s[row::wind (0, vuro::tolvane::rowKeyLow)] = 60.0f;
    return s;
}

TEST_F (Crossing, OffLeavesTheValuesAndFollowsTheControls)
{
    knobs[balunda::rowOn] = 0.0f;
    knobs[balunda::rowPosition] = 0.7f;
    knobs[balunda::rowPadX] = 0.25f;
    knobs[balunda::rowPadY] = 0.75f;
    store (1, otherSound());

    const auto step = run();
    EXPECT_FALSE (step.on);
    EXPECT_EQ (step.share, 0.0f);
    EXPECT_EQ (values, knobs);
    EXPECT_EQ (ferry.shownPos.load(), 0.7f);
    EXPECT_EQ (ferry.shownPuck().x, 0.25f);
    EXPECT_EQ (ferry.shownPuck().y, 0.75f);
    EXPECT_EQ (ferry.audioVersion, 0);   // the hand-over is not looked at
    EXPECT_FALSE (ferry.audioPresent[1]);
}

TEST_F (Crossing, RouteBlendsInNormalisedSpaceAndSwitchesStepsBetweenTheEngines)
{
    const auto b = otherSound();
    store (1, b);
    knobs[balunda::rowPosition] = 0.5f;

    const auto step = run();
    ASSERT_TRUE (step.on);
    EXPECT_NEAR (step.share, 0.5f, 1e-6f);

    // Continuous rows meet half-way on the knob, not half-way in Hz: the cutoff's skew puts the
    // blend well below the plain mean.
    for (const int row : { row::cutoff, row::resonance, row::torvellaLevel, row::wind (0, vuro::tolvane::rowCutoff) })
    {
        const float expected = vuro::torvella::fromKnob (row, 0.5f * (vuro::torvella::toKnob (row, knobs[(size_t) row])
                                                                    + vuro::torvella::toKnob (row, b[(size_t) row])));
        EXPECT_NEAR (values[(size_t) row], expected, 1e-3f * std::abs (expected) + 1e-6f) << row;
        EXPECT_EQ (fade[(size_t) row], values[(size_t) row]) << row;
    }
    EXPECT_LT (values[row::cutoff], 0.5f * (knobs[row::cutoff] + b[row::cutoff]) * 0.8f);

    // Stepped rows: A in the main engine, B in the second.
    for (const int row : { row::poles, row::unison })
    {
        EXPECT_EQ (values[(size_t) row], knobs[(size_t) row]) << row;
        EXPECT_EQ (fade[(size_t) row], b[(size_t) row]) << row;
    }

    // Rows the ferry never crosses keep the knobs in both sets.
    for (const int row : { row::hold, row::output, row::tempo, row::lfoDepth (0), row::wind (0, vuro::tolvane::rowKeyLow), (int) balunda::rowPosition })
    {
        EXPECT_EQ (values[(size_t) row], knobs[(size_t) row]) << row;
        EXPECT_EQ (fade[(size_t) row], knobs[(size_t) row]) << row;
    }
}

TEST_F (Crossing, SwitchedRowsChangeWhereTheirEngineIsSilent)
{
    // Three shores with three different pole settings and unisons; the position sweeps slowly
    // from A to C. The main engine's stepped values may change only while the second engine
    // has the whole share, and the second engine's never change on a two-shore pair (it keeps B).
    storeThreeUnisons();

    float lastMain = -1.0f, lastAlt = -1.0f;
    int mainChanges = 0;
    for (int i = 0; i <= 200; ++i)
    {
        knobs[balunda::rowPosition] = (float) i / 200.0f;
        const auto step = run();

        if (lastMain >= 0.0f && values[row::unison] != lastMain)
        {
            EXPECT_GT (step.share, 0.99f) << "step " << i;
            ++mainChanges;
        }
        if (lastAlt >= 0.0f)
        {
            EXPECT_EQ (fade[row::unison], lastAlt) << "step " << i;
        }

        lastMain = values[row::unison];
        lastAlt = fade[row::unison];
    }

    EXPECT_EQ (mainChanges, 1);
    EXPECT_EQ (lastMain, 4.0f);
    EXPECT_EQ (lastAlt, 2.0f);
}

TEST_F (Crossing, WithTheSecondEngineRunningASwitchWaitsUntilItsEngineIsSilent)
{
    // Past B on a route of three, the main engine is wanted on C. Heard at a share of 0.1, it
    // keeps A's stepped values and is faded out; at the next block, silent, it takes C's.
    storeThreeUnisons();
    knobs[balunda::rowPosition] = 0.45f;
    run();   // the start: A and B
    ASSERT_EQ (values[row::unison], knobs[row::unison]);

    knobs[balunda::rowPosition] = 0.55f;   // a tenth of the way from B to C
    auto step = run (512, { true, 0.9f });
    EXPECT_EQ (values[row::unison], knobs[row::unison]) << "A's, while the main engine is heard";
    EXPECT_EQ (fade[row::unison], 2.0f);
    EXPECT_EQ (step.share, 1.0f);
    EXPECT_EQ (values[row::cutoff], fade[row::cutoff]) << "the gliding rows follow the ferry all the same";

    step = run (512, { true, 1.0f });
    EXPECT_EQ (values[row::unison], 4.0f) << "C's, from a silent start";
    EXPECT_NEAR (step.share, 0.9f, 1e-5f);
    EXPECT_EQ (ferry.playing, (std::array<int, 2> { 2, 1 }));
}

TEST_F (Crossing, ParkedOnAStoredShoreTheCrossedKnobsAreNotHeard)
{
    const auto b = otherSound();
    store (1, b);
    knobs[balunda::rowPosition] = 1.0f;

    run();
    const auto before = values;
    const auto beforeFade = fade;

    knobs[row::cutoff] = 200.0f;
    knobs[row::poles] = 1.0f - knobs[row::poles];
    knobs[row::hold] = 1.0f;
    knobs[row::tempo] = 180.0f;
    const auto step = run();

    EXPECT_EQ (step.share, 1.0f);
    EXPECT_EQ (values[row::cutoff], before[row::cutoff]);
    EXPECT_EQ (values[row::cutoff], plainOf (row::cutoff, normalisedOf (row::cutoff, b[row::cutoff])));
    EXPECT_EQ (fade[row::poles], beforeFade[row::poles]);   // the heard engine keeps B's poles
    EXPECT_EQ (values[row::hold], 1.0f);                // untouched rows act at once
    EXPECT_EQ (values[row::tempo], 180.0f);
}

TEST_F (Crossing, AnEmptyShoreSoundsLikeTheKnobs)
{
    knobs[row::cutoff] = 900.0f;
    knobs[row::unison] = 4.0f;
    for (const float pos : { 0.0f, 0.3f, 1.0f })
    {
        knobs[balunda::rowPosition] = pos;
        run();
        for (int r = 0; r < vuro::torvella::kNumParams; ++r)
        {
            if (r == balunda::rowPosition)
                continue;
            EXPECT_NEAR (values[(size_t) r], knobs[(size_t) r], 1e-4f * (1.0f + std::abs (knobs[(size_t) r]))) << r << " at " << pos;
            EXPECT_EQ (fade[(size_t) r], values[(size_t) r]) << r << " at " << pos;
        }
    }
}

TEST_F (Crossing, HandMadeMovesTakeTheCrossingTimeAndStartWhereTheControlStands)
{
    // Off at 0.2: the ferry stands there. On, POSITION 1 with 1 BAR over a route of three
    // shores: 120 BPM, so one leg (0.5) in two seconds.
    knobs[balunda::rowOn] = 0.0f;
    knobs[balunda::rowPosition] = 0.2f;
    run();

    knobs[balunda::rowOn] = 1.0f;
    knobs[balunda::rowPosition] = 1.0f;
    knobs[balunda::rowRoute] = 1.0f;
    knobs[balunda::rowCrossing] = 4.0f;

    run (480);   // a hundredth of a second: 0.02 beats, 0.0025 of the route
    EXPECT_NEAR (ferry.shownPos.load(), 0.2025f, 1e-6f);

    for (int i = 1; i < 100; ++i)
        run (480);
    EXPECT_NEAR (ferry.shownPos.load(), 0.45f, 1e-5f);   // one second: a quarter of the route

    for (int i = 0; i < 300; ++i)
        run (480);
    EXPECT_EQ (ferry.shownPos.load(), 1.0f);

    // CUT follows at once.
    knobs[balunda::rowCrossing] = 0.0f;
    knobs[balunda::rowPosition] = 0.1f;
    run (16);
    EXPECT_EQ (ferry.shownPos.load(), 0.1f);
}

TEST_F (Crossing, TideFollowsAPlayingHostsSong)
{
    knobs[balunda::rowTide] = 1.0f;
    knobs[balunda::rowTideRate] = 3.0f;   // 2 BARS: 8 beats
    clock.standalone = false;
    clock.hasPosition = true;
    clock.playing = true;

    struct Case
    {
        double ppq;
        float pos;
    };
    for (const Case c : { Case { 0.0, 0.0f }, Case { 2.0, 0.5f }, Case { 4.0, 1.0f }, Case { 6.0, 0.5f }, Case { 8.0, 0.0f }, Case { 100.0, 1.0f } })
    {
        clock.songPosition = c.ppq;
        run();
        EXPECT_NEAR (ferry.shownPos.load(), c.pos, 1e-6f) << "at beat " << c.ppq;
    }

    // The same transport in the standalone application, or with the host stopped, runs free.
    for (const bool standalone : { true, false })
    {
        clock.standalone = standalone;
        clock.playing = standalone;
        clock.songPosition = 4.0;
        ferry.phase = 0.0;
        run (0);
        EXPECT_NEAR (ferry.shownPos.load(), 0.0f, 1e-6f) << standalone;
    }
}

TEST_F (Crossing, FreeTideRatesCountInBeatsOfTheTempo)
{
    // RAMP runs straight from A to the last shore: after a quarter of the cycle it is at 0.25,
    // at 120 BPM (TEMPO in the standalone application) and at 90 from a stopped host.
    knobs[balunda::rowTide] = 1.0f;
    knobs[balunda::rowTideShape] = (float) balunda::ramp;

    for (const double bpm : { 120.0, 90.0 })
    {
        for (int rate = 0; rate <= 8; ++rate)
        {
            knobs[balunda::rowTideRate] = (float) rate;
            clock.bpm = bpm;
            clock.standalone = bpm == 120.0;
            ferry.phase = 0.0;

            const double quarterCycleSeconds = balunda::tideCycleBeats (rate) / 4.0 * 60.0 / bpm;
            const int blocks = (int) std::lround (quarterCycleSeconds * clock.sampleRate / 500.0);
            for (int i = 0; i < blocks; ++i)
                run (500);

            EXPECT_NEAR (ferry.shownPos.load(), 0.25f, 1e-5f) << "rate " << rate << " at " << bpm;
        }
    }
}

TEST_F (Crossing, PadBlendsTheCornersAndSharesBetweenTheSlots)
{
    const auto b = otherSound();
    auto c = knobs;
    c[row::cutoff] = 3000.0f;
    c[row::unison] = 2.0f;
    auto d = knobs;
    d[row::cutoff] = 60.0f;
    d[row::unison] = 4.0f;
    store (1, b);
    store (2, c);
    store (3, d);
    knobs[balunda::rowPad] = 1.0f;

    const float nA = normalisedOf (row::cutoff, knobs[row::cutoff]), nB = normalisedOf (row::cutoff, b[row::cutoff]);
    const float nC = normalisedOf (row::cutoff, c[row::cutoff]), nD = normalisedOf (row::cutoff, d[row::cutoff]);

    struct Case
    {
        float x, y;
        std::array<int, 2> slots;
        float share;
    };
    const Case cases[] = {
        { 0.5f, 0.5f, { 0, 1 }, 0.5f },      // all equal: A and B
        { 0.25f, 0.75f, { 0, 2 }, 0.75f },   // C best, A second (A before D): C takes B's slot
        { 1.0f, 1.0f, { 0, 3 }, 1.0f },      // D best, A second: D takes C's slot
        { 0.0f, 0.0f, { 0, 1 }, 0.0f },      // A best, B second: B takes D's slot
    };

    for (const auto& k : cases)
    {
        knobs[balunda::rowPadX] = k.x;
        knobs[balunda::rowPadY] = k.y;
        const auto step = run();
        const auto where = ::testing::Message() << k.x << ", " << k.y;

        const float w[4] = { (1 - k.x) * (1 - k.y), k.x * (1 - k.y), (1 - k.x) * k.y, k.x * k.y };
        EXPECT_NEAR (normalisedOf (row::cutoff, values[row::cutoff]), w[0] * nA + w[1] * nB + w[2] * nC + w[3] * nD, 1e-5f) << where;
        EXPECT_EQ (ferry.shownPuck().x, k.x) << where;
        EXPECT_EQ (ferry.shownPuck().y, k.y) << where;
        EXPECT_EQ (ferry.cornerSlots[0], k.slots[0]) << where;
        EXPECT_EQ (ferry.cornerSlots[1], k.slots[1]) << where;
        EXPECT_NEAR (step.share, k.share, 1e-6f) << where;

        const ParamSet* corner[4] = { &knobs, &b, &c, &d };
        EXPECT_EQ (values[row::unison], (*corner[ferry.cornerSlots[0]])[row::unison]) << where;
        EXPECT_EQ (fade[row::unison], (*corner[ferry.cornerSlots[1]])[row::unison]) << where;
    }
}

TEST_F (Crossing, PadTideCirclesTheTargetOnTheSong)
{
    knobs[balunda::rowPad] = 1.0f;
    knobs[balunda::rowTide] = 1.0f;
    knobs[balunda::rowPadX] = 0.5f;
    knobs[balunda::rowPadY] = 0.5f;
    knobs[balunda::rowTideRate] = 2.0f;   // 1 BAR
    clock = { 512, 48000.0, 120.0, 0.0, true, true, false };

    run();
    EXPECT_NEAR (ferry.shownPuck().x, 0.8f, 1e-6f);
    EXPECT_NEAR (ferry.shownPuck().y, 0.5f, 1e-6f);

    clock.songPosition = 1.0;
    run();
    EXPECT_NEAR (ferry.shownPuck().x, 0.5f, 1e-6f);
    EXPECT_NEAR (ferry.shownPuck().y, 0.8f, 1e-6f);
    EXPECT_EQ (ferry.shownPos.load(), 0.0f);   // the route's position rests while the pad moves
}

TEST_F (Crossing, HandOverIsVersionedAndNeverWaits)
{
    auto b = otherSound();
    store (1, b);
    store (0, b);          // A is the knobs: never handed over
    store (9, b);          // no such slot
    EXPECT_EQ (ferry.version, 1);
    EXPECT_FALSE (ferry.shorePresent[0]);

    // Several changes between two blocks: the audio side copies the latest, once.
    b[row::unison] = 4.0f;
    store (1, b);
    balunda::withdrawShore (ferry, 2);
    EXPECT_EQ (ferry.version, 3);
    EXPECT_TRUE (balunda::takeShores (ferry));
    EXPECT_EQ (ferry.audioVersion, 3);
    EXPECT_TRUE (ferry.audioPresent[1]);
    EXPECT_FALSE (ferry.audioPresent[2]);
    EXPECT_EQ (ferry.audioValues[1][row::unison], normalisedOf (row::unison, 4.0f));
    EXPECT_FALSE (balunda::takeShores (ferry));   // nothing new

    // A busy lock: the audio side keeps what it has.
    b[row::unison] = 2.0f;
    store (1, b);
    {
        const juce::SpinLock::ScopedLockType held (ferry.lock);
        EXPECT_FALSE (balunda::takeShores (ferry));
    }
    EXPECT_EQ (ferry.audioValues[1][row::unison], normalisedOf (row::unison, 4.0f));

    // The block with the ferry on picks it up; withdrawing makes B the knobs again.
    knobs[balunda::rowPosition] = 1.0f;
    run();
    EXPECT_EQ (fade[row::unison], 2.0f);
    balunda::withdrawShore (ferry, 1);
    run();
    EXPECT_EQ (fade[row::unison], knobs[row::unison]);

    // Values that are not 615 rows are not handed over.
    const int version = ferry.version;
    const std::vector<float> shortRow (10, 0.5f);
    balunda::offerShore (ferry, 3, shortRow);
    EXPECT_EQ (ferry.version, version);
    EXPECT_FALSE (ferry.shorePresent[3]);
}

TEST_F (Crossing, BadValuesStayFinite)
{
    std::vector<float> wild ((size_t) vuro::torvella::kNumParams, std::numeric_limits<float>::quiet_NaN());
    for (size_t r = 0; r < wild.size(); r += 3)
        wild[r] = (r % 2) == 0 ? 1.0e9f : -std::numeric_limits<float>::infinity();
    balunda::offerShore (ferry, 1, wild);

    knobs[balunda::rowRoute] = std::numeric_limits<float>::quiet_NaN();
    knobs[balunda::rowCrossing] = 1.0e12f;
    knobs[balunda::rowPosition] = 0.6f;
    knobs[row::cutoff] = std::numeric_limits<float>::quiet_NaN();
    knobs[row::unison] = std::numeric_limits<float>::infinity();

    // Every row the ferry writes is finite and within its range; the rows it leaves alone are
    // the block's own business.
    for (const float pad : { 0.0f, 1.0f })
    {
        knobs[balunda::rowPad] = pad;
        const auto step = run();
        EXPECT_TRUE (std::isfinite (step.share));
        for (int r = 0; r < vuro::torvella::kNumParams; ++r)
        {
            if (ferry.modes[(size_t) r] == balunda::untouched)
                continue;

            const auto& row = vuro::torvella::getParamSpec (r);
            ASSERT_TRUE (std::isfinite (values[(size_t) r]) && std::isfinite (fade[(size_t) r])) << r;
            EXPECT_GE (values[(size_t) r], row.min) << r;
            EXPECT_LE (values[(size_t) r], row.max) << r;
        }
    }
}

TEST_F (Crossing, ABlocksInterpolatedRowsMoveOnFromWhereTheLastBlockEnded)
{
    const auto b = otherSound();
    store (1, b);
    balunda::BlockGlide glide;
    const auto step = [&] {
        const bool on = run().on;
        balunda::startGlide (glide, ferry.modes, main, on);
    };

    // The first block the ferry blends starts where its step puts it.
    step();
    EXPECT_EQ (glide.count, 0);

    // A jump of the position: the interpolated rows in which A and B differ move, from where
    // the last block ended (A) to where this one ends (B); stepped and untouched rows do not.
    knobs[balunda::rowPosition] = 1.0f;
    step();
    const auto end = values;
    const std::vector<int> moving (glide.rows.begin(), glide.rows.begin() + glide.count);
    EXPECT_EQ (moving, (std::vector<int> { row::cutoff, row::resonance, row::torvellaLevel, row::wind (0, vuro::tolvane::rowCutoff) }));

    for (const float t : { 0.0f, 0.5f, 1.0f })
    {
        auto at = end, fadeAt = end;
        balunda::glideAt (glide, params, main, t, at, fadeAt);
        for (const int r : moving)
        {
            const float expected = plainOf (r, (1.0f - t) * normalisedOf (r, knobs[(size_t) r]) + t * normalisedOf (r, b[(size_t) r]));
            EXPECT_NEAR (at[(size_t) r], expected, 1e-4f * std::abs (expected) + 1e-6f) << r << " at " << t;
            EXPECT_EQ (fadeAt[(size_t) r], at[(size_t) r]) << r;
        }
        if (t == 1.0f)
        {
            EXPECT_EQ (at, end) << "the last sub-block plays exactly the block's blend";
        }
    }

    // Standing still, nothing moves; off and on again, the ferry starts afresh.
    step();
    EXPECT_EQ (glide.count, 0);
    knobs[balunda::rowPosition] = 0.0f;
    knobs[balunda::rowOn] = 0.0f;
    step();
    knobs[balunda::rowOn] = 1.0f;
    step();
    EXPECT_EQ (glide.count, 0);
}

TEST_F (Crossing, BlocksAllocateNothing)
{
    store (1, otherSound());
    store (2, otherSound());
    knobs[balunda::rowRoute] = 6.0f;
    knobs[balunda::rowTide] = 1.0f;
    clock = { 256, 44100.0, 133.0, 7.5, true, true, false };

    balunda::BlockGlide glide;
    const vt::test::AllocationCounter counter;
    for (int i = 0; i < 8; ++i)
    {
        knobs[balunda::rowPad] = (float) (i % 2);
        knobs[balunda::rowTideShape] = (float) (i % 4);
        knobs[balunda::rowTide] = (float) ((i / 4) % 2);
        knobs[balunda::rowCrossing] = (float) (i % 3);
        balunda::startGlide (glide, ferry.modes, main, run (256).on);
        balunda::glideAt (glide, params, main, 0.5f, values, fade);
    }
    EXPECT_EQ (ferry.audioVersion, ferry.version);
    EXPECT_EQ (counter.count(), 0u);
}
} // namespace
