/*
 * Measures sample buffers for level, tone, spectrum, pitch, decay and steps, and high-passes them.
 * The functions work only on their arguments and keep no state between calls. Sums run in double,
 * so long float buffers lose little precision. toneLevel and spectrum weight by the same Hann
 * window and divide out its gain, so their readings compare with each other; decayTime reads its
 * times off the curve that energyDecayDb makes.
 */
#include "support/Signal.h"

#include <algorithm>
#include <cmath>
#include <complex>

namespace vt::test
{
namespace
{
constexpr double pi = 3.14159265358979323846;

// Symmetric window, 0 at both ends, so n must be at least 2; n = 5 gives 0, 0.5, 1, 0.5, 0.
double hann (size_t i, size_t n)
{
    return 0.5 - 0.5 * std::cos (2.0 * pi * (double) i / (double) (n - 1));
}
} // namespace

double rms (const float* x, size_t n)
{
    if (n == 0)
        return 0.0;
    double sum = 0.0;
    for (size_t i = 0; i < n; ++i)
        sum += (double) x[i] * x[i];
    return std::sqrt (sum / (double) n);
}

double peak (const float* x, size_t n)
{
    double p = 0.0;
    for (size_t i = 0; i < n; ++i)
        p = std::max (p, (double) std::abs (x[i]));
    return p;
}

double toDb (double gain)
{
    // The floor keeps log10 off zero: a gain of 0 reads -600 dB instead of minus infinity.
    return 20.0 * std::log10 (std::max (gain, 1.0e-30));
}

double toneLevel (const float* x, size_t n, double freq, double sampleRate)
{
    const double w = 2.0 * pi * freq / sampleRate;
    const double coeff = 2.0 * std::cos (w);
    double s1 = 0.0, s2 = 0.0, windowSum = 0.0;
    for (size_t i = 0; i < n; ++i)
    {
        const double h = hann (i, n);
        windowSum += h;
        // Two-term recurrence tuned to w; freq need not fall on a multiple of sampleRate / n.
        const double s0 = x[i] * h + coeff * s1 - s2;
        s2 = s1;
        s1 = s0;
    }
    const double re = s1 - s2 * std::cos (w);
    const double im = s2 * std::sin (w);
    // A real sine splits its amplitude between +freq and -freq, so one side sums to A / 2 times
    // windowSum; the factor 2 / windowSum gives back A.
    return 2.0 * std::sqrt (re * re + im * im) / windowSum;
}

std::vector<double> spectrum (const float* x, size_t n, size_t& fftSize)
{
    // The radix-2 transform needs a power of two; for n = 1000 the doubling stops at 512 and the
    // remaining samples are not read.
    size_t size = 1;
    while (size * 2 <= n)
        size *= 2;
    fftSize = size;

    std::vector<std::complex<double>> a (size);
    for (size_t i = 0; i < size; ++i)
        a[i] = x[i] * hann (i, size);

    // Iterative radix-2 transform.
    for (size_t i = 1, j = 0; i < size; ++i)
    {
        // j counts in bit-reversed order by carrying from the top bit down: for size 8 it runs 4,
        // 2, 6, 1, ... The butterflies below need their input in this order.
        size_t bit = size >> 1;
        for (; j & bit; bit >>= 1)
            j ^= bit;
        j ^= bit;
        // Swapping only when i < j moves each pair once; a second swap would undo the first.
        if (i < j)
            std::swap (a[i], a[j]);
    }
    for (size_t len = 2; len <= size; len <<= 1)
    {
        // Each pass joins pairs of half-length transforms into ones of length len; wl is the angle
        // step between neighbouring outputs.
        const std::complex<double> wl = std::polar (1.0, -2.0 * pi / (double) len);
        for (size_t i = 0; i < size; i += len)
        {
            std::complex<double> w (1.0);
            for (size_t k = 0; k < len / 2; ++k)
            {
                const auto u = a[i + k], v = a[i + k + len / 2] * w;
                a[i + k] = u + v;
                a[i + k + len / 2] = u - v;
                w *= wl;
            }
        }
    }

    // Real input makes the upper half mirror the lower, so bins 0 to size / 2 are enough.
    std::vector<double> mags (size / 2 + 1);
    const double scale = 4.0 / (double) size;   // Hann's coherent gain is 0.5
    for (size_t k = 0; k < mags.size(); ++k)
        mags[k] = std::abs (a[k]) * scale;
    return mags;
}

double estimatePitch (const float* x, size_t n, double sampleRate, double minHz, double maxHz)
{
    // Lags are periods in samples: at 48 kHz, 5000 Hz gives 9 and 20 Hz gives 2400. The minimum of
    // 2 keeps lag - 1 valid below, and n / 2 leaves at least half the buffer to compare.
    const size_t minLag = (size_t) std::max (2.0, std::floor (sampleRate / maxHz));
    const size_t maxLag = std::min (n / 2, (size_t) std::ceil (sampleRate / minHz));
    if (maxLag <= minLag + 2)
        return 0.0;

    std::vector<double> r (maxLag + 2, 0.0);
    // The same span for every lag keeps the sums comparable, and its length puts the furthest
    // read, at lag maxLag + 1, exactly on x[n - 1].
    const size_t span = n - maxLag - 1;
    for (size_t lag = minLag - 1; lag <= maxLag + 1 && lag < r.size(); ++lag)
    {
        double sum = 0.0, e0 = 0.0, e1 = 0.0;
        for (size_t i = 0; i < span; ++i)
        {
            sum += (double) x[i] * x[i + lag];
            e0 += (double) x[i] * x[i];
            e1 += (double) x[i + lag] * x[i + lag];
        }
        // Dividing by both energies makes the result independent of level, with 1 for a perfect
        // repeat.
        r[lag] = sum / std::sqrt (std::max (e0 * e1, 1.0e-30));
    }

    // The first peak that comes close to the best one avoids octave errors.
    double best = -1.0;
    for (size_t lag = minLag; lag <= maxLag; ++lag)
        best = std::max (best, r[lag]);

    // Zero means no peak found, as real lags start at 2. A 100 Hz tone at 48 kHz repeats at lags
    // 480 and 960 alike; taking the first gives 100 Hz, not 50.
    size_t chosen = 0;
    for (size_t lag = minLag; lag <= maxLag; ++lag)
        if (r[lag] >= 0.9 * best && r[lag] >= r[lag - 1] && r[lag] >= r[lag + 1])
        {
            chosen = lag;
            break;
        }
    if (chosen == 0)
        return 0.0;

    const double a = r[chosen - 1], b = r[chosen], c = r[chosen + 1];
    const double denom = a - 2.0 * b + c;
    // Vertex of the parabola through the three points, in fractions of a lag: 0.8, 1.0, 0.9 gives
    // 0.5 * -0.1 / -0.3, about 0.17 towards the higher neighbour.
    const double offset = denom != 0.0 ? 0.5 * (a - c) / denom : 0.0;
    return sampleRate / ((double) chosen + offset);
}

std::vector<double> energyDecayDb (const float* x, size_t n)
{
    std::vector<double> curve (n);
    double sum = 0.0;
    // Tests i before decrementing, so the unsigned index reaches 0 and an empty buffer runs no
    // pass.
    for (size_t i = n; i-- > 0;)
    {
        sum += (double) x[i] * x[i];
        curve[i] = sum;
    }
    const double total = std::max (curve.empty() ? 0.0 : curve[0], 1.0e-300);
    for (auto& c : curve)
        c = 10.0 * std::log10 (std::max (c / total, 1.0e-300));
    return curve;
}

double decayTime (const float* x, size_t n, double sampleRate, double span)
{
    const auto curve = energyDecayDb (x, n);
    // Indices of the first points at or below -5 dB and -(5 + span) dB; -1 means not reached.
    long start = -1, end = -1;
    for (size_t i = 0; i < curve.size(); ++i)
    {
        if (start < 0 && curve[i] <= -5.0)
            start = (long) i;
        if (curve[i] <= -5.0 - span)
        {
            end = (long) i;
            break;
        }
    }
    if (start < 0 || end < 0)
        return -1.0;
    // Stretches the measured fall to 60 dB: 0.5 s over a span of 20 becomes 1.5 s.
    return (double) (end - start) / sampleRate * (60.0 / span);
}

bool hasBadSamples (const float* x, size_t n)
{
    for (size_t i = 0; i < n; ++i)
    {
        // Zero has a class of its own, so digital silence passes.
        const int c = std::fpclassify (x[i]);
        if (c == FP_NAN || c == FP_INFINITE || c == FP_SUBNORMAL)
            return true;
    }
    return false;
}

double largestStep (const float* x, size_t n)
{
    double step = 0.0;
    for (size_t i = 1; i < n; ++i)
        step = std::max (step, (double) std::abs (x[i] - x[i - 1]));
    return step;
}
std::vector<double> highPass (const float* x, size_t n, double cutoffHz, double sampleRate)
{
    std::vector<double> y (x, x + n);

    // Butterworth of order four: two sections with Q = 1 / (2 cos (pi k / 8)), k = 1, 3.
    const double k = std::tan (pi * cutoffHz / sampleRate);
    for (const double q : { 0.54119610014619698, 1.3065629648763766 })
    {
        const double norm = 1.0 / (1.0 + k / q + k * k);
        // The three sum to zero, so a constant input settles to zero.
        const double b0 = norm, b1 = -2.0 * norm, b2 = norm;
        const double a1 = 2.0 * (k * k - 1.0) * norm, a2 = (1.0 - k / q + k * k) * norm;

        double x1 = 0.0, x2 = 0.0, y1 = 0.0, y2 = 0.0;
        // Filters in place, so the second section takes the first one's output.
        for (auto& v : y)
        {
            const double in = v;
            const double out = b0 * in + b1 * x1 + b2 * x2 - a1 * y1 - a2 * y2;
            x2 = x1;
            x1 = in;
            y2 = y1;
            y1 = out;
            v = out;
        }
    }
    return y;
}

std::vector<double> windowRms (const std::vector<double>& x, size_t window)
{
    std::vector<double> levels;
    // A last partial window is dropped: 10 samples with window 4 give two levels. A window of 0
    // gives none, where start would otherwise never advance.
    for (size_t start = 0; window > 0 && start + window <= x.size(); start += window)
    {
        double sum = 0.0;
        for (size_t i = start; i < start + window; ++i)
            sum += x[i] * x[i];
        levels.push_back (std::sqrt (sum / (double) window));
    }
    return levels;
}
} // namespace vt::test
