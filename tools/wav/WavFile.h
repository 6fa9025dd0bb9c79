#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

namespace vuro
{
/** Writes a render as a 24-bit WAV file, replacing what was there; false when it could not.
    For listening: the bank renderer's files and the ones the tests leave. */
bool writeWav (const juce::File& file, const juce::AudioBuffer<float>& audio, double sampleRate);
} // namespace vuro
