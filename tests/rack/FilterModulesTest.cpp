#include "rack/ModuleDriver.h"

#include "dsp/Saturation.h"
#include "rack/FilterTangent.h"
#include "support/Signal.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <complex>
#include <cstdint>
#include <limits>
#include <vector>

using namespace vt::test;

namespace
{
constexpr double kRate = 48000.0;
constexpr double pi = 3.14159265358979323846;
using Complex = std::complex<double>;

/** The analog prototype of each state-variable mode with damping k, at Ω (the frequency in
    units of the cutoff, warped as the bilinear transform warps it). */
Complex prototype (int type, double omega, double k)
{
    const Complex s (0.0, omega);
    const auto lowPass = [&s] (double damping) { return 1.0 / (s * s + damping * s + 1.0); };

    switch (type)
    {
        case filterLp12:     return lowPass (k);
        case filterLp24:     return lowPass (1.41) * lowPass (k);
        case filterBandPass: return k * s * lowPass (k);
        case filterHighPass: return s * s * lowPass (k);
        default:             return (s * s + 1.0) * lowPass (k);
    }
}

/** The prewarped frequency ratio of the bilinear transform. */
double warped (double hz, double cutoff, double rate = kRate)
{
    return std::tan (pi * hz / rate) / std::tan (pi * cutoff / rate);
}

/** The impulse response of a FILTER at note 60 with KEY 0 and nothing in CUTOFF or ENV, to an
    impulse of `height`, scaled back to a unit impulse. */
std::vector<float> filterImpulse (int type, float cutoff, float res, int n, float height = 1.0f, double rate = kRate)
{
    ModuleDriver d (typeFilter, { { 0, (float) type }, { 1, cutoff }, { 2, res }, { 3, 0.0f }, { 5, 0.0f } }, { 0 }, rate);
    d.start();
    auto h = d.impulseResponse (n, height);
    for (auto& v : h)
        v /= height;
    return h;
}

/** The magnitude in dB of an impulse response at hz. */
double levelDb (const std::vector<float>& h, double hz, double rate = kRate)
{
    return dbOf (std::abs (responseAt (h, hz, rate)));
}

/** The frequency between lo and hi (scanned in steps of `step` Hz) where h is largest. */
double peakBetween (const std::vector<float>& h, double lo, double hi, double step, double rate = kRate)
{
    double best = lo, bestLevel = -1.0;
    for (double f = lo; f <= hi; f += step)
    {
        const double level = std::abs (responseAt (h, f, rate));
        if (level > bestLevel)
        {
            bestLevel = level;
            best = f;
        }
    }
    return best;
}

/** The centre of gravity, in samples, of |y| over [from, to). */
double centroid (const std::vector<float>& y, int from, int to)
{
    double sum = 0.0, moment = 0.0;
    for (int i = from; i < to; ++i)
    {
        sum += std::abs ((double) y[(size_t) i]);
        moment += std::abs ((double) y[(size_t) i]) * i;
    }
    return sum > 0.0 ? moment / sum : -1.0;
}

double sumOver (const std::vector<float>& y, int from, int to)
{
    double sum = 0.0;
    for (int i = from; i < to; ++i)
        sum += y[(size_t) i];
    return sum;
}
} // namespace

TEST (FilterModules, StateVariableModesMatchTheirAnalogPrototypes)
{
    struct Setting
    {
        float cutoff, res;
    };
    const Setting settings[] = { { 1000.0f, 0.5f }, { 5000.0f, 0.9f }, { 200.0f, 0.0f } };
    const int types[] = { filterLp12, filterLp24, filterBandPass, filterHighPass, filterNotch };
    const double ratios[] = { 0.125, 0.5, 0.8, 1.0, 1.25, 2.0, 8.0 };

    for (const auto& setting : settings)
    {
        const double k = 2.0 - 1.97 * setting.res;
        for (int type : types)
        {
            const auto h = filterImpulse (type, setting.cutoff, setting.res, 16384);
            for (double ratio : ratios)
            {
                const double hz = setting.cutoff * ratio;
                if (hz > 0.45 * kRate)
                    continue;

                const double expected = std::abs (prototype (type, warped (hz, setting.cutoff), k));
                const double measured = std::abs (responseAt (h, hz, kRate));
                if (expected > 1.0e-3)
                    EXPECT_NEAR (dbOf (measured), dbOf (expected), 0.05) << "type " << type << " at " << hz << " Hz, cutoff " << setting.cutoff;
                else
                    EXPECT_LT (measured, 2.0e-3) << "type " << type << " at " << hz << " Hz, cutoff " << setting.cutoff;
            }
        }
    }
}

TEST (FilterModules, SlopesNotchDepthAndBandPassPeak)
{
    // Low passes well above their cutoff: 12 dB per octave for LP 12, 24 for LP 24 and LADDER.
    struct Slope
    {
        int type;
        float cutoff;
        double lo, perOctave;
    };
    const Slope slopes[] = {
        { filterLp12, 250.0f, 2000.0, -12.0 },
        { filterLp24, 250.0f, 2000.0, -24.0 },
        { filterLadder, 250.0f, 2000.0, -24.0 },
        { filterHighPass, 4000.0f, 100.0, 12.0 },
    };
    for (const auto& s : slopes)
    {
        const auto h = filterImpulse (s.type, s.cutoff, 0.2f, 8192, 0.01f);
        const double slope = levelDb (h, 2.0 * s.lo) - levelDb (h, s.lo);
        EXPECT_NEAR (slope, s.perOctave, 1.0) << "type " << s.type;
    }

    // The low passes pass DC whole, the high pass blocks it.
    for (int type : { filterLp12, filterLp24, filterLadder })
        EXPECT_NEAR (levelDb (filterImpulse (type, 1000.0f, 0.0f, 8192, 0.01f), 1.0), 0.0, 0.05) << "type " << type;
    EXPECT_LT (levelDb (filterImpulse (filterHighPass, 1000.0f, 0.0f, 8192), 1.0), -80.0);

    // The notch is deep at its cutoff and leaves two octaves away nearly untouched.
    for (float cutoff : { 300.0f, 2000.0f, 5000.0f })
    {
        const auto h = filterImpulse (filterNotch, cutoff, 0.3f, 8192);
        EXPECT_LT (levelDb (h, cutoff), -50.0) << cutoff;
        EXPECT_GT (levelDb (h, cutoff * 0.25), -1.0) << cutoff;
        EXPECT_GT (levelDb (h, cutoff * 4.0), -1.0) << cutoff;
    }

    // The band pass peaks at its cutoff with unit gain, narrower as RES rises.
    for (float cutoff : { 150.0f, 1000.0f, 6000.0f })
    {
        const auto h = filterImpulse (filterBandPass, cutoff, 0.9f, 16384);
        EXPECT_NEAR (peakBetween (h, cutoff * 0.5, cutoff * 2.0, cutoff * 0.002), cutoff, cutoff * 0.005);
        EXPECT_NEAR (levelDb (h, cutoff), 0.0, 0.05);
        EXPECT_LT (levelDb (h, cutoff * 2.0), -12.0);
        const auto wide = filterImpulse (filterBandPass, cutoff, 0.0f, 16384);
        EXPECT_GT (levelDb (wide, cutoff * 2.0), -6.0);
    }
}

TEST (FilterModules, LadderFollowsItsLinearModelAtSmallLevels)
{
    // Small signals keep the saturators linear: then the ladder is four one-pole stages
    // g / (1 - (1 - g) z^-1) in a loop fed back through one sample, 4.16 RES deep, with 0.32
    // of the input taken from the feedback and an output gain of 1 + 0.9 RES.
    const double cutoff = 1000.0;
    const double g = 1.0 - std::exp (-2.0 * pi * cutoff / kRate);

    for (float res : { 0.0f, 0.5f, 1.0f })
    {
        const auto h = filterImpulse (filterLadder, (float) cutoff, res, 16384, 1.0e-3f);
        for (double hz : { 50.0, 500.0, 900.0, 1000.0, 1200.0, 3000.0, 10000.0 })
        {
            const Complex zInv = std::polar (1.0, -2.0 * pi * hz / kRate);
            const Complex stage = g / (1.0 - (1.0 - g) * zInv);
            const Complex stages = stage * stage * stage * stage;
            const Complex expected = (1.0 + 0.9 * res) * (1.0 + 4.16 * 0.32 * res) * stages / (1.0 + 4.16 * res * zInv * stages);
            EXPECT_NEAR (levelDb (h, hz), dbOf (std::abs (expected)), 0.05) << "RES " << res << " at " << hz;
        }
    }

    // RES raises a peak near the cutoff.
    const auto flat = filterImpulse (filterLadder, 1000.0f, 0.0f, 16384, 1.0e-3f);
    const auto peaked = filterImpulse (filterLadder, 1000.0f, 1.0f, 16384, 1.0e-3f);
    EXPECT_LT (levelDb (flat, 1000.0), levelDb (flat, 100.0));
    EXPECT_GT (levelDb (peaked, peakBetween (peaked, 500.0, 2000.0, 5.0)), levelDb (peaked, 100.0) + 6.0);
}

TEST (FilterModules, LadderWithoutResonanceKeepsDcEvenWhenSaturating)
{
    // At RES 0 every stage settles where its saturated output meets the saturated input, so
    // a steady input comes out whole even where the saturators bend.
    for (float x : { 0.1f, 1.0f, 2.0f, -1.5f })
    {
        ModuleDriver d (typeFilter, { { 0, (float) filterLadder }, { 1, 2000.0f }, { 2, 0.0f }, { 5, 0.0f } }, { 0 });
        d.start();
        float y = 0.0f;
        for (int i = 0; i < 8000; ++i)
            y = d.step ({ x });
        EXPECT_NEAR (y, x, 1.0e-4f) << x;
    }
}

TEST (FilterModules, DriveShapesTheInputStage)
{
    // LP 12 passes DC unchanged, so a steady input shows the input stage alone.
    struct Case
    {
        float drive, x;
    };
    const Case cases[] = { { 0.0f, 2.5f }, { 0.0f, -0.3f }, { 1.0f, 0.1f }, { 1.0f, 2.0f }, { 0.5f, -0.4f } };

    for (const auto& c : cases)
    {
        ModuleDriver d (typeFilter, { { 0, (float) filterLp12 }, { 1, 5000.0f }, { 2, 0.0f }, { 3, c.drive }, { 5, 0.0f } }, { 0 });
        d.start();
        float y = 0.0f;
        for (int i = 0; i < 2000; ++i)
            y = d.step ({ c.x });

        const float gain = 6.0f * c.drive * c.drive + 1.0f;
        const float expected = c.drive > 0.0f ? vuro::sat (c.x * gain) / (0.4f * std::sqrt (gain) + 0.6f) : c.x;
        EXPECT_NEAR (y, expected, 1.0e-5f) << "DRIVE " << c.drive << " x " << c.x;
    }

    // Full DRIVE: gain 7, and a loud input comes out at 1 / (0.4 √7 + 0.6).
    ModuleDriver d (typeFilter, { { 0, (float) filterLp12 }, { 1, 5000.0f }, { 2, 0.0f }, { 3, 1.0f }, { 5, 0.0f } }, { 0 });
    d.start();
    float y = 0.0f;
    for (int i = 0; i < 2000; ++i)
        y = d.step ({ 1.0f });
    EXPECT_NEAR (y, 1.0f / (0.4f * std::sqrt (7.0f) + 0.6f), 1.0e-5f);
}

TEST (FilterModules, CutoffFollowsInputsEnvelopeVelocityAndKey)
{
    // The band pass peaks where the cutoff is: read it from the response.
    struct Case
    {
        float cutoff, cutoffIn, envIn, env, key, vel, velocity;
        int note;
        double rate, expected;
    };
    const Case cases[] = {
        { 1000.0f, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f, 1.0f, 60, kRate, 1000.0 },
        { 1000.0f, 1.0f, 0.0f, 1.0f, 0.0f, 0.0f, 1.0f, 60, kRate, 2000.0 },       // CUTOFF input: octaves
        { 1000.0f, -2.0f, 0.0f, 1.0f, 0.0f, 0.0f, 1.0f, 60, kRate, 250.0 },
        { 40.0f, 0.0f, 1.0f, 1.0f, 0.0f, 0.0f, 1.0f, 60, kRate, 10240.0 },        // ENV 1 opens eight octaves
        { 40.0f, 0.0f, 1.0f, 1.0f, 0.0f, 1.0f, 0.5f, 60, kRate, 640.0 },          // half velocity, VEL 1: four
        { 40.0f, 0.0f, 1.0f, 1.0f, 0.0f, 0.5f, 0.0f, 60, kRate, 640.0 },          // no velocity, VEL 0.5: four
        { 4000.0f, 0.0f, 0.5f, -1.0f, 0.0f, 0.0f, 1.0f, 60, kRate, 250.0 },       // ENV below 0 closes it
        { 500.0f, 0.0f, 0.0f, 1.0f, 1.0f, 0.0f, 1.0f, 72, kRate, 1000.0 },        // KEY 1 follows the key
        { 500.0f, 0.0f, 0.0f, 1.0f, 0.5f, 0.0f, 1.0f, 36, kRate, 250.0 },
        { 20000.0f, 2.0f, 0.0f, 1.0f, 0.0f, 0.0f, 1.0f, 60, 96000.0, 32768.0 },   // held at 2^15 Hz
    };

    for (const auto& c : cases)
    {
        ModuleDriver d (typeFilter,
                        { { 0, (float) filterBandPass }, { 1, c.cutoff }, { 2, 0.9f }, { 4, c.env }, { 5, c.key }, { 6, c.vel } },
                        { 0, 1, 2 }, c.rate);
        d.start (c.note, c.velocity);
        std::vector<float> h;
        for (int i = 0; i < 16384; ++i)
            h.push_back (d.step ({ i == 0 ? 1.0f : 0.0f, c.cutoffIn, c.envIn }));

        const double peak = peakBetween (h, c.expected * 0.8, std::min (c.expected * 1.25, 0.45 * c.rate), c.expected * 0.002, c.rate);
        EXPECT_NEAR (peak, c.expected, c.expected * 0.006) << "cutoff " << c.cutoff << " note " << c.note;
    }

    // However far it is pushed, the cutoff stays between 20 Hz and 0.45 of the sample rate.
    for (float push : { -20.0f, 20.0f })
    {
        ModuleDriver d (typeFilter, { { 0, (float) filterLp12 }, { 1, 1000.0f }, { 2, 0.0f }, { 5, 0.0f } }, { 0, 1 });
        d.start();
        std::vector<float> h;
        for (int i = 0; i < 16384; ++i)
            h.push_back (d.step ({ i == 0 ? 1.0f : 0.0f, push }));
        const double cutoff = push < 0.0f ? 20.0 : 0.42 * kRate;
        EXPECT_NEAR (std::abs (responseAt (h, cutoff * 0.5, kRate)), std::abs (prototype (filterLp12, warped (cutoff * 0.5, cutoff), 2.0)), 0.01) << push;
    }
}

namespace
{
/** Units in the last place between two floats of one sign. */
long long unitsApart (float a, float b)
{
    return std::abs ((long long) std::bit_cast<std::int32_t> (a) - std::bit_cast<std::int32_t> (b));
}

/** How far `fast` strays from `exact` (worked in double, rounded once) over every `stride`th
    float from `from` to `to`: the most units apart, and how many of those tried differ. */
struct Stray
{
    long long worst = 0, differ = 0, tried = 0;
};

template <typename Fast, typename Exact>
Stray strayOver (float from, float to, int stride, Fast&& fast, Exact&& exact)
{
    Stray stray;
    for (std::int32_t bits = std::bit_cast<std::int32_t> (from); bits <= std::bit_cast<std::int32_t> (to); bits += stride)
    {
        const float x = std::bit_cast<float> (bits);
        const long long apart = unitsApart (fast (x), (float) exact ((double) x));
        stray.worst = std::max (stray.worst, apart);
        stray.differ += apart != 0 ? 1 : 0;
        ++stray.tried;
    }
    return stray;
}
} // namespace

TEST (FilterModules, TangentWithinOneUnitOfTheExactValue)
{
    // Every 61st float from the smallest cutoff a filter takes at the lowest rate it runs at
    // (20 Hz at 192 kHz) to 0.42 pi, against the tangent in double rounded once: one unit in
    // the last place at most, as far as any tanf would be. Almost all agree exactly.
    const float from = (float) (pi * 20.0 / 192000.0), to = (float) (0.42 * pi);
    const auto stray = strayOver (from, to, 61, filterTangent, [] (double x) { return std::tan (x); });
    EXPECT_LE (stray.worst, 1);
    EXPECT_LT (stray.differ, stray.tried / 1000);
    EXPECT_LE (unitsApart (filterTangent (to), (float) std::tan ((double) to)), 1);
    EXPECT_EQ (filterTangent (0.0f), 0.0f);

    // And so within two of the library's tanf, which filters took before.
    EXPECT_LE (strayOver (from, to, 61, filterTangent, [] (double x) { return std::tan ((float) x); }).worst, 2);
}

TEST (FilterModules, PowerOfTwoWithinOneUnitOfTheExactValue)
{
    // Every 23rd float of the octaves a cutoff is made from (4..15), against 2^x in double
    // rounded once; outside the range the ends, a NaN the low end.
    const auto stray = strayOver (4.0f, 15.0f, 23, filterPower, [] (double x) { return std::exp2 (x); });
    EXPECT_LE (stray.worst, 1);
    EXPECT_LT (stray.differ, stray.tried / 1000);
    EXPECT_LE (strayOver (4.0f, 15.0f, 23, filterPower, [] (double x) { return std::exp2 ((float) x); }).worst, 2);
    for (float whole = 4.0f; whole <= 15.0f; whole += 1.0f)
        EXPECT_EQ (filterPower (whole), std::exp2 (whole)) << whole;
    EXPECT_EQ (filterPower (2.0f), 16.0f);
    EXPECT_EQ (filterPower (40.0f), 32768.0f);
    EXPECT_EQ (filterPower (std::numeric_limits<float>::quiet_NaN()), 16.0f);
}

TEST (FilterModules, TangentsFourAtATimeAreTheOneAtATimeTangents)
{
    // Each lane of the four-voice form, bit for bit, over a sweep of arguments.
    for (int i = 0; i < 4000; ++i)
    {
        alignas (16) float x[4], y[4];
        for (int l = 0; l < 4; ++l)
            x[l] = (float) (0.42 * pi) * (float) ((i * 4 + l) % 3989) / 3988.0f;
        filterTangents (vuro::Float4::load (x)).store (y);
        for (int l = 0; l < 4; ++l)
            ASSERT_EQ (std::bit_cast<std::uint32_t> (y[l]), std::bit_cast<std::uint32_t> (filterTangent (x[l]))) << x[l];
    }
}

TEST (FilterModules, PowersFourAtATimeAreTheOneAtATimePowers)
{
    // Each lane of the four-voice form, bit for bit: every 7th float of 4..15 (halves and
    // whole numbers among them, where the rounding to the nearest whole one turns), and the
    // ends, the values outside them and a NaN.
    std::vector<float> x;
    for (std::int32_t bits = std::bit_cast<std::int32_t> (4.0f); bits <= std::bit_cast<std::int32_t> (15.0f); bits += 7)
        x.push_back (std::bit_cast<float> (bits));
    for (float half = 4.0f; half <= 15.0f; half += 0.5f)
        x.insert (x.end(), { std::nextafter (half, 0.0f), half, std::nextafter (half, 100.0f) });
    x.insert (x.end(), { -3.0f, 0.0f, 3.999f, 15.001f, 40.0f, std::numeric_limits<float>::quiet_NaN(),
                         std::numeric_limits<float>::infinity(), -std::numeric_limits<float>::infinity() });
    while (x.size() % 4 != 0)
        x.push_back (9.0f);

    for (size_t i = 0; i < x.size(); i += 4)
    {
        alignas (16) float y[4];
        filterPowers (vuro::Float4::loadUnaligned (x.data() + i)).store (y);
        for (int l = 0; l < 4; ++l)
            ASSERT_EQ (std::bit_cast<std::uint32_t> (y[l]), std::bit_cast<std::uint32_t> (filterPower (x[i + (size_t) l]))) << x[i + (size_t) l];
    }
}

TEST (FilterModules, CoefficientsMoveEveryFourthSample)
{
    // A CUTOFF input that jumps is taken up on the next of every fourth sample, counted from
    // the voice's first: the output keeps its course until then.
    ModuleDriver a (typeFilter, { { 0, (float) filterLp12 }, { 1, 300.0f }, { 2, 0.0f }, { 5, 0.0f } }, { 0, 1 });
    ModuleDriver b (typeFilter, { { 0, (float) filterLp12 }, { 1, 300.0f }, { 2, 0.0f }, { 5, 0.0f } }, { 0, 1 });
    a.start();
    b.start();

    for (int i = 0; i < 32; ++i)
    {
        const float x = std::sin ((float) i);
        const float ya = a.step ({ x, 0.0f });
        const float yb = b.step ({ x, i >= 9 ? 3.0f : 0.0f });
        if (i < 12)
            EXPECT_EQ (ya, yb) << i;
        else
            EXPECT_NE (ya, yb) << i;
    }
}

TEST (FilterModules, FilterThatBlowsUpStartsAgain)
{
    // A RES far outside its range makes the filter unstable; it must never put out anything
    // but finite values, and once RES is sane again it filters as before.
    ModuleDriver d (typeFilter, { { 0, (float) filterLp12 }, { 1, 1000.0f }, { 2, 4.0f }, { 5, 0.0f } }, { 0 });
    d.start();
    bool reset = false;
    for (int i = 0; i < 20000; ++i)
    {
        const float y = d.step ({ i == 0 ? 1.0f : 0.0f });
        ASSERT_TRUE (std::isfinite (y)) << i;
        reset = reset || (i > 0 && d.state().s[0] == 0.0f && d.state().s[1] == 0.0f);
    }
    EXPECT_TRUE (reset);
    for (float v : d.state().s)
        EXPECT_EQ (v, 0.0f);

    d.set (2, 0.5f);
    for (int i = 0; i < 100; ++i)
        d.step ({ 0.0f });
    std::vector<float> h;
    for (int i = 0; i < 16384; ++i)
        h.push_back (d.step ({ i == 0 ? 1.0f : 0.0f }));
    EXPECT_NEAR (levelDb (h, 2000.0), dbOf (std::abs (prototype (filterLp12, warped (2000.0, 1000.0), 2.0 - 1.97 * 0.5))), 0.05);
}

TEST (FilterModules, VowelFormantsSitWhereTheTableSaysAndGlideBetween)
{
    struct Case
    {
        float knob, input;
        std::array<double, 3> formants;
    };
    std::vector<Case> cases;
    for (int v = 0; v < 5; ++v)
        cases.push_back ({ 0.25f * (float) v, 0.0f, { kVowels[(size_t) v][0], kVowels[(size_t) v][1], kVowels[(size_t) v][2] } });

    // Half way from A to E, by the knob or by the VOWEL input (which counts half).
    const std::array<double, 3> halfway { (730.0 + 530.0) / 2, (1090.0 + 1840.0) / 2, (2440.0 + 2480.0) / 2 };
    cases.push_back ({ 0.125f, 0.0f, halfway });
    cases.push_back ({ 0.0f, 0.25f, halfway });
    cases.push_back ({ 0.5f, 2.0f, { 300.0, 870.0, 2240.0 } });   // held at U

    for (const auto& c : cases)
    {
        ModuleDriver d (typeVowel, { { 0, c.knob }, { 1, 1.0f }, { 2, 1.0f } }, { 0, 1 });
        d.start();
        std::vector<float> h;
        for (int i = 0; i < 16384; ++i)
            h.push_back (d.step ({ i == 0 ? 1.0f : 0.0f, c.input }));

        // The three largest local peaks on a 5 Hz grid, refined on a 0.25 Hz one.
        std::vector<std::pair<double, double>> peaks;   // level, Hz
        std::vector<double> grid;
        for (double f = 100.0; f <= 4000.0; f += 5.0)
            grid.push_back (std::abs (responseAt (h, f, kRate)));
        for (size_t i = 1; i + 1 < grid.size(); ++i)
            if (grid[i] > grid[i - 1] && grid[i] >= grid[i + 1])
                peaks.push_back ({ grid[i], 100.0 + 5.0 * (double) i });
        ASSERT_GE (peaks.size(), 3u) << c.knob;
        std::sort (peaks.rbegin(), peaks.rend());
        peaks.resize (3);

        std::vector<double> found;
        for (const auto& [level, hz] : peaks)
            found.push_back (peakBetween (h, hz - 5.0, hz + 5.0, 0.25));
        std::sort (found.begin(), found.end());

        for (size_t j = 0; j < 3; ++j)
            EXPECT_NEAR (found[j], c.formants[j], c.formants[j] * 0.01) << "VOWEL " << c.knob << " + " << c.input << ", formant " << j + 1;
    }
}

TEST (FilterModules, VowelMixAndResonance)
{
    // MIX 0 passes the input; at MIX 1 the first formant's band pass peaks at 2k (k = 0.5 -
    // 0.46 RES) times the band's gain of 1 / k: 2 at its centre, give or take the others' skirts.
    ModuleDriver dry (typeVowel, { { 0, 0.5f }, { 1, 0.6f }, { 2, 0.0f } }, { 0 });
    dry.start();
    const auto h = dry.impulseResponse (64);
    EXPECT_FLOAT_EQ (h[0], 1.0f);
    for (size_t i = 1; i < h.size(); ++i)
        EXPECT_FLOAT_EQ (h[i], 0.0f);

    ModuleDriver wet (typeVowel, { { 0, 0.5f }, { 1, 1.0f }, { 2, 1.0f } }, { 0 });
    wet.start();
    EXPECT_NEAR (std::abs (responseAt (wet.impulseResponse (16384), 270.0, kRate)), 2.0, 0.1);
}

TEST (FilterModules, CombDelayFollowsTheNote)
{
    // One echo (FEEDBACK 0, DAMP 0, MIX 1) centred sr / f samples after the impulse, f being the
    // played note plus TUNE plus the PITCH input, between 2 and 4092 samples.
    struct Case
    {
        int note;
        float tune, pitchIn;
        double rate;
    };
    const Case cases[] = {
        { 69, 0.0f, 0.0f, kRate },       // 440 Hz: 109.09 samples
        { 69, 12.0f, 0.0f, kRate },
        { 57, 0.0f, 1.0f, kRate },       // an octave up by the input
        { 64, -7.3f, 0.0f, 96000.0 },
        { 21, -24.0f, 0.0f, kRate },     // 6.9 Hz would be 6982 samples: held at 4092
        { 24, -24.0f, 0.0f, 96000.0 },
        { 127, 24.0f, 0.0f, kRate },     // 50 kHz would be under one sample: held at 2
    };

    for (const auto& c : cases)
    {
        ModuleDriver d (typeComb, { { 0, c.tune }, { 1, 0.0f }, { 2, 0.0f }, { 3, 1.0f } }, { 0, 1 }, c.rate);
        d.start (c.note);
        std::vector<float> y;
        for (int i = 0; i < 4200; ++i)
            y.push_back (d.step ({ i == 0 ? 0.01f : 0.0f, c.pitchIn }));

        const double hz = 440.0 * std::pow (2.0, (c.note + c.tune + 12.0 * c.pitchIn - 69.0) / 12.0);
        const double expected = std::clamp (c.rate / hz, 2.0, 4092.0);
        EXPECT_NEAR (centroid (y, 1, 4200), expected, 0.01) << "note " << c.note << " TUNE " << c.tune;
        EXPECT_NEAR (sumOver (y, 1, 4200), 1.4 * vuro::sat (0.01f), 1.0e-6);
        EXPECT_EQ (y[0], 0.0f);
    }
}

TEST (FilterModules, CombFeedsBackDampsAndMixes)
{
    // 240 Hz at 48 kHz: echoes every 200 samples, each FEEDBACK times the one before.
    for (float feedback : { 0.5f, -0.7f })
    {
        ModuleDriver d (typeComb, { { 0, 0.0f }, { 1, feedback }, { 2, 0.0f }, { 3, 0.5f } }, { 0, 1 });
        d.start (60);
        const float pitch = (float) std::log2 (240.0 / 261.6255653005986);   // octaves from middle C
        std::vector<float> y;
        for (int i = 0; i < 1000; ++i)
            y.push_back (d.step ({ i == 0 ? 0.01f : 0.0f, pitch }));

        EXPECT_NEAR (y[0], 0.5f * 0.01f, 1.0e-7f);   // the dry half
        for (int echo = 1; echo <= 3; ++echo)
        {
            EXPECT_NEAR (centroid (y, echo * 200 - 20, echo * 200 + 20), echo * 200.0, 0.01);
            EXPECT_NEAR (sumOver (y, echo * 200 - 20, echo * 200 + 20), 0.5 * 1.4 * 0.01 * std::pow (feedback, echo - 1), 1.0e-5);
        }
    }

    // DAMP low-passes the echoes: their high end falls away, each echo more than the last.
    ModuleDriver d (typeComb, { { 0, 0.0f }, { 1, 0.9f }, { 2, 1.0f }, { 3, 1.0f } }, { 0 });
    d.start (60);
    const auto y = d.impulseResponse (4000, 0.01f);
    const double first = *std::max_element (y.begin() + 150, y.begin() + 250);
    const double third = *std::max_element (y.begin() + 500, y.begin() + 700);
    EXPECT_LT (first, 1.4 * 0.01 * 0.2);   // spread out by the damping
    EXPECT_LT (third, first);

    // However hard it is driven, what it writes back is saturated, so it never runs away.
    ModuleDriver loud (typeComb, { { 0, 0.0f }, { 1, 0.98f }, { 2, 0.0f }, { 3, 1.0f } }, { 0 });
    loud.start (60);
    for (int i = 0; i < 20000; ++i)
        ASSERT_LE (std::abs (loud.step ({ 40.0f * std::sin (0.01f * (float) i) })), 1.4f * 1.0f + 1.0e-5f);
}

TEST (FilterModules, DelayTimesInSamples)
{
    // One echo (FEEDBACK 0, MIX 1), TIME ms after the impulse, stretched by the TIME input,
    // plus the mean delay (1 - c) / c of its one-pole TONE filter.
    struct Case
    {
        float time, timeIn;
        double rate, expected;
    };
    const Case cases[] = {
        { 8.0f, 0.0f, kRate, 384.0 },
        { 0.1f, 0.0f, kRate, 4.8 },
        { 10.0f, 1.0f, kRate, 912.0 },          // ×1.9
        { 10.0f, -0.5f, kRate, 264.0 },         // ×0.55
        { 10.0f, -2.0f, kRate, 24.0 },          // held at ×0.05
        { 60.0f, 2.0f, kRate, 4092.0 },         // ×2 would be 5760: held at 4092
        { 80.0f, 0.0f, 96000.0, 4092.0 },
        { 0.1f, -2.0f, kRate, 1.0 },            // 0.24 samples: held at 1
        { 2.5f, 0.0f, 44100.0, 110.25 },
    };

    for (const auto& c : cases)
    {
        const float tone = 15000.0f;
        ModuleDriver d (typeDelay, { { 0, c.time }, { 1, 0.0f }, { 2, tone }, { 3, 1.0f } }, { 0, 1 }, c.rate);
        d.start();
        std::vector<float> y;
        for (int i = 0; i < 4400; ++i)
            y.push_back (d.step ({ i == 0 ? 0.01f : 0.0f, c.timeIn }));

        const double coef = 1.0 - std::exp (-2.0 * pi * tone / c.rate);
        EXPECT_NEAR (centroid (y, 0, 4400), c.expected + (1.0 - coef) / coef, 0.02) << "TIME " << c.time << " input " << c.timeIn;
        EXPECT_NEAR (sumOver (y, 0, 4400), vuro::sat (0.01f), 1.0e-5);
    }
}

TEST (FilterModules, DelayToneFeedbackAndMix)
{
    // TONE is a one-pole low pass on the echo: -3 dB at TONE, measured on a sine.
    ModuleDriver d (typeDelay, { { 0, 1.0f }, { 1, 0.0f }, { 2, 1000.0f }, { 3, 1.0f } }, { 0 });
    d.start();
    std::vector<float> x, y;
    for (int i = 0; i < 9600; ++i)
        x.push_back (0.1f * (float) std::sin (2.0 * pi * 1000.0 * i / kRate));
    y = d.respond (x);
    EXPECT_NEAR (toneLevel (y.data() + 4800, 4800, 1000.0, kRate) / 0.1, std::sqrt (0.5), 0.02);

    // FEEDBACK repeats the echo at its own sign and MIX blends dry and wet.
    ModuleDriver e (typeDelay, { { 0, 5.0f }, { 1, -0.5f }, { 2, 20000.0f }, { 3, 0.25f } }, { 0 });
    e.start();
    const auto h = e.impulseResponse (1000, 0.01f);
    EXPECT_NEAR (h[0], 0.75f * 0.01f, 1.0e-7f);
    EXPECT_NEAR (sumOver (h, 200, 300), 0.25 * 0.01, 1.0e-5);
    EXPECT_NEAR (sumOver (h, 440, 540), -0.5 * 0.25 * 0.01, 1.0e-5);
}

TEST (FilterModules, OnlyTheFirstTwoDelayModulesGetALine)
{
    // DELAY, then COMB, then a third DELAY: the third passes its input through unchanged.
    PatchBuild build;
    const int src = build.add (typeConstant);
    const int first = build.add (typeDelay, { { 0, 1.0f }, { 1, 0.5f }, { 3, 0.5f } });
    const int second = build.add (typeComb, { { 1, 0.5f }, { 3, 0.5f } });
    const int third = build.add (typeDelay, { { 0, 1.0f }, { 1, 0.5f }, { 3, 1.0f } });
    build.cable (src, 0, first, 0).cable (first, 0, second, 0).cable (second, 0, third, 0);
    build.toOut (third);
    VoiceRig rig (build.patch);
    EXPECT_EQ (rig.layer().modules[(size_t) rig.indexOf (first)].delaySlot, 0);
    EXPECT_EQ (rig.layer().modules[(size_t) rig.indexOf (second)].delaySlot, 1);
    EXPECT_EQ (rig.layer().modules[(size_t) rig.indexOf (third)].delaySlot, -1);

    auto& v = rig.play (60);
    int changed = 0;
    for (int i = 0; i < 2000; ++i)
    {
        for (int m = 0; m < rig.layer().count; ++m)
            for (int k = 0; k < kMaxModuleParams; ++k)
                v.moduleValues[m][k] = rig.layer().modules[(size_t) m].p[(size_t) k];
        v.moduleValues[rig.indexOf (src)][0] = std::sin (0.05f * (float) i);

        float l = 0.0f, r = 0.0f;
        rig.engine->refreshCoefficients (v, rig.layer());
        rig.engine->renderVoice (v, rig.layer(), &l, &r, 1, 0.0);
        const float in = v.mods[(size_t) rig.indexOf (second)].out[0];
        ASSERT_EQ (v.mods[(size_t) rig.indexOf (third)].out[0], in) << i;
        changed += v.mods[(size_t) rig.indexOf (first)].out[0] != 0.5f * std::sin (0.05f * (float) i) ? 1 : 0;
    }
    EXPECT_GT (changed, 1000);   // the first two do delay
}
