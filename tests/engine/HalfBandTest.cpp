#include "engine/HalfBand.h"

#include "support/Signal.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <vector>

using vuro::torvella::HalfBand;

namespace
{
constexpr double pi = 3.14159265358979323846;

/** The host-rate output of a cosine at `cycles` (frequency / internal rate) with the given
    phase, pushed through a fresh decimator; the filter's start-up is skipped. */
std::vector<float> decimateTone (double cycles, double phase, int hostSamples)
{
    HalfBand filter;
    std::vector<float> out;
    const int skip = 32;
    for (int m = 0; m < hostSamples + skip; ++m)
    {
        const auto a = (float) std::cos (2.0 * pi * cycles * (2 * m) + phase);
        const auto b = (float) std::cos (2.0 * pi * cycles * (2 * m + 1) + phase);
        const float y = filter.push (a, b);
        if (m >= skip)
            out.push_back (y);
    }
    return out;
}

/** The gain of the decimator for a tone, measured from the rms of its (possibly aliased)
    host-rate output; an input cosine of amplitude 1 has an rms of 1/sqrt(2). */
double toneGainDb (double cycles)
{
    const auto out = decimateTone (cycles, 0.3, 8192);
    return vt::test::toDb (vt::test::rms (out.data(), out.size()) * std::sqrt (2.0));
}

TEST (HalfBand, CoefficientsAreAUnitGainHalfBandSinc)
{
    const auto& c = HalfBand::coeffs;
    double sum = 0.0;
    for (int i = 0; i < HalfBand::numTaps; ++i)
    {
        sum += c[(size_t) i];
        EXPECT_EQ (c[(size_t) i], c[(size_t) (30 - i)]) << i;
        const int distance = std::abs (i - 15);
        if ((distance != 0 && distance % 2 == 0) || distance == 15)
        {
            EXPECT_LT (std::abs (c[(size_t) i]), 1.0e-16) << i;
        }
    }
    EXPECT_NEAR (sum, 1.0, 1.0e-6);

    // The centre tap and the taps at odd distance 1, 3, ... 13, to seven digits.
    const double expected[] = { 0.5000046, 0.3126333, -0.0901069, 0.0401074, -0.0179170, 0.0071009, -0.0022303, 0.0004103 };
    EXPECT_NEAR (c[15], expected[0], 1.0e-7);
    for (int k = 1; k <= 7; ++k)
        EXPECT_NEAR (c[(size_t) (15 + 2 * k - 1)], expected[k], 1.0e-7) << "distance " << 2 * k - 1;
}

TEST (HalfBand, CoefficientsAgreeWithTheLibraryTrigonometry)
{
    // The same design evaluated at run time with the C library's sine and cosine.
    double h[31], sum = 0.0;
    for (int i = 0; i < 31; ++i)
    {
        const double x = (i - 15) * pi / 2.0;
        const double sinc = i == 15 ? 1.0 : std::sin (x) / x;
        const double window = 0.42 - 0.5 * std::cos (2.0 * pi * i / 30.0) + 0.08 * std::cos (4.0 * pi * i / 30.0);
        h[i] = (float) (window * sinc);
        sum += h[i];
    }
    for (int i = 0; i < 31; ++i)
        EXPECT_NEAR (HalfBand::coeffs[(size_t) i], (float) (h[i] / sum), 1.0e-9) << i;
}

TEST (HalfBand, ConstantInputComesOutUnchangedOnceTheHistoryIsFull)
{
    HalfBand filter;
    for (int push = 1; push <= 40; ++push)
    {
        const float y = filter.push (0.75f, 0.75f);
        if (push >= 16)
        {
            EXPECT_NEAR (y, 0.75f, 1.0e-6f) << "push " << push;
        }
    }
}

TEST (HalfBand, PassBandIsFlat)
{
    for (double cycles : { 0.01, 0.05, 0.1, 0.15 })
        EXPECT_NEAR (toneGainDb (cycles), 0.0, 0.01) << cycles;
    EXPECT_NEAR (toneGainDb (0.2), 0.0, 0.5);
}

TEST (HalfBand, HostNyquistIsHalfTheAmplitude)
{
    // At a quarter of the internal rate the output alternates in sign; cosine and sine inputs
    // give the two quadrature parts of its amplitude.
    const auto c = decimateTone (0.25, 0.0, 64);
    const auto s = decimateTone (0.25, -pi / 2.0, 64);
    for (size_t m = 0; m < c.size(); ++m)
    {
        const double amplitude = std::hypot (c[m], s[m]);
        EXPECT_NEAR (vt::test::toDb (amplitude), -6.02, 0.01) << m;
    }
}

TEST (HalfBand, StopBandIsFarDown)
{
    // Everything from 0.35 of the internal rate up folds into the host band; the Blackman
    // window's sidelobes keep it at least 75.5 dB down (the worst, about 75.9 dB, lies near
    // 0.384), and the band's edge itself is near 78.8 dB down.
    double worst = -1000.0;
    for (int k = 0; k <= 150; ++k)
    {
        const double cycles = 0.35 + 0.001 * k;
        const double gain = toneGainDb (cycles);
        worst = std::max (worst, gain);
        EXPECT_LT (gain, -75.5) << cycles;
    }
    EXPECT_LT (toneGainDb (0.35), -78.0);
    RecordProperty ("worstStopBandDb", std::to_string (worst));
}

TEST (HalfBand, ResetReturnsToSilence)
{
    HalfBand filter;
    for (int i = 0; i < 20; ++i)
        filter.push (1.0f, -1.0f);
    filter.reset();
    for (int i = 0; i < 2 * HalfBand::pastPairs; ++i)
        EXPECT_EQ (filter.latest (i), 0.0f) << "input " << i;
    EXPECT_EQ (filter.push (0.0f, 0.0f), 0.0f);
}

// The engine skips its decimators while silence goes into a history of silence, which leaves
// them as they were: after a full history of zeros, how many more silent pairs came must not
// matter, for any later input, bit for bit.
TEST (HalfBand, AHistoryOfSilenceSoundsTheSameFromAnyPosition)
{
    std::vector<float> later;
    for (int i = 0; i < 400; ++i)
        later.push_back ((float) std::sin (0.37 * i) * (i % 7 == 0 ? -1.0f : 0.8f));

    const auto heard = [&later] (int silentPairs)
    {
        HalfBand filter;
        for (int i = 0; i < 40; ++i)
            filter.push (0.9f, -0.7f);   // something in the history first
        for (int i = 0; i < silentPairs; ++i)
            filter.push (0.0f, 0.0f);
        std::vector<float> out;
        for (size_t i = 0; i + 1 < later.size(); i += 2)
            out.push_back (filter.push (later[i], later[i + 1]));
        return out;
    };

    // Sixteen pairs fill the history (31 inputs); the further pairs are more of the same silence.
    const auto reference = heard (16);
    for (int pairs = 17; pairs < 16 + HalfBand::numTaps; ++pairs)
        EXPECT_EQ (heard (pairs), reference) << pairs << " silent pairs";
}
} // namespace

namespace
{
std::uint32_t bitsOf (float x)
{
    return std::bit_cast<std::uint32_t> (x);
}

/** Inputs that try the sums' corners: signed zeros, runs of them (a sum that comes back to
    zero), numbers far apart in size, values next to the smallest normal, and a sine. */
std::vector<float> awkwardInputs (int count, unsigned seed)
{
    std::vector<float> x;
    unsigned state = seed;
    const auto next = [&state] { return state = state * 1664525u + 1013904223u; };
    for (int i = 0; i < count; ++i)
    {
        switch (next() >> 29)
        {
            case 0: x.push_back (-0.0f); break;
            case 1: x.push_back (0.0f); break;
            case 2: x.push_back ((float) (int) (next() >> 28) - 8.0f); break;            // small whole numbers cancel exactly
            case 3: x.push_back (std::ldexp ((float) (next() >> 8), -150)); break;       // about the smallest normal
            case 4: x.push_back ((float) (next() >> 8) * 1.0e12f * (next() & 1 ? 1.0f : -1.0f)); break;
            default: x.push_back ((float) std::sin (0.37 * i) * 0.8f); break;
        }
    }
    return x;
}
} // namespace

namespace
{
/** Host sample `j` of a stream of pairs the plain way: all 31 taps, the zero ones included,
    over the 31 latest inputs oldest first (zeros before the stream starts). */
float plainOutput (const std::vector<float>& in, int j)
{
    float y = 0.0f;
    for (int i = 0; i < HalfBand::numTaps; ++i)
    {
        const int at = 2 * j + 1 - (HalfBand::numTaps - 1) + i;
        y += HalfBand::coeffs[(size_t) i] * (at >= 0 ? in[(size_t) at] : 0.0f);
    }
    return y;
}
} // namespace

// The engine decimates a slice at a time: every host sample and the history left behind must
// be what pushing the pairs one by one gives, bit for bit, whatever the run lengths, with
// runs and pushes taking turns; and both what the plain 31-tap sum gives.
TEST (HalfBand, ARunIsBitForBitThePushesOfItsPairs)
{
    struct Case
    {
        const char* name;
        std::vector<int> runs;   // host samples per step; 0 pushes a single pair instead
    };
    const Case cases[] = {
        { "slices", { 16, 16, 16, 16, 16, 16 } },
        { "short runs", { 1, 2, 3, 5, 7, 1, 1, 9, 4, 6 } },
        { "longer than a piece", { 40, 17, 33 } },
        { "runs and pushes", { 0, 0, 0, 5, 0, 16, 0, 0, 3, 0, 11, 0 } },
    };

    for (const auto& c : cases)
    {
        for (unsigned seed : { 1u, 2u, 3u })
        {
            for (int start : { 0, 7, 30 })   // pairs pushed first, so runs begin from other positions
            {
                const auto in = awkwardInputs (2 * (start + 200), seed);
                HalfBand pushed, ran;
                for (int i = 0; i < start; ++i)
                {
                    pushed.push (in[(size_t) (2 * i)], in[(size_t) (2 * i + 1)]);
                    ran.push (in[(size_t) (2 * i)], in[(size_t) (2 * i + 1)]);
                }

                int at = start;
                for (int run : c.runs)
                {
                    const int n = std::max (run, 1);
                    std::vector<float> out ((size_t) n);
                    if (run == 0)
                        out[0] = ran.push (in[(size_t) (2 * at)], in[(size_t) (2 * at + 1)]);
                    else
                        ran.run (in.data() + 2 * at, out.data(), n);

                    for (int j = 0; j < n; ++j, ++at)
                    {
                        const float expected = pushed.push (in[(size_t) (2 * at)], in[(size_t) (2 * at + 1)]);
                        ASSERT_EQ (bitsOf (out[(size_t) j]), bitsOf (expected))
                            << c.name << ", seed " << seed << ", start " << start << ", host sample " << at;
                        ASSERT_EQ (bitsOf (expected), bitsOf (plainOutput (in, at)))
                            << c.name << ", seed " << seed << ", start " << start << ", host sample " << at;
                    }
                }

                // The histories read the same: the latest 30 inputs, oldest first, which are
                // the inputs themselves.
                for (int i = 0; i < 2 * HalfBand::pastPairs; ++i)
                {
                    ASSERT_EQ (bitsOf (ran.latest (i)), bitsOf (pushed.latest (i)))
                        << c.name << ", seed " << seed << ", start " << start << ", input " << i;
                    ASSERT_EQ (bitsOf (ran.latest (i)), bitsOf (in[(size_t) (2 * at - 2 * HalfBand::pastPairs + i)]))
                        << c.name << ", seed " << seed << ", start " << start << ", input " << i;
                }
            }
        }
    }
}
