#include "dsp/WaveTables.h"

#include "dsp/Fft.h"

#include <juce_core/juce_core.h>

#include <algorithm>
#include <cmath>
#include <complex>

namespace vuro
{
namespace
{
constexpr double pi = 3.14159265358979323846;
constexpr int N = Tables::cycleLength;
constexpr int topHarmonic = N / 2 - 1;   // 1023: the Nyquist bin stays empty

using Spectrum = std::vector<std::complex<double>>;

/** Writes harmonic k with amplitude a and phase phi (and its mirror image) so that the
    unscaled inverse transform gives a · cos(2πkn/N + phi). */
void setHarmonic (Spectrum& x, int k, double a, double phi)
{
    x[(size_t) k] = std::polar (a * 0.5, phi);
    x[(size_t) (N - k)] = std::conj (x[(size_t) k]);
}

double gauss (double k, double centre, double width)
{
    const double z = (k - centre) / width;
    return std::exp (-z * z);
}

/** The stair-stepped sine of STEPS, taken into the spectrum by a forward transform. */
void stepsSpectrum (Spectrum& x, Spectrum& work, float t)
{
    int steps = (int) std::nearbyint (16.0f - 13.0f * t);   // ties to even (default rounding)
    if (steps < 4)
        steps = 3;

    for (int n = 0; n < N; ++n)
    {
        const double stair = std::floor ((double) n / (double) N * steps);
        work[(size_t) n] = { std::sin (2.0 * pi * (stair + 0.5) / steps), 0.0 };
    }

    fft (work, false);

    for (int k = 1; k <= topHarmonic; ++k)
    {
        x[(size_t) k] = work[(size_t) k] / (double) N;
        x[(size_t) (N - k)] = std::conj (x[(size_t) k]);
    }
}

/** The harmonic recipe of one frame, written into a zeroed spectrum. */
void frameSpectrum (Spectrum& x, Spectrum& work, int table, int frame)
{
    const float t = (float) frame / 7.0f;
    const double sine = -pi / 2.0;

    switch (table)
    {
        case 0: // HARMONIC: nearly a sine opening into a saw
        {
            const double p = 1.0 + 2.6 * (1.0 - t);
            for (int k = 1; k <= topHarmonic; ++k)
                setHarmonic (x, k, std::pow ((double) k, -p), sine);
            break;
        }
        case 1: // HOLLOW: odd harmonics, the even ones fading in
        {
            const double p = 1.0 + 1.2 * (1.0 - t);
            for (int k = 1; k <= topHarmonic; ++k)
                setHarmonic (x, k, ((k & 1) != 0 ? 1.0 : 0.55 * t) * std::pow ((double) k, -p), sine);
            break;
        }
        case 2: // THROAT: two moving formants
        {
            const double c1 = 2.0 + 5.0 * t, c2 = 4.0 + 11.0 * t;
            for (int k = 1; k <= topHarmonic; ++k)
                setHarmonic (x, k, (gauss (k, c1, 1.6) + 0.7 * gauss (k, c2, 2.8) + 0.06) * std::pow ((double) k, -0.8), sine);
            break;
        }
        case 3: // NARROW: a pulse narrowing from 50 % to 4 %
        {
            const double w = 0.5 - 0.46 * t;
            for (int k = 1; k <= topHarmonic; ++k)
                setHarmonic (x, k, std::abs (std::sin (k * pi * w)) / k, sine);
            break;
        }
        case 4: // UNDERTONE: a dark organ of the first eight harmonics
        {
            const double organ = 0.15 + 0.85 * t;
            static constexpr double upper[] = { 0.55, 0.35, 0.25, 0.0, 0.18, 0.0, 0.12 };
            setHarmonic (x, 1, 1.0, sine);
            for (int k = 2; k <= 8; ++k)
                setHarmonic (x, k, organ * upper[k - 2], sine);
            break;
        }
        case 5: // ASH: scattered weights and phases from a generator seeded per frame
        {
            const double p = 1.35 - 0.4 * t;
            const double spread = 0.3 + 0.7 * t;
            juce::Random rng (1000 + 37 * table + frame);
            for (int k = 1; k <= topHarmonic; ++k)
            {
                const double u1 = rng.nextDouble();
                const double u2 = rng.nextDouble();
                setHarmonic (x, k, (0.25 + 0.75 * u1) * std::pow ((double) k, -p), sine + 2.0 * pi * u2 * spread);
            }
            break;
        }
        case 6: // RESO: a resonant peak sweeping up
        {
            const double c = 1.5 + 30.0 * t * t;
            const double d = 1.0 + 0.12 * c;
            for (int k = 1; k <= topHarmonic; ++k)
                setHarmonic (x, k, (3.0 * gauss (k, c, d) + 0.25) / k, sine);
            break;
        }
        default: // STEPS
            stepsSpectrum (x, work, t);
            break;
    }
}
} // namespace

const float* Tables::cycle (int table, int frame, int level) const noexcept
{
    return data.data()
           + offset (std::clamp (table, 0, numTables - 1), std::clamp (frame, 0, numFrames - 1),
                     std::clamp (level, 0, numLevels - 1));
}

Tables makeTables()
{
    Tables result;
    result.data.assign (Tables::totalSize, 0.0f);

    Spectrum spectrum ((size_t) N), level ((size_t) N);

    for (int table = 0; table < Tables::numTables; ++table)
    {
        for (int frame = 0; frame < Tables::numFrames; ++frame)
        {
            std::fill (spectrum.begin(), spectrum.end(), std::complex<double>());
            frameSpectrum (spectrum, level, table, frame);

            float scale = 1.0f;

            for (int l = 0; l < Tables::numLevels; ++l)
            {
                const int m = Tables::harmonicsAt (l);
                std::fill (level.begin(), level.end(), std::complex<double>());
                for (int k = 1; k <= m; ++k)
                {
                    level[(size_t) k] = spectrum[(size_t) k];
                    level[(size_t) (N - k)] = spectrum[(size_t) (N - k)];
                }

                fft (level, true);

                if (l == 0)
                {
                    double largest = 0.0;
                    for (const auto& v : level)
                        largest = std::max (largest, std::abs (v.real()));
                    scale = (float) (0.95 / std::max (1.0e-9, largest));
                }

                float* out = result.data.data() + Tables::offset (table, frame, l);
                for (int n = 0; n < N; ++n)
                    out[n] = (float) level[(size_t) n].real() * scale;
                out[N] = out[0];
            }
        }
    }

    return result;
}

const Tables& tables()
{
    static const Tables shared = makeTables();
    return shared;
}
} // namespace vuro
