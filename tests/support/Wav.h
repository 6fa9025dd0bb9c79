#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

namespace vt::test
{
/** Writes a buffer as a 24-bit WAV file, for listening to what a test rendered.
    Returns false when the file could not be written. */
bool writeWav (const juce::File& file, const juce::AudioBuffer<float>& buffer, double sampleRate);

/** Where a test may leave audio for a person to listen to: $VT_LISTEN_DIR when set, else
    nothing is written (an invalid file). */
juce::File listenFile (const juce::String& name);
} // namespace vt::test
