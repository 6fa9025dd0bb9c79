#include "dsp/Saturation.h"
#include "dsp/SignalGuards.h"
#include "engine/Engine.h"
#include "engine/LevelMeter.h"
#include "params/MainParams.h"
#include "params/MainRows.h"

#include "support/Allocations.h"
#include "support/Signal.h"
#include "EffectRig.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <memory>
#include <random>
#include <set>
#include <vector>

using namespace vuro::torvella;

namespace
{
constexpr double pi = 3.14159265358979323846;
constexpr double rate = 48000.0;

// Note values of TAP TIME and ECHO TIME.
constexpr int noteEighthDotted = 8, noteQuarter = 10, noteHalf = 11, noteBar = 12;

std::vector<float> sine (size_t n, double hz, float amplitude)
{
    std::vector<float> x (n);
    for (size_t i = 0; i < n; ++i)
        x[i] = amplitude * (float) std::sin (2.0 * pi * hz * (double) i / rate);
    return x;
}

/** The chain of a prepared engine, run slice by slice the way the block road runs it. The
    default sound's chain has every section off, the main level at 1 and OUT at 0 dB. */
struct ChainRig
{
    std::unique_ptr<Engine> engine = std::make_unique<Engine>();
    ParamSet values = makeDefaultParamSet();
    double bpm = 120.0;

    explicit ChainRig (double sampleRate = rate)
    {
        engine->prepare (sampleRate, 512);
    }

    void run (std::vector<float>& left, std::vector<float>& right, size_t start = 0, size_t count = ~size_t {})
    {
        count = std::min (count, left.size() - start);
        for (size_t i = start; i < start + count; i += 16)
        {
            const int n = (int) std::min<size_t> (16, start + count - i);
            engine->sliceOffset = (int) i;
            engine->effects (values, left.data() + i, right.data() + i, n, bpm);
        }
    }

    /** Left and right of a mono input through the chain. */
    std::pair<std::vector<float>, std::vector<float>> render (const std::vector<float>& in)
    {
        auto left = in, right = in;
        run (left, right);
        return { left, right };
    }
};

size_t loudest (const std::vector<float>& x, size_t from)
{
    size_t best = from;
    for (size_t i = from; i < x.size(); ++i)
        if (std::abs (x[i]) > std::abs (x[best]))
            best = i;
    return best;
}

TEST (Effects, QuietChainPassesTheSignal)
{
    ChainRig rig;
    const auto in = sine (9600, 1000.0, 0.5f);
    auto [left, right] = rig.render (in);

    // Only the DC blocker (a corner of a few Hz, a slight phase lead at 1 kHz) is in the road.
    for (size_t i = 4800; i < in.size(); ++i)
        ASSERT_NEAR (left[i], in[i], 3.0e-3f) << i;
    EXPECT_EQ (left, right);
    EXPECT_FALSE (vt::test::hasBadSamples (left.data(), left.size()));

    // Before prepare the chain leaves the samples alone.
    auto fresh = std::make_unique<Engine>();
    auto l = in, r = in;
    fresh->effects (rig.values, l.data(), r.data(), 16, 120.0);
    EXPECT_EQ (l, in);
}

// The high pass is a 12 dB per octave Butterworth-like filter: −3 dB at its frequency, about
// −12.3 dB an octave below, flat an octave and more above.
TEST (Effects, HighPassResponse)
{
    for (float fc : { 100.0f, 500.0f, 2000.0f })
    {
        ChainRig rig;
        rig.values[row::highPass] = fc;

        auto gainAt = [&] (double hz)
        {
            ChainRig local;
            local.values = rig.values;
            const auto in = sine (48000, hz, 0.25f);
            auto [left, right] = local.render (in);
            return vt::test::toDb (vt::test::toneLevel (left.data() + 24000, 24000, hz, rate) / 0.25);
        };

        EXPECT_NEAR (gainAt (fc), -3.0, 0.15) << fc;
        EXPECT_NEAR (gainAt (fc / 2.0), -12.3, 0.4) << fc;
        EXPECT_NEAR (gainAt (fc * 8.0 < 20000.0 ? fc * 8.0 : 20000.0), 0.0, 0.1) << fc;
    }

    // At 20 Hz and up to 21 Hz the filter is out of the road entirely; at 21.5 Hz it runs.
    const auto in = sine (4800, 30.0, 0.5f);
    ChainRig off;
    const auto reference = off.render (in).first;
    for (float fc : { 20.0f, 21.0f, 21.5f })
    {
        ChainRig rig;
        rig.values[row::highPass] = fc;
        const auto out = rig.render (in).first;
        EXPECT_EQ (out == reference, fc <= 21.0f) << fc;
    }
}

TEST (Effects, HeatDrivesAndFadesOut)
{
    ChainRig rig;
    rig.values[row::heatOn] = 1.0f;
    rig.values[row::heat] = 1.0f;
    rig.values[row::heatTone] = 16000.0f;

    // Silence stays exactly silent: the lopsided curve is shifted back through 0.
    std::vector<float> silence (4800, 0.0f);
    auto [l0, r0] = rig.render (silence);
    for (float x : l0)
        ASSERT_EQ (x, 0.0f);
    EXPECT_NEAR (rig.engine->heatDrive, 1.0f, 1.0e-5f);

    // A sine comes out with harmonics, the even ones from the bias.
    const auto in = sine (48000, 500.0, 0.5f);
    auto [left, right] = rig.render (in);
    const double fundamental = vt::test::toneLevel (left.data() + 4800, 24000, 500.0, rate);
    const double second = vt::test::toneLevel (left.data() + 4800, 24000, 1000.0, rate);
    const double third = vt::test::toneLevel (left.data() + 4800, 24000, 1500.0, rate);
    EXPECT_GT (second / fundamental, 0.01);
    EXPECT_GT (third / fundamental, 0.05);

    // HEAT off: the drive falls by 1 % per sample, and the stage stops once it is at 0.001.
    rig.values[row::heatOn] = 0.0f;
    std::vector<float> l (16, 0.1f), r (16, 0.1f);
    rig.run (l, r);
    EXPECT_NEAR (rig.engine->heatDrive, std::pow (0.99f, 16.0f), 1.0e-4f);
    std::vector<float> longer (4800, 0.0f), longerR (4800, 0.0f);
    rig.run (longer, longerR);
    EXPECT_LE (rig.engine->heatDrive, 0.001f);
    EXPECT_GT (rig.engine->heatDrive, 0.00098f);   // and stays there: the stage no longer runs
}

/** Runs the chain one sample at a time and records ESCORIA's held left value after each. */
std::vector<float> heldValues (ChainRig& rig, const std::vector<float>& in)
{
    std::vector<float> held;
    for (float x : in)
    {
        float l = x, r = x;
        rig.engine->effects (rig.values, &l, &r, 1, 120.0);
        held.push_back (rig.engine->escoriaHeldL);
    }
    return held;
}

ChainRig crusher (float escoriaAmount, float bitsAmount)
{
    ChainRig rig;
    rig.values[row::heatOn] = 1.0f;
    rig.values[row::heat] = 1.0e-30f;   // the drive stage runs but changes nothing
    rig.values[row::escoria] = escoriaAmount;
    rig.values[row::bits] = bitsAmount;
    return rig;
}

TEST (Effects, EscoriaHoldsAndBitsStep)
{
    // A ramp shows each renewal as a new value: ESCORIA 1 holds for 47 samples, 0.5 for 12.5 on
    // average (12 and 13 in turn).
    std::vector<float> ramp (1000);
    for (size_t i = 0; i < ramp.size(); ++i)
        ramp[i] = 0.0005f * (float) (i + 1);

    for (auto [amount, meanHold] : { std::pair { 1.0f, 47.0 }, std::pair { 0.5f, 12.5 }, std::pair { 0.1f, 1.46 } })
    {
        auto rig = crusher (amount, 0.0f);
        const auto held = heldValues (rig, ramp);
        std::vector<size_t> renewals;
        for (size_t i = 1; i < held.size(); ++i)
            if (held[i] != held[i - 1])
                renewals.push_back (i);
        ASSERT_GT (renewals.size(), 10u);
        const double mean = (double) (renewals.back() - renewals.front()) / (double) (renewals.size() - 1);
        EXPECT_NEAR (mean, meanHold, 0.02 * meanHold) << amount;
        for (size_t k = 1; k < renewals.size(); ++k)
            EXPECT_LE (std::abs ((double) (renewals[k] - renewals[k - 1]) - meanHold), 1.0) << amount;
    }

    // BITS 1 leaves 8 steps per unit: a full-scale sine takes 17 levels.
    {
        auto rig = crusher (0.0f, 1.0f);
        const auto held = heldValues (rig, sine (4800, 441.0, 1.0f));
        const std::set<float> levels (held.begin(), held.end());
        EXPECT_EQ (levels.size(), 17u);
        for (float v : levels)
            EXPECT_EQ (v * 8.0f, std::round (v * 8.0f));
    }

    // Halves go away from zero (2.5 steps become 3, not 2).
    struct Half
    {
        float in, out;
    };
    for (const auto& c : { Half { 0.0625f, 0.125f }, Half { 0.3125f, 0.375f }, Half { -0.3125f, -0.375f },
                           Half { 0.1875f, 0.25f }, Half { 0.3f, 0.25f } })
    {
        auto rig = crusher (0.0f, 1.0f);
        EXPECT_EQ (heldValues (rig, { c.in }).back(), c.out) << c.in;
    }

    // ESCORIA and BITS need HEAT on: with HEAT off nothing is held.
    auto rig = crusher (1.0f, 1.0f);
    rig.values[row::heatOn] = 0.0f;
    rig.engine->heatDrive = 0.0f;
    const auto held = heldValues (rig, ramp);
    EXPECT_EQ (held.back(), 0.0f);
}

/** Sample index (after the impulse) of each channel's loudest output. */
TEST (Effects, TapsRepeatOnTheBeat)
{
    struct Case
    {
        int tap;
        int time;
        double seconds;
        float leftShare, rightShare;
    };
    const Case cases[] = {
        { 0, noteEighthDotted, 0.375, 0.95f, 0.35f },
        { 1, noteQuarter, 0.5, 0.35f, 0.95f },
        { 2, noteHalf, 1.0, 0.7f, 0.7f },
    };

    for (const auto& c : cases)
    {
        ChainRig rig;
        rig.values[row::tapsOn] = 1.0f;
        rig.values[row::tapsFeedback] = 0.0f;
        for (int t = 0; t < 3; ++t)
            rig.values[(size_t) (row::tap1Level + t)] = t == c.tap ? 1.0f : 0.0f;
        rig.values[(size_t) (row::tap1Time + c.tap)] = (float) c.time;

        std::vector<float> left (72000, 0.0f), right (72000, 0.0f);
        left[100] = right[100] = 0.5f;
        rig.run (left, right);

        const size_t expected = 100 + (size_t) std::lround (c.seconds * rate);
        EXPECT_EQ (loudest (left, 1000), expected) << c.tap;
        EXPECT_EQ (loudest (right, 1000), expected) << c.tap;
        EXPECT_NEAR (left[expected], 0.5f * c.leftShare, 0.01f);
        EXPECT_NEAR (right[expected], 0.5f * c.rightShare, 0.01f);
    }
}

TEST (Effects, TapsFeedBackThroughTapThree)
{
    ChainRig rig;
    rig.values[row::tapsOn] = 1.0f;
    rig.values[row::tapsFeedback] = 0.8f;
    rig.values[row::tapsTone] = 16000.0f;
    rig.values[row::tap1Level] = rig.values[row::tap2Level] = 0.0f;
    rig.values[row::tap3Level] = 1.0f;
    rig.values[row::tap3Time] = (float) noteQuarter;

    std::vector<float> left (120000, 0.0f), right (120000, 0.0f);
    for (int i = 0; i < 48; ++i)   // a short burst, so the tone filter lets most of it through
        left[(size_t) (100 + i)] = right[(size_t) (100 + i)] = 0.4f * (float) std::sin (pi * i / 48.0);
    rig.run (left, right);

    // Repeats every half second (24000 samples), each at most FEEDBACK times the one before.
    const double first = vt::test::peak (left.data() + 24000, 400);
    const double second = vt::test::peak (left.data() + 48000, 400);
    const double third = vt::test::peak (left.data() + 72000, 400);
    EXPECT_NEAR (first, 0.7 * 0.4, 0.02);
    EXPECT_GT (second, 0.6 * first);
    EXPECT_LT (second, 0.8 * first);
    EXPECT_GT (third, 0.6 * second);
    EXPECT_LT (third, 0.8 * second);
    EXPECT_LT (vt::test::peak (left.data() + 36000, 400), 0.01 * first);   // nothing between
}

TEST (Effects, TapTimesAreBoundedAndGlide)
{
    // At 20 BPM or lower a beat lasts 3 s; a "1 BAR" tap wants 12 s and is held at the line.
    ChainRig rig;
    rig.bpm = 10.0;
    rig.values[row::tapsOn] = 1.0f;
    for (int t = 0; t < 3; ++t)
        rig.values[(size_t) (row::tap1Time + t)] = (float) noteBar;
    std::vector<float> l (16, 0.0f), r (16, 0.0f);
    rig.run (l, r);
    const auto lineLength = (float) rig.engine->tapsL.size();
    EXPECT_EQ (lineLength, 8.0f * 48000.0f + 8.0f);
    for (float d : rig.engine->tapDelay)
        EXPECT_EQ (d, lineLength - 8.0f);

    // A quick tempo cannot take a tap below 16 samples.
    ChainRig quick;
    quick.bpm = 1.0e6;
    quick.values[row::tapsOn] = 1.0f;
    quick.values[row::tap1Time] = 0.0f;
    quick.run (l, r);
    EXPECT_EQ (quick.engine->tapDelay[0], 16.0f);

    // A new TAP TIME glides there by 5 % of the way per slice.
    ChainRig glide;
    glide.values[row::tapsOn] = 1.0f;
    glide.values[row::tap1Time] = (float) noteQuarter;
    glide.run (l, r);
    EXPECT_EQ (glide.engine->tapDelay[0], 24000.0f);
    glide.values[row::tap1Time] = (float) noteHalf;
    glide.run (l, r);
    EXPECT_FLOAT_EQ (glide.engine->tapDelay[0], 24000.0f + 0.05f * 24000.0f);
    glide.run (l, r);
    EXPECT_FLOAT_EQ (glide.engine->tapDelay[0], 25200.0f + 0.05f * (48000.0f - 25200.0f));

    // Off, the taps stand still.
    glide.values[row::tapsOn] = 0.0f;
    const int write = glide.engine->tapsWrite;
    const float delay = glide.engine->tapDelay[0];
    glide.run (l, r);
    EXPECT_EQ (glide.engine->tapsWrite, write);
    EXPECT_EQ (glide.engine->tapDelay[0], delay);
}

TEST (Effects, MainLevelFadesAndWindsStillSound)
{
    ChainRig rig;
    rig.values[row::tapsOn] = 1.0f;
    rig.values[row::tap1Time] = (float) noteQuarter;
    rig.values[row::torvellaLevel] = 1.0f;

    std::vector<float> windL (48000, 0.0f), windR (48000, 0.0f);
    windL[40] = windR[40] = 0.5f;   // the winds: one impulse
    rig.engine->windInL = windL.data();
    rig.engine->windInR = windR.data();

    // A fresh chain starts at its level; then the main voice is switched off and fades with a
    // step of 0.004 per sample.
    std::vector<float> left (48000, 0.25f), right (48000, 0.25f);
    rig.run (left, right, 0, 16);
    EXPECT_EQ (rig.engine->levelGain, 1.0f);
    rig.values[row::torvellaOn] = 0.0f;
    rig.run (left, right, 16, 16);
    EXPECT_NEAR (rig.engine->levelGain, std::pow (0.996f, 16.0f), 1.0e-6f);
    rig.run (left, right, 32);

    // The winds pass the chain (ECHO, SPACE, WIDTH, OUT) but skip TAPS and the main level:
    // their impulse is there, with no tap echo 0.5 s later.
    EXPECT_NEAR (left[40] - left[39], 0.5f, 0.01f);
    EXPECT_LT (std::abs (left[40 + 24000]), 1.0e-3f);
    EXPECT_LT (rig.engine->levelGain, 1.0e-6f);
    EXPECT_LT (std::abs (left[47999]), 1.0e-3f);

    // The meter shows the main voice only.
    ChainRig meter;
    std::vector<float> wind (16, 0.9f), main (16, 0.2f), mainR (16, 0.2f);
    meter.engine->windInL = meter.engine->windInR = wind.data();
    meter.run (main, mainR);
    EXPECT_FLOAT_EQ (meter.engine->levelMeter, 0.2f);
}

TEST (Effects, EchoAndSpaceAreWiredIn)
{
    // ECHO TIME "1 BAR" at 120 BPM is 2 s; the time stays within 32 samples and 3.9 s.
    struct Case
    {
        int time;
        double bpm;
        double samples;
    };
    for (const auto& c : { Case { noteBar, 120.0, 96000.0 }, Case { noteQuarter, 120.0, 24000.0 },
                           Case { 0, 10000.0, 32.0 }, Case { noteBar, 20.0, 3.9 * rate }, Case { noteBar, 5.0, 3.9 * rate } })
    {
        ChainRig rig;
        rig.bpm = c.bpm;
        rig.values[row::echoOn] = 1.0f;
        rig.values[row::echoType] = 1.0f;   // DIGITAL
        rig.values[row::echoTime] = (float) c.time;
        std::vector<float> l (16, 0.0f), r (16, 0.0f);
        rig.run (l, r);
        EXPECT_DOUBLE_EQ (rig.engine->echo.delay, c.samples) << c.time << " at " << c.bpm;
    }

    // An impulse comes back from ECHO a quarter note later.
    ChainRig echo;
    echo.values[row::echoOn] = 1.0f;
    echo.values[row::echoType] = 1.0f;
    echo.values[row::echoTime] = (float) noteQuarter;
    echo.values[row::echoFeedback] = 0.0f;
    echo.values[row::echoLevel] = 1.0f;
    std::vector<float> l (36000, 0.0f), r (36000, 0.0f);
    l[100] = r[100] = 0.5f;
    echo.run (l, r);
    EXPECT_NEAR ((double) loudest (l, 1000), 24100.0, 3.0);

    // SPACE leaves a tail after the input has stopped.
    ChainRig space;
    space.values[row::spaceOn] = 1.0f;
    space.values[row::spaceLevel] = 1.0f;
    std::vector<float> sl (24000, 0.0f), sr (24000, 0.0f);
    sl[100] = sr[100] = 0.5f;
    space.run (sl, sr);
    EXPECT_GT (vt::test::rms (sl.data() + 4800, 4800), 3.0e-4);
}

TEST (Effects, WidthOutAndClip)
{
    const auto noiseL = sine (4800, 700.0, 0.3f), noiseR = sine (4800, 1100.0, 0.3f);

    // WIDTH 0 folds to mono: left and right are the same samples.
    {
        ChainRig rig;
        rig.values[row::width] = 0.0f;
        auto l = noiseL, r = noiseR;
        rig.run (l, r);
        EXPECT_EQ (l, r);
    }
    // WIDTH 2 doubles the side signal.
    {
        ChainRig wide, plain;
        wide.values[row::width] = 2.0f;
        auto l = noiseL, r = noiseR, pl = noiseL, pr = noiseR;
        wide.run (l, r);
        plain.run (pl, pr);
        for (size_t i = 0; i < l.size(); i += 97)
        {
            EXPECT_NEAR (l[i] + r[i], pl[i] + pr[i], 1.0e-5f);
            EXPECT_NEAR (l[i] - r[i], 2.0f * (pl[i] - pr[i]), 1.0e-5f);
        }
    }
    // OUT −24 dB is a gain of about 0.063, reached smoothly from the previous 1.
    {
        ChainRig rig;
        rig.values[row::output] = -24.0f;
        auto l = sine (48000, 1000.0, 0.5f), r = l;
        rig.run (l, r);
        EXPECT_NEAR (rig.engine->outGain, 0.0631f, 1.0e-4f);
        EXPECT_NEAR (vt::test::toneLevel (l.data() + 24000, 24000, 1000.0, rate), 0.5 * 0.0631, 1.0e-3);
        EXPECT_LT (vt::test::largestStep (l.data(), l.size()), 0.07);
    }
    // OUT moved on a running chain: each new setting is the gain it glides to, whichever came
    // before (the gain of a setting is kept from slice to slice until OUT moves).
    {
        ChainRig rig;
        struct Step { float out; float gain; };
        for (const Step step : { Step { -24.0f, 0.0631f }, Step { 0.0f, 1.0f }, Step { -24.0f, 0.0631f },
                                 Step { 6.0f, 1.9953f }, Step { -100.0f, 0.0f }, Step { 0.0f, 1.0f } })
        {
            rig.values[row::output] = step.out;
            auto l = sine (48000, 1000.0, 0.25f), r = l;
            rig.run (l, r);
            EXPECT_NEAR (rig.engine->outGain, step.gain, 1.0e-4f) << "OUT " << step.out;
        }
    }
    // The soft clip: 1.5 after the DC blocker comes out as 0.9 + 0.1 tanh 6, and nothing ever
    // passes 1.
    {
        ChainRig rig;
        std::vector<float> l { 1.5f }, r { -1.5f };
        rig.run (l, r);
        EXPECT_FLOAT_EQ (l[0], 0.9f + 0.1f * std::tanh (6.0f));
        EXPECT_FLOAT_EQ (r[0], -l[0]);

        ChainRig loud;
        loud.values[row::output] = 12.0f;
        loud.values[row::heatOn] = 1.0f;
        loud.values[row::tapsOn] = 1.0f;
        loud.values[row::tapsFeedback] = 0.95f;
        auto big = sine (48000, 300.0, 20.0f), bigR = sine (48000, 310.0, 20.0f);
        loud.run (big, bigR);
        EXPECT_LE (vt::test::peak (big.data(), big.size()), 1.0);
        EXPECT_LE (vt::test::peak (bigR.data(), bigR.size()), 1.0);
        EXPECT_GT (vt::test::peak (big.data(), big.size()), 0.99);
    }
}

// At a gain that holds, WIDTH, OUT, the DC blockers and the soft clip work four samples at a
// time around the blockers' recursion: sample for sample they must give what the step by
// step law gives, bit for bit, for runs of every length up to a slice, loud enough that the
// clip takes some samples of a four and not others.
TEST (Effects, TheOutputStageIsTheStepByStepLaw)
{
    ChainRig rig;
    rig.values[row::width] = 0.7f;
    const auto left = vt::test::whiteNoise (6000, 1.7f, 3), right = vt::test::whiteNoise (6000, 1.1f, 4);
    auto l = left, r = right;
    float inL = 0.0f, inR = 0.0f, outL = 0.0f, outR = 0.0f;   // the law's blockers
    const auto law = [] (float x, float& in, float& out)
    {
        const float y = vuro::flushTiny (x - in + 0.9995f * out);
        in = x, out = y;
        return vuro::softClip (y);
    };

    int clipped = 0;
    for (size_t i = 0, n = 1; i < l.size(); i += n, n = n % 16 + 1)
    {
        n = std::min (n, l.size() - i);
        rig.engine->effects (rig.values, l.data() + i, r.data() + i, (int) n, rig.bpm);
        ASSERT_EQ (rig.engine->outGain, 1.0f);   // the gain held
        for (size_t j = i; j < i + n; ++j)
        {
            const float mid = (left[j] + right[j]) * 0.5f, side = (left[j] - right[j]) * 0.5f * 0.7f;
            const float expectedL = law (mid + side, inL, outL), expectedR = law (mid - side, inR, outR);
            ASSERT_TRUE (std::bit_cast<std::uint32_t> (l[j]) == std::bit_cast<std::uint32_t> (expectedL)
                         && std::bit_cast<std::uint32_t> (r[j]) == std::bit_cast<std::uint32_t> (expectedR))
                << "sample " << j << " of a run of " << n << ": " << l[j] << " / " << expectedL << ", " << r[j] << " / "
                << expectedR;
            clipped += std::abs (expectedL) > vuro::kSoftClipKnee ? 1 : 0;
        }
    }
    EXPECT_GT (clipped, 500);
    EXPECT_LT (clipped, 5000);
}

// One bad sample must not silence the chain for good: the sample is written as 0, and the
// memories it reached (DC blocker, TAPS, ECHO, SPACE, filters) are cleared so that the sound
// comes back.
TEST (Effects, RecoversFromANonFiniteSample)
{
    for (int road : { 0, 1 })   // 0: in the main voice's signal, 1: in the winds' mix
    {
        for (float bad : { std::nanf (""), std::numeric_limits<float>::infinity() })
        {
            ChainRig rig;
            rig.values[row::highPass] = 200.0f;
            rig.values[row::heatOn] = 1.0f;
            rig.values[row::tapsOn] = 1.0f;
            rig.values[row::echoOn] = 1.0f;
            rig.values[row::spaceOn] = 1.0f;

            const size_t n = 48000;
            auto left = sine (n, 440.0, 0.3f), right = left;
            std::vector<float> windL (n, 0.0f), windR (n, 0.0f);
            rig.engine->windInL = windL.data();
            rig.engine->windInR = windR.data();
            (road == 0 ? left : windL)[4000] = bad;

            rig.run (left, right);
            EXPECT_FALSE (vt::test::hasBadSamples (left.data(), n));
            EXPECT_FALSE (vt::test::hasBadSamples (right.data(), n));
            EXPECT_GT (vt::test::toneLevel (left.data() + n - 9600, 9600, 440.0, rate), 0.05) << road << " " << bad;
            EXPECT_GT (vt::test::rms (right.data() + n - 9600, 9600), 0.05);
            EXPECT_FALSE (rig.engine->chainFault);
            EXPECT_FALSE (vt::test::hasBadSamples (rig.engine->tapsL.data(), rig.engine->tapsL.size()));
        }
    }
}

TEST (Effects, RunsLongerThanASlice)
{
    // A caller may hand more than 16 samples: it is worked through in slices, with the same
    // result and the winds read at the right places.
    ChainRig whole, sliced;
    for (auto* rig : { &whole, &sliced })
    {
        rig->values[row::echoOn] = rig->values[row::spaceOn] = rig->values[row::tapsOn] = 1.0f;
        rig->values[row::tap1Time] = 0.0f;
    }
    std::vector<float> wind (200);
    for (size_t i = 0; i < wind.size(); ++i)
        wind[i] = (float) std::sin (0.3 * (double) i);
    whole.engine->windInL = whole.engine->windInR = wind.data();
    sliced.engine->windInL = sliced.engine->windInR = wind.data();

    auto a = sine (200, 900.0, 0.4f), b = a, c = a, d = a;
    whole.engine->sliceOffset = 0;
    whole.engine->effects (whole.values, a.data(), b.data(), 200, 120.0);
    EXPECT_EQ (whole.engine->sliceOffset, 0);
    sliced.run (c, d);
    EXPECT_EQ (a, c);
    EXPECT_EQ (b, d);
}

TEST (Effects, AllocateNothing)
{
    ChainRig rig;
    for (int r : { row::heatOn, row::tapsOn, row::echoOn, row::spaceOn })
        rig.values[(size_t) r] = 1.0f;
    rig.values[row::highPass] = 300.0f;
    rig.values[row::escoria] = 0.3f;
    rig.values[row::bits] = 0.3f;
    auto l = sine (4800, 500.0, 0.5f), r = l;
    l[300] = std::nanf ("");

    vt::test::AllocationCounter counter;
    rig.run (l, r);
    EXPECT_EQ (counter.count(), 0u);
}
} // namespace

TEST (Effects, TheMeterFallsThroughAsStepByStep)
{
    // The meter takes the larger of each pair of sizes four at a time; it must land where the
    // step by step law lands, bit for bit, for runs of every length up to past a slice, with
    // silence, ties, infinities and NaNs among the sizes and a meter that starts anywhere.
    std::mt19937 rng (17);
    std::uniform_real_distribution<float> unit (0.0f, 1.0f);
    const auto pick = [&]
    {
        const float u = unit (rng);
        if (u < 0.05f)
            return std::numeric_limits<float>::quiet_NaN();
        if (u < 0.08f)
            return std::numeric_limits<float>::infinity();
        if (u < 0.25f)
            return 0.0f;
        if (u < 0.35f)
            return 0.5f;   // ties
        return unit (rng);
    };
    const auto same = [] (float a, float b) { return std::memcmp (&a, &b, sizeof a) == 0 || (std::isnan (a) && std::isnan (b)); };
    for (int trial = 0; trial < 20000; ++trial)
    {
        const int n = trial % 21;
        float sizeL[24], sizeR[24];
        const bool clean = trial % 3 != 0;   // most runs hold no NaN and take the fours
        for (int i = 0; i < n; ++i)
        {
            sizeL[i] = pick(), sizeR[i] = pick();
            if (clean)
            {
                sizeL[i] = std::isnan (sizeL[i]) ? 0.25f : sizeL[i];
                sizeR[i] = std::isnan (sizeR[i]) ? 0.75f : sizeR[i];
            }
        }
        float meter = trial % 7 == 0 ? std::numeric_limits<float>::quiet_NaN() : pick();
        if (std::isnan (meter) && trial % 7 != 0)
            meter = 0.0f;

        float expected = meter;
        for (int i = 0; i < n; ++i)
            expected = std::max (sizeR[i], std::max (sizeL[i], expected * 0.9995f));
        const float got = vuro::torvella::fallThrough (meter, sizeL, sizeR, n);
        ASSERT_TRUE (same (got, expected)) << "trial " << trial << ", " << n << " samples: " << got << " against " << expected;
    }
}
