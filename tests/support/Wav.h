#pragma once

#include "wav/WavFile.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <vector>

namespace vt::test
{
/** Writes a buffer as a 24-bit WAV file (the one writer the bank renderer uses too); false
    when the file could not be written. */
using vuro::writeWav;

/** Leaves what a test rendered for a person to listen to, when $VT_LISTEN_DIR names a folder:
    a 24-bit WAV file named after the running test ("Suite.Test.wav"), with `what` added when
    given, and numbered from the second render of the same name on ("Suite.Test 2.wav").
    Without $VT_LISTEN_DIR nothing is written. Any thread. */
void listen (const juce::AudioBuffer<float>& audio, double sampleRate, const juce::String& what = {});

/** The same for a render held as two channels. */
void listen (const std::vector<float>& left, const std::vector<float>& right, double sampleRate,
             const juce::String& what = {});
} // namespace vt::test
