/*
 * Checks the oscillator waves by number: a wave is asked for at a known phase and compared with
 * its closed formula, its average, or the power that lands off its harmonics. Most tests call
 * analogWave directly with a phase, a step dt and an Engine::ModState, while one plays a small
 * patch through VoiceRig and compares the samples with the shared tables. The state array s
 * carries phases from call to call for the sub oscillators and the seven saws, so a test that
 * seeds it must do so before the call it judges.
 */
#include "rack/AnalogWaves.h"
#include "rack/InterpreterRig.h"

#include "support/Signal.h"

#include <cmath>
#include <vector>

using namespace vt::test;

namespace
{
constexpr double pi = 3.14159265358979323846;

// Starts from a fresh state each time, so it suits waves whose value follows from the phase alone.
// With dt at 1.0e-4 the step correction reaches only that far to either side of a jump, and the
// phases tested here read the plain shape.
float waveAt (int wave, double t, float shape, double dt = 1.0e-4)
{
    Engine::ModState state;
    return analogWave (wave, t, dt, shape, state);
}

/** Whole cycles of a wave, each sampled finely at n phases 0, 1/n, ... */
std::vector<float> cycle (int wave, float shape, int n = 8192, int cycles = 1)
{
    // One state serves the whole run, so a sub phase goes on from sample to sample. A sub an
    // octave down needs cycles = 2 before the average covers one whole turn of it.
    Engine::ModState state;
    std::vector<float> x;
    for (int i = 0; i < n * cycles; ++i)
        x.push_back (analogWave (wave, (double) (i % n) / n, 1.0 / n, shape, state));
    return x;
}

double average (const std::vector<float>& x)
{
    double sum = 0.0;
    for (const float v : x)
        sum += v;
    return sum / (double) x.size();
}

TEST (LayerWaves, TheWindsPlayTheMainVoicesTables)
{
    // The 2049 is a cycle of 2048 samples plus one more point, which lets interpolation read c[i +
    // 1] at i = 2047 without wrapping.
    EXPECT_EQ (vuro::tables().data.size(), (size_t) 8 * 8 * 11 * 2049);
}

TEST (LayerWaves, TableModeReadsTheSharedCycles)
{
    // KEYBOARD at note 0 (-5 octaves) with PITCH 18 and FINE 23.22: about 23.4375 Hz, so a
    // table cycle of 2048 samples is read close to one sample per sample at 48 kHz, at level 1.
    for (const float shape : { 0.0f, 0.5f, 1.0f })
    {
        PatchBuild build;
        const int key = build.add (typeKeyboard);
        // MODE 1 is TABLE and WAVE 2 picks table 2, the one read back below. LEVEL is 1 instead of
        // the catalogue's 0.8 so that samples compare without a gain.
        const int osc = build.add (typeOsc, { { 0, 1.0f }, { 1, 2.0f }, { 2, 18.0f }, { 3, 23.22f }, { 4, shape }, { 7, 1.0f } });
        build.cable (key, 0, osc, 0);
        build.toOut (osc);
        VoiceRig rig (build.patch);
        rig.play (0);
        const auto out = rig.render (3000);

        const float note = 60.0f + 12.0f * -5.0f + 18.0f + 23.22f * 0.01f;
        // The note works out at 18.2322, about 23.4375 Hz. The frequency is rounded to float
        // before the division, because a difference in the step would add up over 3000 samples.
        const double inc = (double) (float) (440.0 * std::exp2 ((note - 69.0) / 12.0)) / 48000.0;
        ASSERT_NEAR (inc * 2048.0, 1.0, 1.0e-4);

        // SHAPE spans eight frames: 0.5 gives q = 3.5, an even mix of frames 3 and 4. At SHAPE 1,
        // q is 7 and the limit of 6 keeps a + 1 inside the table, with the fraction q - a = 1
        // selecting frame 7 alone.
        const double q = 7.0 * shape;
        const int a = std::min ((int) q, 6);
        const float* frameA = vuro::tables().cycle (2, a, 1);
        const float* frameB = vuro::tables().cycle (2, a + 1, 1);
        const auto read = [] (const float* c, double x) {
            const int i = (int) x;
            return c[i] + (c[i + 1] - c[i]) * (x - i);
        };
        for (int k = 0; k < 3000; k += 7)
        {
            // The phase moves before the sample is read, so output 0 sits at one step, not at
            // phase 0.
            double x = (double) (k + 1) * inc;
            x = (x - std::floor (x)) * 2048.0;
            const double expected = read (frameA, x) + (read (frameB, x) - read (frameA, x)) * (q - a);
            ASSERT_NEAR (out[(size_t) k], expected, 2.0e-3) << "shape " << shape << " sample " << k;
        }
    }
}

TEST (LayerWaves, PulseWidthFollowsShapeWithoutDc)
{
    for (const float shape : { 0.0f, 0.3f, 0.5f, 0.9f, 1.0f })
    {
        const auto x = cycle (wavePulse, shape);
        EXPECT_NEAR (average (x), 0.0, 1.0e-3) << "shape " << shape;

        // A pulse of width w without DC swings between -2w and 2 - 2w, so 1 - 2w lies halfway and
        // splits high from low. SHAPE 0 is held at a width of 0.04, about 328 high samples out of
        // 8192.
        const double width = std::clamp ((double) shape, 0.04, 0.96);
        int high = 0;
        for (const float v : x)
            high += v > 1.0f - 2.0f * (float) width ? 1 : 0;
        EXPECT_NEAR (high / 8192.0, width, 0.002) << "shape " << shape;
    }
}

TEST (LayerWaves, TriangleLeansWithShape)
{
    struct Point
    {
        float shape;
        double t, value;
    };

    // The peak follows SHAPE but stays within 0.02 to 0.98, so neither slope becomes a jump. At
    // SHAPE 0 the rise ends at 0.02 and t = 0.51 is halfway down the fall.
    const Point points[] = {
        { 0.0f, 0.0, -1.0 }, { 0.0f, 0.02, 1.0 }, { 0.0f, 0.51, 0.0 }, { 0.0f, 0.01, 0.0 },
        { 0.5f, 0.25, 0.0 }, { 0.5f, 0.5, 1.0 }, { 0.5f, 0.75, 0.0 }, { 1.0f, 0.98, 1.0 }, { 1.0f, 0.99, 0.0 },
    };
    for (const auto& p : points)
        EXPECT_NEAR (waveAt (waveTriangle, p.t, p.shape), p.value, 1.0e-5) << p.shape << " " << p.t;
}

TEST (LayerWaves, SineFoldsAboveTheMiddle)
{
    for (const double t : { 0.03, 0.1, 0.3, 0.77 })
        EXPECT_NEAR (waveAt (waveSine, t, 0.4f), std::sin (2.0 * pi * t), 1.0e-6);

    // At SHAPE 1 the sine goes through sin (5 pi / 2 x): a fold factor of 5.
    EXPECT_NEAR (waveAt (waveSine, 0.25, 1.0f), 1.0, 1.0e-5);
    // Where the sine is 0.2, 5 pi / 2 times 0.2 is pi / 2 and the fold peaks at 1; at 0.4 it is pi
    // and the result is 0.
    EXPECT_NEAR (waveAt (waveSine, std::asin (0.2) / (2.0 * pi), 1.0f), 1.0, 1.0e-4);
    EXPECT_NEAR (waveAt (waveSine, std::asin (0.4) / (2.0 * pi), 1.0f), 0.0, 1.0e-4);
}

TEST (LayerWaves, SawMorphAndTheirBuildingBlocks)
{
    // Away from the jumps: saw 2t - 1, triangle 4 |t - 0.5| - 1, square +-1.
    for (const double t : { 0.1, 0.3, 0.45, 0.6, 0.85 })
    {
        const double saw = 2.0 * t - 1.0, tri = 4.0 * std::abs (t - 0.5) - 1.0, square = t < 0.5 ? 1.0 : -1.0;
        EXPECT_NEAR (waveAt (waveSaw, t, 0.5f), saw, 1.0e-6) << t;
        // SHAPE 0 goes 70 per cent of the way to the triangle: at t = 0.1 the saw is -0.8 and the
        // triangle 0.6, which gives 0.18.
        EXPECT_NEAR (waveAt (waveSaw, t, 0.0f), saw + (tri - saw) * 0.7, 1.0e-6) << t;
        EXPECT_NEAR (waveAt (waveSaw, t, 1.0f), t < 0.5 ? 2.0 * t - 0.5 : 2.0 * t - 1.5, 1.0e-6) << "an octave up at SHAPE 1";
        EXPECT_NEAR (waveAt (waveMorph, t, 0.0f), saw, 1.0e-6) << t;
        EXPECT_NEAR (waveAt (waveMorph, t, 1.0f / 3.0f), tri, 1.0e-6) << t;
        EXPECT_NEAR (waveAt (waveMorph, t, 2.0f / 3.0f), square, 1.0e-6) << t;
        EXPECT_NEAR (waveAt (waveMorph, t, 1.0f), 0.62 * (saw + square), 1.0e-6) << t;
        EXPECT_NEAR (waveAt (waveMorph, t, 0.5f), 0.5 * (tri + square), 1.0e-6) << t;
    }
}

TEST (LayerWaves, SubOscillatorsRunAnOctaveBelow)
{
    // SAW x2: the sub phase grows half as fast; at SHAPE 0 it is silent, from 0.5 at full level.
    Engine::ModState state;
    // Slot 5 holds the sub phase. It moves by dt / 2 per call even while the sub is silent, so the
    // next call reads it at 0.101, not 0.1005.
    state.s[5] = 0.1f;
    const double dt = 0.001;
    const float none = analogWave (waveSawX2, 0.3, dt, 0.0f, state);
    EXPECT_NEAR (none, 0.62 * (2.0 * 0.3 - 1.0), 1.0e-6);
    EXPECT_NEAR (state.s[5], 0.1005f, 1.0e-7);

    const float full = analogWave (waveSawX2, 0.3, dt, 0.7f, state);
    EXPECT_NEAR (full, 0.62 * ((2.0 * 0.3 - 1.0) + (2.0 * 0.101 - 1.0)), 1.0e-5);

    // SQUARE x2: the square and a sub pulse of width SHAPE, without DC.
    state.s[5] = 0.2f;
    const float sq = analogWave (waveSquareX2, 0.3, dt, 0.25f, state);
    EXPECT_NEAR (sq, 0.62 * (1.0 + (1.0 - (2.0 * 0.25 - 1.0))), 1.0e-5);

    // Over a whole sub cycle, SQUARE x2 has no DC at any width either.
    for (const float shape : { 0.05f, 0.5f, 0.8f })
        EXPECT_NEAR (average (cycle (waveSquareX2, shape, 8192, 2)), 0.0, 2.0e-3) << shape;
}

TEST (LayerWaves, SuperIsSevenSawsOnTheirOwnPhases)
{
    Engine::ModState state;
    const float phases[7] = { 0.05f, 0.12f, 0.2f, 0.33f, 0.41f, 0.56f, 0.7f };
    std::copy (phases, phases + 7, state.s);
    const double dt = 0.01;

    // SHAPE 0: every ratio is 1, so each phase moves by dt.
    const float v = analogWave (waveSuper, 0.9, dt, 0.0f, state);
    double expected = 0.0;
    for (int j = 0; j < 7; ++j)
    {
        EXPECT_NEAR (state.s[j], phases[j] + dt, 1.0e-6);
        // The phase argument 0.9 plays no part in this sum. The moved phases add up to 2.44, so
        // the saws sum to 2 * 2.44 - 7 = -2.12 and the output is -0.7632.
        expected += 2.0 * (phases[j] + dt) - 1.0;
    }
    EXPECT_NEAR (v, 0.36 * expected, 1.0e-5);

    // SHAPE 1: the outer saws run 0.45 semitone away from the middle one.
    analogWave (waveSuper, 0.9, dt, 1.0f, state);
    const float before = state.s[0], middle = state.s[3], after = state.s[6];
    analogWave (waveSuper, 0.9, dt, 1.0f, state);
    EXPECT_NEAR ((state.s[0] - before) / dt, std::pow (2.0, -0.45 / 12.0), 1.0e-4);
    EXPECT_NEAR ((state.s[3] - middle) / dt, 1.0, 1.0e-4);
    EXPECT_NEAR ((state.s[6] - after) / dt, std::pow (2.0, 0.45 / 12.0), 1.0e-4);

    // Any wave number above 6 plays SUPER.
    Engine::ModState a, b;
    EXPECT_EQ (analogWave (7, 0.3, dt, 0.4f, a), analogWave (12, 0.3, dt, 0.4f, b));
}

TEST (LayerWaves, TheStepCorrectionCutsAliasing)
{
    // A saw at 4567 Hz, 48 kHz: compare the power that lands off the harmonics with a naive saw.
    constexpr double rate = 48000.0, f = 4567.0;
    const double dt = f / rate;
    std::vector<float> smooth, naive;
    Engine::ModState state;
    double t = 0.0;
    for (int i = 0; i < 32768; ++i)
    {
        t += dt;
        t -= std::floor (t);
        smooth.push_back (analogWave (waveSaw, t, dt, 0.5f, state));
        naive.push_back ((float) (2.0 * t - 1.0));
    }

    const auto aliasShare = [&] (const std::vector<float>& x) {
        size_t size = 0;
        const auto mag = spectrum (x.data(), x.size(), size);
        double total = 0.0, alias = 0.0;
        for (size_t k = 1; k < mag.size(); ++k)
        {
            const double freq = (double) k * rate / (double) size;
            // Harmonics above 24 kHz fold back between the true ones: the sixth, 27402 Hz, lands
            // at 20598 Hz, 2237 Hz from the nearest multiple of f. The margin of 8 bins keeps the
            // skirts of true harmonics from counting as aliases.
            const double nearest = std::round (freq / f) * f;
            const double power = mag[k] * mag[k];
            total += power;
            if (std::abs (freq - nearest) > 8.0 * rate / (double) size)
                alias += power;
        }
        return alias / total;
    };

    const double smoothShare = aliasShare (smooth), naiveShare = aliasShare (naive);
    EXPECT_LT (smoothShare, naiveShare * 0.1) << smoothShare << " vs " << naiveShare;
    EXPECT_LT (largestStep (smooth.data(), smooth.size()), 1.9);
}

TEST (LayerWaves, BandLimitedStepPolynomial)
{
    const double dt = 0.01;
    // The correction runs from 1 just before the wrap to -1 just after it, which is the jump of a
    // saw, and is zero further than dt from it.
    EXPECT_FLOAT_EQ (blep (0.0, dt), -1.0f);
    EXPECT_FLOAT_EQ (blep (dt * 0.5, dt), -0.25f);
    EXPECT_FLOAT_EQ (blep (0.5, dt), 0.0f);
    EXPECT_FLOAT_EQ (blep (1.0 - dt * 0.5, dt), 0.25f);
    EXPECT_NEAR (blep (1.0 - 1.0e-12, dt), 1.0f, 1.0e-6);
}
} // namespace
