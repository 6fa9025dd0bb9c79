#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

// Loudness as listeners and streaming services measure it (ITU-R BS.1770, EBU R 128), read by
// libebur128, an independent meter, rather than by a measure of our own.
namespace vuro::audition
{
/** What a meter gives for a render that is silent: no gating block is loud enough to count. */
inline constexpr double kSilentLufs = -200.0;

/** One render's loudness. */
struct Loudness
{
    double integrated = kSilentLufs;   // gated integrated loudness (LUFS)
    double range = 0.0;                // loudness range (LU); 0 when the render is shorter than a 3 s window
    double truePeakDb = kSilentLufs;   // the highest true peak of the channels (dBTP, 4x oversampled at 48 kHz)
};

/** The loudness of `audio` (1 channel as mono, 2 as left and right). */
Loudness loudnessOf (const juce::AudioBuffer<float>& audio, double sampleRate);
} // namespace vuro::audition
