#include "engine/TapeEcho.h"

#include "EffectRig.h"
#include "support/Allocations.h"
#include "support/Signal.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <ostream>
#include <vector>

using vuro::TapeEcho;
using namespace vt::test;

namespace
{
constexpr double pi = 3.14159265358979323846;
constexpr double sr = 44100.0;

TapeEcho::Params settings (int type, double time, float feedback = 0.0f)
{
    TapeEcho::Params p;
    p.type = type;
    p.time = time;
    p.feedback = feedback;
    p.tone = 16000.0f;
    p.wow = 0.0f;
    p.level = 1.0f;
    return p;
}

TapeEcho prepared (double rate = sr)
{
    TapeEcho echo;
    echo.prepare (rate, 512);
    return echo;
}

std::vector<float> sine (size_t n, double freq, float amplitude, size_t length = std::numeric_limits<size_t>::max())
{
    std::vector<float> v (n, 0.0f);
    for (size_t i = 0; i < std::min (n, length); ++i)
        v[i] = amplitude * (float) std::sin (2.0 * pi * freq * (double) i / sr);
    return v;
}

/** The delay applied to a linear ramp x[n] = n / scale, read back from the echo of it. */
std::vector<double> delayFromRamp (const std::vector<float>& echoed, double scale)
{
    std::vector<double> d (echoed.size());
    for (size_t n = 0; n < echoed.size(); ++n)
        d[n] = (double) n - (double) echoed[n] * scale;
    return d;
}

/** Instantaneous frequency of each period, from interpolated rising zero crossings. */
std::vector<double> periodFrequencies (const std::vector<float>& x, size_t from)
{
    std::vector<double> crossings, freqs;
    for (size_t i = from + 1; i < x.size(); ++i)
        if (x[i - 1] < 0.0f && x[i] >= 0.0f)
            crossings.push_back ((double) (i - 1) + (double) x[i - 1] / (double) (x[i - 1] - x[i]));
    for (size_t k = 1; k < crossings.size(); ++k)
        freqs.push_back (sr / (crossings[k] - crossings[k - 1]));
    return freqs;
}

//==============================================================================
struct ArrivalCase
{
    int type;
    double time;
    double rate;
};

std::ostream& operator<< (std::ostream& os, const ArrivalCase& c)
{
    return os << "type " << c.type << ", " << c.time << " samples at " << c.rate << " Hz";
}

class EchoArrival : public ::testing::TestWithParam<ArrivalCase>
{
};

TEST_P (EchoArrival, FirstRepeatIsCentredOnTheDelayTime)
{
    const auto c = GetParam();
    auto echo = prepared (c.rate);
    const auto n = (size_t) c.time + 64;
    const auto in = impulse (n);
    const auto out = render (echo, settings (c.type, c.time), in, in);

    const auto whole = (size_t) std::floor (c.time);
    for (size_t i = 0; i + 1 < whole; ++i)
        ASSERT_EQ (out.left[i], 0.0f) << "sound before the delay time at " << i;

    double sum = 0.0, moment = 0.0;
    for (size_t i = whole - 2; i < whole + 4; ++i)
    {
        sum += out.left[i];
        moment += (double) i * out.left[i];
        EXPECT_EQ (out.left[i], out.right[i]);
    }
    EXPECT_NEAR (sum, 1.0, 1.0e-5);
    EXPECT_NEAR (moment / sum, c.time, 0.01);
}

INSTANTIATE_TEST_SUITE_P (TapeEcho, EchoArrival,
                          ::testing::Values (ArrivalCase { TapeEcho::tape, 22050.0, 44100.0 },
                                             ArrivalCase { TapeEcho::digital, 22050.0, 44100.0 },
                                             ArrivalCase { TapeEcho::tape, 1000.5, 48000.0 },
                                             ArrivalCase { TapeEcho::digital, 333.25, 96000.0 },
                                             ArrivalCase { TapeEcho::tape, 170000.0, 44100.0 }));

TEST (TapeEcho, BucketRepeatStartsAtTheDelayTime)
{
    auto echo = prepared();
    const auto in = impulse (30000);
    const auto out = render (echo, settings (TapeEcho::bucket, 22050.0), in, in);
    for (size_t i = 0; i < 22050; ++i)
        ASSERT_EQ (out.left[i], 0.0f) << i;
    EXPECT_GT (out.left[22050], 0.01f);
    EXPECT_GT (peak (out.left.data() + 22050, 64), 0.1);
}

TEST (TapeEcho, TimeAboveTheLineIsCapped)
{
    // The lines hold floor(4 sr) + 16 samples; the longest delay is 8 less.
    auto echo = prepared();
    const size_t len = (size_t) std::floor (4.0 * sr) + 16;
    ASSERT_EQ (echo.lineL.size(), len);
    const auto in = impulse (len);
    const auto out = render (echo, settings (TapeEcho::digital, 10.0 * sr), in, in);
    EXPECT_EQ (out.left[len - 8], 1.0f);
}

//==============================================================================
struct LoopCase
{
    int type;
    float feedback;
    float tone;
    double freq;
};

std::ostream& operator<< (std::ostream& os, const LoopCase& c)
{
    return os << "type " << c.type << ", feedback " << c.feedback << ", tone " << c.tone << " Hz, at " << c.freq << " Hz";
}

class EchoLoop : public ::testing::TestWithParam<LoopCase>
{
};

// Each repeat is the previous one after one more pass of the loop: the feedback amount, the
// tone low-pass (two poles for BUCKET, at most 3000 Hz) and the high-pass. Measured on a tone
// burst, repeat by repeat.
TEST_P (EchoLoop, EachRepeatFallsByTheFeedbackThroughTheLoopFilters)
{
    const auto c = GetParam();
    const double time = 8820.0;
    const size_t burst = 4000, n = (size_t) (6 * time);
    const auto in = sine (n, c.freq, 0.1f, burst);

    auto echo = prepared();
    auto p = settings (c.type, time, c.feedback);
    p.tone = c.tone;
    const auto out = render (echo, p, in, in);

    const bool isBucket = c.type == TapeEcho::bucket;
    const double toneHz = isBucket ? std::min (c.tone, 3000.0f) : c.tone;
    const double highPassHz = isBucket ? 140.0 : (c.type == TapeEcho::digital ? 30.0 : 90.0);
    const double loop = c.feedback * std::pow (onePoleLowPass (toneHz, c.freq, sr), isBucket ? 2 : 1)
                        * onePoleHighPass (highPassHz, c.freq, sr);

    std::vector<double> levels;
    for (int k = 1; k <= 5; ++k)
        levels.push_back (toneLevel (out.left.data() + (size_t) (k * time) + 500, burst - 1000, c.freq, sr));

    if (! isBucket)
    {
        EXPECT_NEAR (levels[0], 0.1, 0.001) << "the first repeat is the unfiltered input";
    }
    for (size_t k = 1; k < levels.size(); ++k)
        EXPECT_NEAR (levels[k] / levels[k - 1], loop, 0.015 * loop) << "repeat " << k + 1;
}

INSTANTIATE_TEST_SUITE_P (TapeEcho, EchoLoop,
                          ::testing::Values (LoopCase { TapeEcho::tape, 0.5f, 16000.0f, 1000.0 },
                                             LoopCase { TapeEcho::tape, 0.8f, 2000.0f, 3000.0 },
                                             LoopCase { TapeEcho::digital, 0.7f, 16000.0f, 1000.0 },
                                             LoopCase { TapeEcho::digital, 0.9f, 500.0f, 200.0 },
                                             LoopCase { TapeEcho::bucket, 0.6f, 8000.0f, 1000.0 },
                                             LoopCase { TapeEcho::bucket, 0.9f, 1000.0f, 400.0 }));

//==============================================================================
TEST (TapeEcho, FirstRepeatIsFlatExceptInBucket)
{
    // The wet signal is the raw delayed signal, except in BUCKET, where it has passed two
    // tone poles (at most 3000 Hz) and the 140 Hz high-pass.
    for (int type : { TapeEcho::tape, TapeEcho::digital, TapeEcho::bucket })
        for (double freq : { 60.0, 1000.0, 6000.0, 12000.0 })
        {
            auto echo = prepared();
            auto p = settings (type, 2000.0);
            p.tone = 8000.0f;
            const auto in = sine (12000, freq, 0.5f);
            const auto out = render (echo, p, in, in);
            const double gain = toneLevel (out.left.data() + 4000, 8000, freq, sr) / 0.5;
            const double expected = type == TapeEcho::bucket
                                        ? std::pow (onePoleLowPass (3000.0, freq, sr), 2) * onePoleHighPass (140.0, freq, sr)
                                        : 1.0;
            EXPECT_NEAR (toDb (gain), toDb (expected), 0.05) << "type " << type << " at " << freq << " Hz";
        }
}

//==============================================================================
struct GlideCase
{
    int type;
    double timeConstant;
};

std::ostream& operator<< (std::ostream& os, const GlideCase& c)
{
    return os << "type " << c.type << ", time constant " << c.timeConstant << " s";
}

class EchoGlide : public ::testing::TestWithParam<GlideCase>
{
};

// A ramp comes back as ramp(n − d(n)), which gives the delay actually applied at every sample.
TEST_P (EchoGlide, ANewTimeIsReachedWithTheTypesTimeConstant)
{
    const auto c = GetParam();
    const size_t n = (size_t) (2.5 * sr), change = 2756 * 16;   // the change falls on a slice start
    const double scale = (double) n;
    std::vector<float> ramp (n);
    for (size_t i = 0; i < n; ++i)
        ramp[i] = (float) ((double) i / scale);

    auto echo = prepared();
    Stereo out (n);
    run (echo, settings (c.type, 11025.0), &ramp, &ramp, out, 0, change);
    run (echo, settings (c.type, 22050.0), &ramp, &ramp, out, change, n - change);
    const auto d = delayFromRamp (out.left, scale);

    for (size_t i = 11100; i < change; ++i)
        ASSERT_NEAR (d[i], 11025.0, 0.02) << i;

    size_t reached = 0;
    for (size_t i = change; i < n && reached == 0; ++i)
        if (d[i] >= 11025.0 + (1.0 - std::exp (-1.0)) * 11025.0)
            reached = i - change + 1;
    EXPECT_NEAR ((double) reached / sr, c.timeConstant, 0.03 * c.timeConstant);
    EXPECT_NEAR (d[n - 1], 22050.0, 0.05);
}

INSTANTIATE_TEST_SUITE_P (TapeEcho, EchoGlide,
                          ::testing::Values (GlideCase { TapeEcho::tape, 0.12 }, GlideCase { TapeEcho::digital, 0.01 }));

TEST (TapeEcho, TapeWobblesWithWowAndDigitalDoesNot)
{
    const size_t n = (size_t) (2.5 * sr);
    std::vector<float> ramp (n);
    for (size_t i = 0; i < n; ++i)
        ramp[i] = (float) ((double) i / (double) n);

    auto deviation = [&] (int type, float wow)
    {
        auto echo = prepared();
        auto p = settings (type, 11025.0);
        p.wow = wow;
        const auto d = delayFromRamp (render (echo, p, ramp, ramp).left, (double) n);
        double most = 0.0;
        for (size_t i = 11025 + 300; i < n; ++i)
            most = std::max (most, std::abs (d[i] - 11025.0));
        return most;
    };

    // Slow wow of 3.5 ms and fast flutter of 0.6 ms at full depth.
    const double full = deviation (TapeEcho::tape, 1.0f);
    EXPECT_GT (full, 0.0035 * sr - 0.0006 * sr);
    EXPECT_LT (full, 0.0041 * sr + 1.0);
    EXPECT_NEAR (deviation (TapeEcho::tape, 0.5f), 0.5 * full, 0.1 * full);
    EXPECT_LT (deviation (TapeEcho::digital, 1.0f), 0.02);
}

TEST (TapeEcho, WobbleDepthsByType)
{
    // The peak pitch deviation of a delayed tone is the peak slope of the delay: at full
    // depth 2π (0.55 · 0.0035 + 6.3 · 0.0006) ≈ 3.6 % for TAPE; BUCKET has 0.35 of the
    // depth with a 0.9 Hz wow, about 1.5 %; DIGITAL does not wobble.
    auto spread = [] (int type)
    {
        auto echo = prepared();
        auto p = settings (type, 4410.0);
        p.wow = 1.0f;
        p.tone = 8000.0f;
        const auto in = sine ((size_t) (2.5 * sr), 1000.0, 0.5f);
        const auto freqs = periodFrequencies (render (echo, p, in, in).left, 5000);
        double most = 0.0;
        for (double f : freqs)
            most = std::max (most, std::abs (f / 1000.0 - 1.0));
        return most;
    };
    EXPECT_NEAR (spread (TapeEcho::tape), 0.036, 0.005);
    EXPECT_NEAR (spread (TapeEcho::bucket), 0.0152, 0.003);
    EXPECT_LT (spread (TapeEcho::digital), 2.0e-4);
}

//==============================================================================
TEST (TapeEcho, DigitalAtUnityFeedbackOnlyClipsAndAboveItSaturates)
{
    const double time = 4410.0;
    const size_t burst = 2000, n = (size_t) (12 * time);
    const auto in = sine (n, 1000.0, 1.5f, burst);
    auto tenthRepeat = [&] (int type, float feedback)
    {
        auto echo = prepared();
        const auto out = render (echo, settings (type, time, feedback), in, in);
        return toneLevel (out.left.data() + (size_t) (10 * time) + 300, burst - 600, 1000.0, sr);
    };

    // At 1.0 the repeats keep their level (only the filters' tiny loss), far above the soft
    // saturation's ceiling of 1 / 1.1.
    EXPECT_GT (tenthRepeat (TapeEcho::digital, 1.0f), 1.4);
    EXPECT_LT (tenthRepeat (TapeEcho::digital, 1.05f), 1.0 / 1.1);
    EXPECT_LT (tenthRepeat (TapeEcho::tape, 1.0f), 1.0 / 1.1);
}

TEST (TapeEcho, FeedbackAboveUnityStaysBounded)
{
    for (int type = 0; type < 4; ++type)
    {
        auto echo = prepared();
        auto p = settings (type, 3000.0, 5.0f);   // used as 1.05
        p.wow = 1.0f;
        p.tone = 16000.0f;
        const auto in = whiteNoise ((size_t) (10 * sr), 1.0f, 7);
        std::vector<float> quiet ((size_t) (10 * sr), 0.0f);
        auto out = render (echo, p, in, in);
        const auto tail = render (echo, p, quiet, quiet);
        EXPECT_FALSE (hasBadSamples (tail.left.data(), tail.size())) << type;
        // Once the last input has left the lines, only the saturated repeats circulate: at
        // most 1 / 1.1 (1 / 1.8 for BUCKET), plus what the interpolation and filters add.
        const size_t late = tail.size() / 2;
        EXPECT_LT (peak (tail.left.data() + late, tail.size() - late), 1.2) << type;
        EXPECT_LT (peak (tail.right.data() + late, tail.size() - late), 1.2) << type;
    }
}

//==============================================================================
TEST (TapeEcho, ReversePlaysTheDelayedSoundBackwards)
{
    // A loud click followed 200 samples later by a soft one. A forward echo repeats them in
    // that order; REVERSE brings the soft click back first and the loud one 200 samples after.
    const double time = 4000.0;
    const size_t n = 3 * (size_t) time;
    std::vector<float> in (n, 0.0f);
    in[100] = 1.0f;
    in[300] = 0.5f;

    auto strongest = [] (const std::vector<float>& x)
    {
        size_t at = 0;
        for (size_t i = 0; i < x.size(); ++i)
            if (std::abs (x[i]) > std::abs (x[at]))
                at = i;
        return at;
    };
    auto around = [] (const std::vector<float>& x, size_t at) { return peak (x.data() + at - 3, 7); };

    auto forward = prepared();
    const auto f = render (forward, settings (TapeEcho::digital, time), in, in).left;
    const auto loudF = strongest (f);
    EXPECT_EQ (loudF, 4100u);
    EXPECT_NEAR (around (f, loudF + 200) / around (f, loudF), 0.5, 0.01);
    EXPECT_LT (around (f, loudF - 200), 1.0e-6);

    auto backward = prepared();
    const auto b = render (backward, settings (TapeEcho::reverse, time), in, in).left;
    const auto loudB = strongest (b);
    ASSERT_GT (loudB, 300u);
    EXPECT_LT (around (b, loudB + 200), 0.02 * around (b, loudB));
    // The soft click comes first; the windows weigh the two a little differently.
    EXPECT_NEAR (around (b, loudB - 200) / around (b, loudB), 0.5, 0.08);
}

struct WindowCase
{
    double time;
    size_t firstArrival;
};

std::ostream& operator<< (std::ostream& os, const WindowCase& c)
{
    return os << "time " << c.time << ", first arrival " << c.firstArrival;
}

class ReverseWindow : public ::testing::TestWithParam<WindowCase>
{
};

// An impulse at the start comes back first from the head that is half a window ahead, one
// sample short of a window later; the window is the delay time, but at least 64 samples.
TEST_P (ReverseWindow, WindowIsTheDelayTimeButAtLeast64Samples)
{
    const auto c = GetParam();
    auto echo = prepared();
    const auto in = impulse (c.firstArrival + 200);
    const auto out = render (echo, settings (TapeEcho::reverse, c.time), in, in).left;
    size_t first = 0;
    while (first < out.size() && std::abs (out[first]) < 0.1f)
        ++first;
    EXPECT_NEAR ((double) first, (double) c.firstArrival, 1.0);
}

INSTANTIATE_TEST_SUITE_P (TapeEcho, ReverseWindow,
                          ::testing::Values (WindowCase { 10.0, 63 }, WindowCase { 0.0, 63 }, WindowCase { 1000.0, 999 },
                                             WindowCase { 5.0 * sr, 88199 }));

//==============================================================================
TEST (TapeEcho, TypeChangeEmptiesTheLines)
{
    auto echo = prepared();
    const auto in = whiteNoise ((size_t) sr, 0.5f, 3);
    render (echo, settings (TapeEcho::tape, 5000.0, 0.9f), in, in);

    // From the first sample of the new type on, only new input is heard, and REVERSE starts
    // at its target time: a click returns one sample short of a window, not sooner.
    const auto click = impulse ((size_t) sr);
    const auto after = render (echo, settings (TapeEcho::reverse, 5000.0, 0.9f), click, click);
    EXPECT_EQ (peak (after.left.data(), 4990), 0.0);
    EXPECT_EQ (peak (after.right.data(), 4990), 0.0);
    size_t first = 0;
    while (first < after.size() && std::abs (after.left[first]) < 0.1f)
        ++first;
    EXPECT_NEAR ((double) first, 4999.0, 1.0);
}

TEST (TapeEcho, PingPongAlternatesTheRepeats)
{
    auto echo = prepared();
    auto p = settings (TapeEcho::digital, 1000.0, 0.5f);
    p.pingPong = true;
    const auto in = impulse (4100);
    const auto out = render (echo, p, in, in);
    // Both inputs enter the left line as their mean; each repeat crosses to the other side.
    // (Sums over each repeat, as the tone low-pass spreads a click over a few samples; the
    // 30 Hz high-pass takes a few percent from such a short sum.)
    auto sum = [] (const std::vector<float>& x, size_t from) { double s = 0; for (size_t i = from; i < from + 20; ++i) s += x[i]; return s; };
    EXPECT_NEAR (out.left[1000], 1.0f, 1.0e-6f);
    EXPECT_EQ (peak (out.right.data(), 1990), 0.0);
    EXPECT_NEAR (sum (out.right, 1990), 0.5, 0.03);
    EXPECT_LT (peak (out.left.data() + 1990, 20), 1.0e-3);
    EXPECT_NEAR (sum (out.left, 2990) / sum (out.right, 1990), 0.5, 0.03);
    EXPECT_LT (peak (out.right.data() + 2990, 20), 1.0e-3);
}

TEST (TapeEcho, NullInputsCountAsSilence)
{
    auto echo = prepared();
    Stereo out (20000);
    run (echo, settings (TapeEcho::digital, 1000.0, 0.5f), nullptr, nullptr, out, 0, 20000);
    EXPECT_EQ (peak (out.left.data(), out.size()), 0.0);

    // After a click, only its decaying repeats are heard.
    const auto click = impulse (16);
    run (echo, settings (TapeEcho::digital, 1000.0, 0.5f), &click, &click, out, 0, 16);
    Stereo tail (5000);
    run (echo, settings (TapeEcho::digital, 1000.0, 0.5f), nullptr, nullptr, tail, 0, 5000);
    EXPECT_NEAR (tail.left[984], 1.0f, 1.0e-6f);
    double second = 0.0;
    for (size_t i = 1980; i < 2000; ++i)
        second += tail.left[i];
    EXPECT_NEAR (second, 0.5, 0.04);
}

TEST (TapeEcho, UnpreparedEchoLeavesTheOutputsAlone)
{
    TapeEcho echo;
    const auto in = impulse (64);
    Stereo out (64);
    std::fill (out.left.begin(), out.left.end(), 0.25f);
    run (echo, settings (TapeEcho::tape, 10.0), &in, &in, out, 0, 64);
    for (auto v : out.left)
        EXPECT_EQ (v, 0.25f);
    EXPECT_EQ (peak (out.right.data(), 64), 0.0);
}

TEST (TapeEcho, PrepareWithoutARateUses44100)
{
    TapeEcho echo;
    echo.prepare (0.0, 512);
    EXPECT_EQ (echo.sampleRate, 44100.0);
    EXPECT_EQ (echo.lineL.size(), (size_t) (4 * 44100 + 16));
}

TEST (TapeEcho, ResetSilencesTheRepeats)
{
    auto echo = prepared();
    const auto in = whiteNoise (20000, 0.5f, 5);
    render (echo, settings (TapeEcho::bucket, 3000.0, 0.9f), in, in);
    echo.reset();
    const std::vector<float> quiet (20000, 0.0f);
    const auto out = render (echo, settings (TapeEcho::bucket, 3000.0, 0.9f), quiet, quiet);
    EXPECT_EQ (peak (out.left.data(), out.size()), 0.0);
    EXPECT_EQ (peak (out.right.data(), out.size()), 0.0);
}

TEST (TapeEcho, ProcessingAllocatesNothing)
{
    auto echo = prepared();
    const auto in = whiteNoise (4096, 0.5f, 9);
    Stereo out (4096);
    AllocationCounter counter;
    for (int type = 0; type < 4; ++type)
    {
        auto p = settings (type, 500.0 + 100.0 * type, 0.7f);
        p.wow = 0.5f;
        run (echo, p, &in, &in, out, 0, 4096);
    }
    EXPECT_EQ (counter.count(), 0u);
}

TEST (TapeEcho, NonFiniteInputAndSettingsDoNotPoisonTheEcho)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    for (int type = 0; type < 4; ++type)
    {
        auto echo = prepared();
        auto bad = whiteNoise (8000, 0.5f, 11);
        for (size_t i = 0; i < bad.size(); i += 97)
            bad[i] = (i / 97) % 3 == 0 ? nan : ((i / 97) % 3 == 1 ? inf : -inf);
        auto p = settings (type, 1000.0, 0.9f);
        const auto out = render (echo, p, bad, bad);
        EXPECT_FALSE (hasBadSamples (out.left.data(), out.size())) << type;

        auto odd = p;
        odd.time = std::numeric_limits<double>::quiet_NaN();
        odd.feedback = nan;
        odd.tone = nan;
        odd.wow = nan;
        odd.level = inf;
        const auto strange = render (echo, odd, bad, bad);
        EXPECT_FALSE (hasBadSamples (strange.left.data(), strange.size())) << type;
        EXPECT_FALSE (hasBadSamples (strange.right.data(), strange.size())) << type;

        // Afterwards it still echoes.
        echo.reset();
        const auto click = impulse (3000);
        const auto clean = render (echo, settings (TapeEcho::digital, 1000.0), click, click);
        EXPECT_EQ (clean.left[1000], 1.0f) << type;
    }
}
} // namespace
