#pragma once

#include <algorithm>
#include <complex>
#include <cstdint>
#include <vector>

// Drives an effect the way the engine does: in slices of 16 samples, adding the wet signal
// to output buffers that start at zero unless a test fills them with a dry signal.
namespace vt::test
{
struct Stereo
{
    std::vector<float> left, right;

    explicit Stereo (size_t n = 0) : left (n, 0.0f), right (n, 0.0f) {}
    size_t size() const { return left.size(); }
};

/** Runs samples [start, start + count) of `in` (null buffers count as absent) into `out`. */
template <typename Effect, typename Params>
void run (Effect& effect, const Params& params, const std::vector<float>* inL, const std::vector<float>* inR,
          Stereo& out, size_t start, size_t count, int slice = 16)
{
    for (size_t i = start; i < start + count; i += (size_t) slice)
    {
        const int n = (int) std::min ((size_t) slice, start + count - i);
        effect.process (inL != nullptr ? inL->data() + i : nullptr, inR != nullptr ? inR->data() + i : nullptr,
                        out.left.data() + i, out.right.data() + i, n, params);
    }
}

template <typename Effect, typename Params>
Stereo render (Effect& effect, const Params& params, const std::vector<float>& inL, const std::vector<float>& inR)
{
    Stereo out (inL.size());
    run (effect, params, &inL, &inR, out, 0, inL.size());
    return out;
}

/** n samples of silence but for `value` at sample `at`. */
inline std::vector<float> impulse (size_t n, size_t at = 0, float value = 1.0f)
{
    std::vector<float> v (n, 0.0f);
    v[at] = value;
    return v;
}

/** White noise, uniform in −amplitude..amplitude, from a fixed seed. */
inline std::vector<float> whiteNoise (size_t n, float amplitude, std::uint32_t seed)
{
    std::vector<float> v (n);
    for (auto& x : v)
    {
        seed = seed * 1664525u + 1013904223u;
        x = amplitude * ((float) (seed >> 8) / 8388608.0f - 1.0f);
    }
    return v;
}

/** |H| of the one-pole low-pass y += (x − y)(1 − c), c = e^(−2π fc / sr), at f. */
inline double onePoleLowPass (double fc, double f, double sr)
{
    const double pi = 3.14159265358979323846;
    const double c = std::exp (-2.0 * pi * fc / sr);
    const std::complex<double> z1 = std::polar (1.0, -2.0 * pi * f / sr);
    return std::abs ((1.0 - c) / (1.0 - c * z1));
}

/** |H| of the high-pass made as x minus that low-pass. */
inline double onePoleHighPass (double fc, double f, double sr)
{
    const double pi = 3.14159265358979323846;
    const double c = std::exp (-2.0 * pi * fc / sr);
    const std::complex<double> z1 = std::polar (1.0, -2.0 * pi * f / sr);
    return std::abs (1.0 - (1.0 - c) / (1.0 - c * z1));
}
} // namespace vt::test
