#include "dsp/Fft.h"
#include "dsp/WaveTables.h"

#include <juce_core/juce_core.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <cstring>
#include <functional>
#include <vector>

using namespace vuro;

namespace
{
constexpr double pi = 3.14159265358979323846;
constexpr int N = Tables::cycleLength;

// A plain DFT over one cycle, written independently of the code under test: a table of
// cos/sin at the 2048 points and an index (k·n) mod 2048.
struct Dft
{
    std::vector<double> c, s;

    Dft() : c ((size_t) N), s ((size_t) N)
    {
        for (int n = 0; n < N; ++n)
        {
            c[(size_t) n] = std::cos (2.0 * pi * n / N);
            s[(size_t) n] = std::sin (2.0 * pi * n / N);
        }
    }

    /** Sine and cosine amplitudes of harmonic k: the cycle holds as·sin + ac·cos at k. */
    void harmonic (const float* x, int k, double& as, double& ac) const
    {
        double re = 0.0, im = 0.0;
        for (int n = 0; n < N; ++n)
        {
            const size_t i = (size_t) (((long) k * n) & (N - 1));
            re += x[n] * c[i];
            im += x[n] * s[i];
        }
        ac = 2.0 * re / N;
        as = 2.0 * im / N;
    }

    double magnitude (const float* x, int k) const
    {
        double as, ac;
        harmonic (x, k, as, ac);
        return std::hypot (as, ac);
    }
};

const Dft& dft()
{
    static const Dft d;
    return d;
}

TEST (Fft, MatchesADirectTransformBothWays)
{
    const int n = 64;
    juce::Random rng (7);
    std::vector<std::complex<double>> x ((size_t) n);
    for (auto& v : x)
        v = { rng.nextDouble() - 0.5, rng.nextDouble() - 0.5 };

    for (bool inverse : { false, true })
    {
        auto y = x;
        fft (y, inverse);
        for (int k = 0; k < n; ++k)
        {
            std::complex<double> sum;
            for (int j = 0; j < n; ++j)
                sum += x[(size_t) j] * std::polar (1.0, (inverse ? 2.0 : -2.0) * pi * k * j / n);
            EXPECT_NEAR (std::abs (y[(size_t) k] - sum), 0.0, 1.0e-12) << "bin " << k << " inverse " << inverse;
        }
    }

    // No scaling either way: forward then inverse multiplies by the length.
    auto round = x;
    fft (round, false);
    fft (round, true);
    for (int j = 0; j < n; ++j)
        EXPECT_NEAR (std::abs (round[(size_t) j] / (double) n - x[(size_t) j]), 0.0, 1.0e-13);
}

TEST (Fft, LeavesTinyInputsAlone)
{
    std::vector<std::complex<double>> none;
    fft (none, false);
    EXPECT_TRUE (none.empty());

    std::vector<std::complex<double>> one { { 0.25, -2.0 } };
    fft (one, true);
    EXPECT_EQ (one[0], std::complex<double> (0.25, -2.0));

    std::vector<std::complex<double>> two { { 1.0, 0.0 }, { 3.0, 0.0 } };
    fft (two, false);
    EXPECT_DOUBLE_EQ (two[0].real(), 4.0);
    EXPECT_DOUBLE_EQ (two[1].real(), -2.0);
}

TEST (WaveTables, SharedSetIsBuiltOnceAndMatchesAFreshBuild)
{
    const Tables& a = tables();
    EXPECT_EQ (&a, &tables());
    ASSERT_EQ (a.data.size(), Tables::totalSize);
    EXPECT_EQ (Tables::totalSize, (size_t) 1442496);

    // Two builds are bit-identical, ASH's random draws included.
    const Tables b = makeTables();
    ASSERT_EQ (b.data.size(), a.data.size());
    EXPECT_EQ (std::memcmp (a.data.data(), b.data.data(), a.data.size() * sizeof (float)), 0);

    EXPECT_EQ (a.cycle (2, 3, 4), a.data.data() + ((2 * 8 + 3) * 11 + 4) * 2049);
    EXPECT_EQ (a.cycle (-1, 99, 11), a.cycle (0, 7, 10));
}

// Every cycle: no energy above its level's top harmonic (nor at DC or Nyquist), the guard
// sample repeats sample 0, level 0 peaks at 0.95, and the harmonics a level keeps have the
// amplitude they have at level 0 (one scale per frame).
TEST (WaveTables, EveryLevelIsBandLimitedAndSharesItsFrameScale)
{
    const auto& t = tables();
    const auto& d = dft();

    for (int table = 0; table < 8; ++table)
    {
        for (int frame = 0; frame < 8; ++frame)
        {
            const float* base = t.cycle (table, frame, 0);
            float largest = 0.0f;
            for (int n = 0; n < N; ++n)
                largest = std::max (largest, std::abs (base[n]));
            EXPECT_NEAR (largest, 0.95f, 1.0e-6f) << table << "/" << frame;

            for (int level = 0; level < 11; ++level)
            {
                const float* x = t.cycle (table, frame, level);
                EXPECT_EQ (x[N], x[0]) << table << "/" << frame << "/" << level;

                const int m = Tables::harmonicsAt (level);
                double total = 0.0;
                for (int n = 0; n < N; ++n)
                    total += (double) x[n] * x[n];

                // Parseval: energy per sample of harmonic k is amplitude² / 2.
                double kept = 0.0;
                for (int k = 1; k <= m; ++k)
                {
                    const double a = d.magnitude (x, k);
                    kept += a * a * 0.5 * N;
                }

                const double above = total - kept;
                EXPECT_LE (above, 1.0e-9 * total + 1.0e-9) << table << "/" << frame << "/" << level;

                for (int k : { 1, m })
                    EXPECT_NEAR (d.magnitude (x, k), d.magnitude (base, k), 2.0e-6)
                        << table << "/" << frame << "/" << level << " harmonic " << k;
            }
        }
    }
}

// An independent reference: each recipe summed directly as a series of sines, scaled so that
// its full-band cycle peaks at 0.95, must match the stored levels sample for sample.
struct Recipe
{
    int table, frame;
    std::function<double (int k, double& phase)> amplitude;
};

void expectMatchesSeries (const Recipe& r)
{
    std::vector<double> amps (1024), phases (1024);
    for (int k = 1; k <= 1023; ++k)
    {
        phases[(size_t) k] = -pi / 2.0;
        amps[(size_t) k] = r.amplitude (k, phases[(size_t) k]);
    }

    const auto& d = dft();
    auto series = [&] (int m) {
        std::vector<double> x ((size_t) N, 0.0);
        for (int k = 1; k <= m; ++k)
        {
            const double a = amps[(size_t) k];
            if (a == 0.0)
                continue;
            const double cp = std::cos (phases[(size_t) k]), sp = std::sin (phases[(size_t) k]);
            for (int n = 0; n < N; ++n)
            {
                const size_t i = (size_t) (((long) k * n) & (N - 1));
                x[(size_t) n] += a * (d.c[i] * cp - d.s[i] * sp);   // a·cos(θ + φ)
            }
        }
        return x;
    };

    const auto full = series (1023);
    double largest = 0.0;
    for (double v : full)
        largest = std::max (largest, std::abs (v));
    const double scale = 0.95 / largest;

    for (int level : { 0, 3, 7, 10 })
    {
        const auto ref = series (Tables::harmonicsAt (level));
        const float* x = tables().cycle (r.table, r.frame, level);
        double worst = 0.0;
        for (int n = 0; n < N; ++n)
            worst = std::max (worst, std::abs (x[n] - ref[(size_t) n] * scale));
        EXPECT_LT (worst, 2.0e-6) << "table " << r.table << " frame " << r.frame << " level " << level;
    }
}

TEST (WaveTables, RecipesMatchDirectlySummedSeries)
{
    const std::vector<Recipe> recipes {
        { 0, 0, [] (int k, double&) { return std::pow (k, -3.6); } },
        { 0, 7, [] (int k, double&) { return 1.0 / k; } },
        { 1, 2, [] (int k, double&) { const double t = 2.0 / 7.0; return ((k % 2) ? 1.0 : 0.55 * t) / std::pow (k, 1.0 + 1.2 * (1.0 - t)); } },
        { 2, 5, [] (int k, double&) {
              const double t = 5.0 / 7.0, c1 = 2 + 5 * t, c2 = 4 + 11 * t;
              return (std::exp (-std::pow ((k - c1) / 1.6, 2)) + 0.7 * std::exp (-std::pow ((k - c2) / 2.8, 2)) + 0.06) / std::pow (k, 0.8);
          } },
        { 3, 7, [] (int k, double&) { return std::abs (std::sin (k * pi * 0.04)) / k; } },
        { 4, 3, [] (int k, double&) {
              const double o = 0.15 + 0.85 * 3.0 / 7.0;
              const double upper[] = { 1.0, 0.55 * o, 0.35 * o, 0.25 * o, 0.0, 0.18 * o, 0.0, 0.12 * o };
              return k <= 8 ? upper[k - 1] : 0.0;
          } },
        { 6, 7, [] (int k, double&) { const double c = 31.5, d = 1 + 0.12 * c; return (3 * std::exp (-std::pow ((k - c) / d, 2)) + 0.25) / k; } },
    };

    for (const auto& r : recipes)
        expectMatchesSeries (r);

    // ASH: weights and phases drawn in harmonic order from a generator seeded 1185 + frame.
    for (int frame : { 0, 6 })
    {
        juce::Random rng (1185 + frame);
        std::vector<double> w (1024), ph (1024);
        const double t = frame / 7.0;
        for (int k = 1; k <= 1023; ++k)
        {
            w[(size_t) k] = 0.25 + 0.75 * rng.nextDouble();
            ph[(size_t) k] = -pi / 2 + 2 * pi * rng.nextDouble() * (0.3 + 0.7 * t);
        }
        expectMatchesSeries ({ 5, frame, [&] (int k, double& phase) {
                                   phase = ph[(size_t) k];
                                   return w[(size_t) k] / std::pow (k, 1.35 - 0.4 * t);
                               } });
    }
}

TEST (WaveTables, HarmonicFrameSevenIsAFallingSaw)
{
    const float* x = tables().cycle (0, 7, 0);
    EXPECT_NEAR (x[0], 0.0f, 1.0e-6f);
    EXPECT_NEAR (x[N / 2], 0.0f, 1.0e-5f);

    const auto peakAt = std::max_element (x, x + N) - x;
    const auto troughAt = std::min_element (x, x + N) - x;
    EXPECT_GT (peakAt, 0);
    EXPECT_LT (peakAt, 8);
    EXPECT_GT (troughAt, N - 8);
    EXPECT_FLOAT_EQ (x[peakAt], 0.95f);

    // Falling through the middle of the cycle.
    for (int n = 200; n < N - 200; n += 50)
        EXPECT_GT (x[n], x[n + 50]);
}

TEST (WaveTables, LevelsShareTheScaleOfLevelZero)
{
    const auto& d = dft();

    // NARROW at frame 7 has a weak fundamental, so its pure-sine level is quiet.
    const float* narrow0 = tables().cycle (3, 7, 0);
    const float* narrow10 = tables().cycle (3, 7, 10);
    const double a1 = std::sin (0.04 * pi);
    const double scale = d.magnitude (narrow0, 1) / a1;   // the frame's scale, from level 0
    EXPECT_NEAR (d.magnitude (narrow10, 1), a1 * scale, 1.0e-6);
    EXPECT_NEAR (*std::max_element (narrow10, narrow10 + N), a1 * scale, 1.0e-4);
    EXPECT_NEAR (a1 * scale, 0.10, 0.01);

    // Level 10 of HARMONIC is a sine (phase −π/2 → sin) of amplitude a₁ · s.
    const float* h10 = tables().cycle (0, 3, 10);
    double as, ac;
    d.harmonic (h10, 1, as, ac);
    EXPECT_GT (as, 0.0);
    EXPECT_NEAR (ac, 0.0, 1.0e-6);
}

TEST (WaveTables, UndertoneStopsAtTheEighthHarmonic)
{
    const auto& d = dft();
    for (int frame = 0; frame < 8; ++frame)
    {
        const float* l0 = tables().cycle (4, frame, 0);
        for (int level = 1; level <= 7; ++level)
            EXPECT_EQ (std::memcmp (l0, tables().cycle (4, frame, level), sizeof (float) * 2049), 0) << frame << "/" << level;

        EXPECT_LT (d.magnitude (l0, 5), 1.0e-6);
        EXPECT_LT (d.magnitude (l0, 7), 1.0e-6);
        EXPECT_GT (d.magnitude (l0, 8), 1.0e-3);
    }
}

// A sine held across S equal stairs has harmonics only at k ≡ ±1 (mod S): the strongest ones
// above the fundamental are S − 1 and S + 1, which tells the number of stairs. (Stairs of
// 2048 / S samples are only nearly equal when S does not divide 2048, hence the tolerance.)
TEST (WaveTables, StepsFramesHaveTheirStairCounts)
{
    const auto& d = dft();
    const int stairs[] = { 16, 14, 12, 10, 9, 7, 5, 3 };

    for (int frame = 0; frame < 8; ++frame)
    {
        const int s = stairs[frame];
        const float* x = tables().cycle (7, frame, 0);
        const double below = d.magnitude (x, s - 1), above = d.magnitude (x, s + 1);
        EXPECT_GT (below, 0.01 * d.magnitude (x, 1)) << "frame " << frame;
        EXPECT_GT (above, 0.01 * d.magnitude (x, 1)) << "frame " << frame;

        const double limit = 0.03 * std::min (below, above);
        for (int k = 2; k <= s; ++k)
        {
            if (k == s - 1)
                continue;
            EXPECT_LT (d.magnitude (x, k), limit) << "frame " << frame << " harmonic " << k;
        }
    }

    // 16 stairs of exactly 128 samples: nothing at all between the fundamental and harmonic 15.
    const float* x = tables().cycle (7, 0, 0);
    for (int k = 2; k < 15; ++k)
        EXPECT_LT (d.magnitude (x, k), 1.0e-6);
}
} // namespace
