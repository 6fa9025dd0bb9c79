#include "engine/SpaceReverb.h"

#include "EffectRig.h"
#include "support/Allocations.h"
#include "support/Signal.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <ostream>
#include <vector>

using vuro::SpaceReverb;
using namespace vt::test;

namespace
{
constexpr double pi = 3.14159265358979323846;
constexpr double sr = 48000.0;

SpaceReverb::Params settings (int type, float decay = 2.0f, float size = 0.5f)
{
    SpaceReverb::Params p;
    p.type = type;
    p.decay = decay;
    p.size = size;
    p.damping = 0.45f;
    p.preDelay = 0.0f;
    p.level = 1.0f;
    return p;
}

/** A reverb prepared and settled at the given settings: the size has glided to its target. */
SpaceReverb settled (const SpaceReverb::Params& p, double rate = sr)
{
    SpaceReverb reverb;
    reverb.prepare (rate, 512);
    const std::vector<float> quiet ((size_t) (2.0 * rate), 0.0f);
    render (reverb, p, quiet, quiet);
    reverb.reset();
    return reverb;
}

std::vector<float> mono (const Stereo& s)
{
    std::vector<float> m (s.size());
    for (size_t i = 0; i < m.size(); ++i)
        m[i] = 0.5f * (s.left[i] + s.right[i]);
    return m;
}

/** Band-pass (RBJ, constant peak gain) in place, about an octave wide around `centre`. */
void octaveBand (std::vector<float>& x, double centre, double rate)
{
    const double w = 2.0 * pi * centre / rate, alpha = std::sin (w) / (2.0 * 1.4);
    const double a0 = 1.0 + alpha, a1 = -2.0 * std::cos (w), a2 = 1.0 - alpha;
    double x1 = 0, x2 = 0, y1 = 0, y2 = 0;
    for (auto& v : x)
    {
        const double y = (alpha * v - alpha * x2 - a1 * y1 - a2 * y2) / a0;
        x2 = x1;
        x1 = v;
        y2 = y1;
        y1 = y;
        v = (float) y;
    }
}

/** Mean power in dB of the spectrum bins between lo and hi Hz. */
double bandPowerDb (const std::vector<double>& mags, size_t fftSize, double lo, double hi, double rate)
{
    double sum = 0.0;
    int count = 0;
    for (size_t k = 0; k < mags.size(); ++k)
    {
        const double f = (double) k * rate / (double) fftSize;
        if (f >= lo && f < hi)
        {
            sum += mags[k] * mags[k];
            ++count;
        }
    }
    return 10.0 * std::log10 (std::max (sum / std::max (count, 1), 1.0e-300));
}

size_t onset (const std::vector<float>& x, float threshold = 1.0e-4f)
{
    size_t i = 0;
    while (i < x.size() && std::abs (x[i]) < threshold)
        ++i;
    return i;
}

//==============================================================================
struct DecayCase
{
    int type;
    float decay;
    float size;
    double expected;   // the decay the type can reach
};

std::ostream& operator<< (std::ostream& os, const DecayCase& c)
{
    return os << "type " << c.type << ", decay " << c.decay << " s, size " << c.size;
}

class SpaceDecay : public ::testing::TestWithParam<DecayCase>
{
};

// Reverb time from the Schroeder energy-decay curve (T30) of the impulse response in the
// octave around 500 Hz. There the damping filter and the lines' linear interpolation lose
// almost nothing per pass, so the time follows DECAY alone; measured, it lands within about
// ±9 % (SHIMMER's octave feedback lengthens it by up to that much), hence ±12 %. Broadband the
// treble dies sooner and the same curves come out 5..15 % shorter.
TEST_P (SpaceDecay, ReverbTimeFollowsDecay)
{
    const auto c = GetParam();
    auto reverb = settled (settings (c.type, c.decay, c.size));
    const auto n = (size_t) ((1.6 * c.expected + 0.6) * sr);
    const auto in = impulse (n);
    auto response = mono (render (reverb, settings (c.type, c.decay, c.size), in, in));
    octaveBand (response, 500.0, sr);
    const double t30 = decayTime (response.data(), response.size(), sr, 30.0);
    EXPECT_NEAR (t30, c.expected, 0.12 * c.expected) << "measured " << t30 << " s";
}

INSTANTIATE_TEST_SUITE_P (SpaceReverb, SpaceDecay,
                          ::testing::Values (DecayCase { SpaceReverb::hall, 0.5f, 0.5f, 0.5 },
                                             DecayCase { SpaceReverb::hall, 2.0f, 0.1f, 2.0 },
                                             DecayCase { SpaceReverb::hall, 8.0f, 0.9f, 8.0 },
                                             DecayCase { SpaceReverb::room, 0.5f, 0.5f, 0.5 },
                                             DecayCase { SpaceReverb::room, 2.0f, 0.9f, 2.0 },
                                             DecayCase { SpaceReverb::room, 10.0f, 0.5f, 2.5 },
                                             DecayCase { SpaceReverb::plate, 0.5f, 0.5f, 0.5 },
                                             DecayCase { SpaceReverb::plate, 4.0f, 0.5f, 4.0 },
                                             DecayCase { SpaceReverb::spring, 1.0f, 0.5f, 1.0 },
                                             DecayCase { SpaceReverb::spring, 20.0f, 0.5f, 6.0 },
                                             DecayCase { SpaceReverb::shimmer, 1.0f, 0.5f, 1.0 },
                                             DecayCase { SpaceReverb::shimmer, 5.0f, 0.8f, 5.0 },
                                             DecayCase { SpaceReverb::cloud, 0.5f, 0.5f, 0.5 },
                                             DecayCase { SpaceReverb::cloud, 6.0f, 1.0f, 6.0 }));

TEST (SpaceReverb, DecayOutsideTheTypesRangeIsClamped)
{
    auto response = [] (int type, float decay)
    {
        auto reverb = settled (settings (type, decay));
        const auto in = impulse (24000);
        return render (reverb, settings (type, decay), in, in).left;
    };
    EXPECT_EQ (response (SpaceReverb::hall, 0.01f), response (SpaceReverb::hall, 0.2f));
    EXPECT_EQ (response (SpaceReverb::hall, 100.0f), response (SpaceReverb::hall, 30.0f));
    EXPECT_EQ (response (SpaceReverb::room, 10.0f), response (SpaceReverb::room, 2.5f));
    EXPECT_EQ (response (SpaceReverb::spring, 10.0f), response (SpaceReverb::spring, 6.0f));
    EXPECT_NE (response (SpaceReverb::plate, 10.0f), response (SpaceReverb::plate, 6.0f));
}

//==============================================================================
// Line j of the network holds lineMs[j] · scale ms, with scale = min (size · sizeScale +
// sizeBase, 2.2). With no pre-delay an impulse is first heard on the left from line 0 and on
// the right from line 1 (the even lines feed the left, the odd ones the right), each moved at
// most by its modulation. SPRING's output stage mixes the two sides, and SHIMMER's shifted
// signal reaches both sides, so for those two only the left is timed.
TEST (SpaceReverb, SizeSetsTheArrivalOfTheFirstReflections)
{
    for (int type = 0; type < 6; ++type)
    {
        const auto& shape = SpaceReverb::shapes[(size_t) type];
        for (float size : { 0.0f, 0.5f, 1.0f })
        {
            auto reverb = settled (settings (type, 2.0f, size));
            const auto in = impulse (8000);
            const auto out = render (reverb, settings (type, 2.0f, size), in, in);
            const double scale = std::min (size * shape.sizeScale + shape.sizeBase, 2.2);
            const double wobble = (type == SpaceReverb::cloud ? 0.68 : 1.0) * shape.modDepth + 3.0;
            EXPECT_NEAR ((double) onset (out.left), 29.7 * scale * sr / 1000.0, wobble) << "type " << type << " size " << size;
            if (type != SpaceReverb::spring && type != SpaceReverb::shimmer)
            {
                EXPECT_NEAR ((double) onset (out.right), 37.1 * scale * sr / 1000.0, wobble) << "type " << type << " size " << size;
            }
        }
    }
}

TEST (SpaceReverb, PreDelayPostponesTheReverb)
{
    for (float ms : { 0.0f, 18.0f, 100.0f, 250.0f, 400.0f })
    {
        auto p = settings (SpaceReverb::plate, 2.0f, 0.0f);
        p.preDelay = ms;
        auto reverb = settled (p);
        const auto in = impulse (20000);
        const auto out = render (reverb, p, in, in);
        const double expected = std::floor (std::min (ms, 250.0f) * sr / 1000.0) + 29.7 * 0.35 * sr / 1000.0;
        EXPECT_NEAR ((double) onset (out.left), expected, 4.0) << ms;
    }
}

TEST (SpaceReverb, SizeGlidesInsteadOfJumping)
{
    // The size follows its setting with a 2 Hz one-pole (a time constant of about 80 ms).
    // An impulse sent just as the size jumps from 0 to 1 in HALL meets a line that is still
    // growing: it arrives when t = 29.7 ms · (0.4 + 1.8 (1 − e^(−t / 80 ms))), near 27 ms,
    // between the 11.9 ms of size 0 and the 65.3 ms of size 1.
    auto reverb = settled (settings (SpaceReverb::hall, 2.0f, 0.0f));
    const auto in = impulse (8000);
    const auto out = render (reverb, settings (SpaceReverb::hall, 2.0f, 1.0f), in, in);
    EXPECT_NEAR ((double) onset (out.left) / sr, 0.027, 0.002);
}

//==============================================================================
TEST (SpaceReverb, LevelScalesTheWetSignalAddedToTheDry)
{
    const auto in = whiteNoise (24000, 0.5f, 21);
    auto wetAt = [&] (float level)
    {
        auto p = settings (SpaceReverb::hall);
        p.level = level;
        SpaceReverb reverb;
        reverb.prepare (sr, 512);
        Stereo out (in.size());
        out.left = in;   // the caller's dry signal
        out.right = in;
        run (reverb, p, &in, &in, out, 0, in.size());
        for (size_t i = 0; i < in.size(); ++i)
        {
            out.left[i] -= in[i];
            out.right[i] -= in[i];
        }
        return out;
    };
    const auto none = wetAt (0.0f), half = wetAt (0.5f), full = wetAt (1.0f);
    EXPECT_EQ (peak (none.left.data(), none.size()), 0.0);
    EXPECT_GT (rms (full.left.data(), full.size()), 0.01);
    for (size_t i = 0; i < full.size(); ++i)
    {
        ASSERT_NEAR (half.left[i], 0.5f * full.left[i], 1.0e-6f) << i;
        ASSERT_NEAR (half.right[i], 0.5f * full.right[i], 1.0e-6f) << i;
    }
}

TEST (SpaceReverb, ShimmerAddsEnergyAnOctaveUp)
{
    // A 440 Hz tone: HALL answers at 440 Hz only; SHIMMER also near 880 Hz and, more weakly,
    // near 1760 Hz. (A windowed delay-line shifter puts a steady tone a few hertz off the
    // exact octave, hence bands rather than single frequencies.)
    auto bands = [] (int type)
    {
        auto reverb = settled (settings (type, 3.0f, 0.5f));
        const size_t n = (size_t) (2.5 * sr);
        std::vector<float> tone (n, 0.0f);
        for (size_t i = 0; i < (size_t) (1.5 * sr); ++i)
            tone[i] = 0.3f * (float) std::sin (2.0 * pi * 440.0 * (double) i / sr);
        const auto out = render (reverb, settings (type, 3.0f, 0.5f), tone, tone);
        size_t fftSize = 0;
        const auto mags = spectrum (out.left.data() + (size_t) (0.5 * sr), (size_t) sr, fftSize);
        struct Bands { double fundamental, octave, twoOctaves, between; };
        return Bands { bandPowerDb (mags, fftSize, 420, 460, sr), bandPowerDb (mags, fftSize, 850, 920, sr),
                       bandPowerDb (mags, fftSize, 1700, 1840, sr), bandPowerDb (mags, fftSize, 600, 720, sr) };
    };
    const auto hall = bands (SpaceReverb::hall);
    const auto shimmer = bands (SpaceReverb::shimmer);
    EXPECT_LT (hall.octave - hall.fundamental, -60.0);
    EXPECT_GT (shimmer.octave - shimmer.fundamental, -40.0);
    EXPECT_GT (shimmer.octave - hall.octave, 30.0);
    EXPECT_GT (shimmer.octave - shimmer.between, 20.0);
    EXPECT_GT (shimmer.twoOctaves - hall.twoOctaves, 15.0);
}

TEST (SpaceReverb, SpringMidIsBandLimited)
{
    // SPRING's mid signal passes a 180 Hz high-pass and a 4200 Hz low-pass; HALL's does not.
    auto shape = [] (int type)
    {
        auto reverb = settled (settings (type, 2.0f, 0.5f));
        const auto in = whiteNoise ((size_t) (4 * sr), 0.3f, 1);
        const auto mid = mono (render (reverb, settings (type, 2.0f, 0.5f), in, in));
        size_t fftSize = 0;
        const auto mags = spectrum (mid.data() + (size_t) sr, 131072, fftSize);
        const double centre = bandPowerDb (mags, fftSize, 500, 2000, sr);
        return std::pair<double, double> { bandPowerDb (mags, fftSize, 30, 70, sr) - centre,
                                           bandPowerDb (mags, fftSize, 12000, 18000, sr) - centre };
    };
    const auto hall = shape (SpaceReverb::hall);
    const auto spring = shape (SpaceReverb::spring);
    // One pole each: about 11 dB down at 30..70 Hz and at 12..18 kHz against the network's
    // own (HALL's) balance.
    EXPECT_LT (spring.first, hall.first - 8.0);
    EXPECT_LT (spring.second, hall.second - 8.0);
}

TEST (SpaceReverb, FreezeHoldsTheTailAndTakesNoInput)
{
    for (int type = 0; type < 6; ++type)
    {
        const auto noise = whiteNoise ((size_t) sr, 0.3f, 4);
        auto p = settings (type, 1.0f, 0.5f);
        SpaceReverb a;
        a.prepare (sr, 512);
        render (a, p, noise, noise);
        SpaceReverb b = a;

        p.freeze = true;
        const std::vector<float> quiet ((size_t) (5 * sr), 0.0f);
        const auto loud = whiteNoise ((size_t) (5 * sr), 0.8f, 5);
        const auto held = render (a, p, quiet, quiet);
        const auto fed = render (b, p, loud, loud);

        for (size_t i = 0; i < held.size(); ++i)
            ASSERT_EQ (held.left[i], fed.left[i]) << "input got into the frozen tail at " << i;

        // Unfrozen, a DECAY of 1 s would lose 180 dB in these 3 s; frozen, only the lines'
        // interpolation takes a little of the treble.
        const double early = rms (held.left.data() + (size_t) (1.0 * sr), (size_t) (0.5 * sr));
        const double late = rms (held.left.data() + (size_t) (4.5 * sr), (size_t) (0.5 * sr));
        EXPECT_GT (early, 1.0e-3) << type;
        EXPECT_GT (toDb (late / early), -4.0) << type;
    }
}

TEST (SpaceReverb, TypeChangeStopsTheTail)
{
    auto reverb = settled (settings (SpaceReverb::hall, 10.0f));
    const auto noise = whiteNoise ((size_t) sr, 0.5f, 6);
    render (reverb, settings (SpaceReverb::hall, 10.0f), noise, noise);
    const std::vector<float> quiet ((size_t) sr, 0.0f);
    const auto after = render (reverb, settings (SpaceReverb::plate, 10.0f), quiet, quiet);
    EXPECT_EQ (peak (after.left.data(), after.size()), 0.0);
    EXPECT_EQ (peak (after.right.data(), after.size()), 0.0);
}

TEST (SpaceReverb, ResetClearsButKeepsTheSize)
{
    auto reverb = settled (settings (SpaceReverb::cloud, 5.0f, 1.0f));
    const auto noise = whiteNoise ((size_t) sr, 0.5f, 8);
    render (reverb, settings (SpaceReverb::cloud, 5.0f, 1.0f), noise, noise);
    const float size = reverb.sizeNow;
    reverb.reset();
    EXPECT_EQ (reverb.sizeNow, size);
    const std::vector<float> quiet ((size_t) sr, 0.0f);
    const auto after = render (reverb, settings (SpaceReverb::cloud, 5.0f, 1.0f), quiet, quiet);
    EXPECT_EQ (peak (after.left.data(), after.size()), 0.0);
}

TEST (SpaceReverb, PrepareSizesEveryLineForTheRate)
{
    for (double rate : { 0.0, 44100.0, 96000.0 })
    {
        SpaceReverb reverb;
        reverb.prepare (rate, 512);
        const double r = rate > 0.0 ? rate : 44100.0;
        EXPECT_EQ (reverb.sampleRate, r);
        EXPECT_EQ (reverb.preLine.size(), (size_t) std::floor (0.26 * r) + 8);
        EXPECT_EQ (reverb.shimmerLine.size(), (size_t) std::floor (0.1 * r) + 8);
        EXPECT_EQ (reverb.allpassLength[0], (int) std::round (r * 4.77 / 1000.0));
        EXPECT_EQ (reverb.allpassLength[2], (int) std::round (r * 12.73 / 1000.0));
        // The longest line holds the largest size plus the room the modulation needs.
        EXPECT_EQ (reverb.lines[7].size(), (size_t) std::floor (r * 2.2 * 73.1 / 1000.0) + 64);
    }
}

TEST (SpaceReverb, UnpreparedReverbLeavesTheOutputsAlone)
{
    SpaceReverb reverb;
    const auto in = impulse (64);
    Stereo out (64);
    std::fill (out.left.begin(), out.left.end(), 0.25f);
    run (reverb, settings (SpaceReverb::hall), &in, &in, out, 0, 64);
    for (auto v : out.left)
        EXPECT_EQ (v, 0.25f);
}

TEST (SpaceReverb, NullInputsCountAsSilence)
{
    SpaceReverb reverb;
    reverb.prepare (sr, 512);
    Stereo out (4800);
    run (reverb, settings (SpaceReverb::shimmer), nullptr, nullptr, out, 0, out.size());
    EXPECT_EQ (peak (out.left.data(), out.size()), 0.0);
}

TEST (SpaceReverb, ProcessingAllocatesNothing)
{
    SpaceReverb reverb;
    reverb.prepare (sr, 512);
    const auto in = whiteNoise (4096, 0.5f, 9);
    Stereo out (4096);
    AllocationCounter counter;
    for (int type = 0; type < 6; ++type)
        run (reverb, settings (type, 3.0f, 0.2f * (float) type), &in, &in, out, 0, 4096);
    EXPECT_EQ (counter.count(), 0u);
}

TEST (SpaceReverb, NonFiniteInputAndSettingsDoNotPoisonTheReverb)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    for (int type = 0; type < 6; ++type)
    {
        SpaceReverb reverb;
        reverb.prepare (sr, 512);
        auto bad = whiteNoise (9600, 0.5f, 11);
        for (size_t i = 0; i < bad.size(); i += 89)
            bad[i] = (i / 89) % 3 == 0 ? nan : ((i / 89) % 3 == 1 ? inf : -inf);
        const auto out = render (reverb, settings (type), bad, bad);
        EXPECT_FALSE (hasBadSamples (out.left.data(), out.size())) << type;
        EXPECT_GT (rms (out.left.data(), out.size()), 1.0e-3) << type;

        auto odd = settings (type);
        odd.size = nan;
        odd.decay = nan;
        odd.damping = nan;
        odd.preDelay = inf;
        odd.level = nan;
        const auto strange = render (reverb, odd, bad, bad);
        EXPECT_FALSE (hasBadSamples (strange.left.data(), strange.size())) << type;
        EXPECT_TRUE (std::isfinite (reverb.sizeNow)) << type;

        // It still reverberates afterwards.
        const auto clean = render (reverb, settings (type), whiteNoise (9600, 0.5f, 12), whiteNoise (9600, 0.5f, 13));
        EXPECT_FALSE (hasBadSamples (clean.left.data(), clean.size())) << type;
        EXPECT_GT (rms (clean.left.data(), clean.size()), 1.0e-3) << type;
    }
}
} // namespace
