#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace vuro::torvella
{
namespace halfband_detail
{
// Compile-time cosine for the window: argument reduced to −π..π, then a Taylor series carried
// far enough that the result agrees with the library's cosine to the last bit of a float.
constexpr double pi = 3.14159265358979323846;

constexpr double cosine (double x)
{
    while (x > pi)
        x -= 2.0 * pi;
    while (x < -pi)
        x += 2.0 * pi;
    const double x2 = x * x;
    double term = 1.0, sum = 1.0;
    for (int n = 1; n < 30; ++n)
    {
        term *= -x2 / (double) ((2 * n - 1) * (2 * n));
        sum += term;
    }
    return sum;
}

/** 31 taps of a Blackman-windowed half-band sinc, normalised to unit gain at DC. The sinc
    is taken at its exact values (0 at even distances from the centre, ±2 / (kπ) at odd
    distances k), so the zero taps are exactly zero. */
constexpr std::array<float, 31> makeCoefficients()
{
    std::array<float, 31> h {};
    for (int i = 0; i < 31; ++i)
    {
        const int k = i - 15;
        double sinc = 1.0;
        if (k != 0)
            sinc = (k % 2 == 0) ? 0.0 : ((((k % 4) + 4) % 4 == 1) ? 1.0 : -1.0) / ((double) k * pi * 0.5);
        const double window = 0.42 - 0.5 * cosine (2.0 * pi * i / 30.0) + 0.08 * cosine (4.0 * pi * i / 30.0);
        h[(std::size_t) i] = (float) (window * sinc);
    }
    double sum = 0.0;
    for (auto v : h)
        sum += (double) v;
    for (auto& v : h)
        v = (float) ((double) v / sum);
    return h;
}
} // namespace halfband_detail

/** The 2:1 decimator that brings the voices' internal rate down to the host rate: a 31-tap
    symmetric FIR, a windowed half-band sinc with its cut at a quarter of the internal rate.

    The inputs come in pairs, and a half-band filter reads the two samples of a pair with
    different taps: the second ones with the 16 taps at odd distances from the centre, the
    first ones only with the centre tap (every other tap at an even distance is zero). So the
    history keeps the 15 latest pairs split: their first samples and their second samples,
    each oldest first, ready to be read as contiguous runs. */
struct HalfBand
{
    static constexpr int numTaps = 31;
    static constexpr std::array<float, numTaps> coeffs = halfband_detail::makeCoefficients();

    /** Input pairs a host sample reads besides its own: its 31 inputs span 16 pairs, the
        oldest of which only by its second sample. */
    static constexpr int pastPairs = 15;

    float firsts[pastPairs] {};    // first samples of the latest pairs, oldest first
    float seconds[pastPairs] {};   // their second samples

    /** Takes two consecutive internal-rate samples (a first) and returns one host-rate sample:
        the 31 taps over the latest inputs, oldest first, summing only the taps that are not
        zero. A zero tap would add a signed zero to a sum that starts at +0, and such a sum is
        never −0: for any finite input the full sum in tap order gives the same bits. */
    float push (float a, float b) noexcept;

    /** The host samples `run` makes in one go; a longer run is taken in pieces this long. */
    static constexpr int maxRun = 16;

    /** `n` host samples into `out` from the `2 n` internal-rate samples at `in`: bit for bit
        what `push` gives them pair by pair, and the same history left behind. Four or eight
        host samples are worked side by side, each in `push`'s order. */
    void run (const float* in, float* out, int n) noexcept;

    /** Input `i` (0..29) of the 30 latest, oldest first. */
    float latest (int i) const noexcept { return (i & 1) == 0 ? firsts[i / 2] : seconds[i / 2]; }

    /** Back to a zero history, as after construction. */
    void reset() noexcept { *this = HalfBand {}; }
};
} // namespace vuro::torvella
