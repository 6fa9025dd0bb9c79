/*
 * Feeds a render through a libebur128 meter and returns its integrated loudness, loudness range
 * and true peak. The meter must take in the whole render before it is queried, so the channels are
 * interleaved and added chunk by chunk first. Each figure is then read on its own, and one that
 * cannot be read keeps its silent default.
 */
#include "audition/Loudness.h"

#include <ebur128.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

namespace vuro::audition
{
namespace
{
struct MeterDeleter
{
    void operator() (ebur128_state* state) const noexcept { ebur128_destroy (&state); }
};

using Meter = std::unique_ptr<ebur128_state, MeterDeleter>;

double orSilent (double value)
{
    // The meter reports silence as minus infinity, which becomes the finite floor of -200.
    return std::isfinite (value) ? std::max (value, kSilentLufs) : kSilentLufs;
}
} // namespace

Loudness loudnessOf (const juce::AudioBuffer<float>& audio, double sampleRate)
{
    Loudness result;
    const int channels = std::min (audio.getNumChannels(), 2);
    const int n = audio.getNumSamples();
    if (channels < 1 || n < 1 || sampleRate < 1.0)
        return result;

    const Meter meter (ebur128_init ((unsigned int) channels, (unsigned long) std::lround (sampleRate),
                                     EBUR128_MODE_I | EBUR128_MODE_LRA | EBUR128_MODE_TRUE_PEAK));
    if (meter == nullptr)
        return result;

    // The meter reads interleaved frames; a second's worth at a time keeps the copy small.
    const int chunk = std::max (1, (int) sampleRate);
    std::vector<float> frames ((size_t) (chunk * channels));
    for (int start = 0; start < n; start += chunk)
    {
        const int len = std::min (chunk, n - start);
        for (int ch = 0; ch < channels; ++ch)
        {
            // Sample i of channel ch goes to i * channels + ch: in stereo, right sample 3 lands at
            // index 7.
            const float* x = audio.getReadPointer (ch, start);
            for (int i = 0; i < len; ++i)
                frames[(size_t) (i * channels + ch)] = x[i];
        }
        if (ebur128_add_frames_float (meter.get(), frames.data(), (size_t) len) != EBUR128_SUCCESS)
            return result;
    }

    double value = 0.0;
    if (ebur128_loudness_global (meter.get(), &value) == EBUR128_SUCCESS)
        result.integrated = orSilent (value);
    if (ebur128_loudness_range (meter.get(), &value) == EBUR128_SUCCESS && std::isfinite (value))
        result.range = value;

    double peak = 0.0;
    for (int ch = 0; ch < channels; ++ch)
        if (double p = 0.0; ebur128_true_peak (meter.get(), (unsigned int) ch, &p) == EBUR128_SUCCESS)
            peak = std::max (peak, p);
    // The meter gives a linear peak: 0.5 becomes about -6.02 dB, and 0 never reaches log10.
    result.truePeakDb = peak > 0.0 ? orSilent (20.0 * std::log10 (peak)) : kSilentLufs;
    return result;
}
} // namespace vuro::audition
