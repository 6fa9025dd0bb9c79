#pragma once

#include <cstddef>
#include <vector>

// Measurements of rendered audio, independent of the code that made it.
namespace vt::test
{
double rms (const float* x, size_t n);
double peak (const float* x, size_t n);
double toDb (double gain);

/** Magnitude of the component at `freq` Hz (Goertzel over n samples, Hann window), scaled so
    that a sine of amplitude A reads about A. */
double toneLevel (const float* x, size_t n, double freq, double sampleRate);

/** Magnitude spectrum (Hann window) of the first power-of-two ≤ n samples; bin k is at
    k · sampleRate / size. */
std::vector<double> spectrum (const float* x, size_t n, size_t& fftSize);

/** Fundamental estimate in Hz by normalised autocorrelation refined with parabolic
    interpolation, searched between minHz and maxHz. */
double estimatePitch (const float* x, size_t n, double sampleRate, double minHz = 20.0, double maxHz = 5000.0);

/** Backward-integrated energy decay (Schroeder) in dB, 0 at the start. */
std::vector<double> energyDecayDb (const float* x, size_t n);

/** Time in seconds for the energy decay to fall from −5 dB to −(5 + span) dB, scaled to 60 dB
    (T20 for span 20, T30 for 30); negative when the curve never gets there. */
double decayTime (const float* x, size_t n, double sampleRate, double span = 20.0);

/** True when any sample is NaN, infinite or subnormal. */
bool hasBadSamples (const float* x, size_t n);

/** Largest |x[i] - x[i-1]|. */
double largestStep (const float* x, size_t n);

/** x through a fourth-order Butterworth high-pass (two bilinear-transform biquads) at
    `cutoffHz`, both starting at rest. */
std::vector<double> highPass (const float* x, size_t n, double cutoffHz, double sampleRate);

/** RMS of each whole window of `window` samples of x, in order. */
std::vector<double> windowRms (const std::vector<double>& x, size_t window);
} // namespace vt::test
