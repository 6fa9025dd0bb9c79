/*
 * Checks that listen writes a rendered buffer to the folder named by VT_LISTEN_DIR and that the
 * samples survive the trip. The variable is set for the length of the test, three renders are left
 * under names that must not collide, and the first file is decoded and compared with its source.
 */
#include "support/TempFolder.h"
#include "support/Wav.h"

#include <juce_audio_formats/juce_audio_formats.h>

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <memory>

namespace
{
/** $VT_LISTEN_DIR set to a folder of its own while it lives, and taken away after. */
struct ListenFolder
{
    // Built before the constructor body needs its path, and destroyed only after the destructor
    // has unset the variable.
    vt::test::TempFolder temp { "vt-listen" };

    ListenFolder() { setenv ("VT_LISTEN_DIR", temp.folder().getFullPathName().toRawUTF8(), 1); }
    ~ListenFolder() { unsetenv ("VT_LISTEN_DIR"); }
};

std::unique_ptr<juce::AudioFormatReader> read (const juce::File& file)
{
    juce::WavAudioFormat wav;
    // The reader takes over the released stream; true has it deleted if opening fails, which
    // returns null.
    return std::unique_ptr<juce::AudioFormatReader> (wav.createReaderFor (file.createInputStream().release(), true));
}
} // namespace

// The audio tests leave what they render for listening when VT_LISTEN_DIR names a folder.
TEST (Listen, LeavesEachRenderAsAWavFileNamedAfterItsTest)
{
    juce::AudioBuffer<float> audio (2, 4800);
    for (int i = 0; i < audio.getNumSamples(); ++i)
    {
        // The channels carry different signals, so swapped sides would show.
        audio.setSample (0, i, 0.5f * (float) std::sin (0.05 * i));
        audio.setSample (1, i, -0.25f);
    }

    // Must exist before the first listen call, which depends on the variable.
    const ListenFolder listening;
    vt::test::listen (audio, 44100.0);
    vt::test::listen (audio, 44100.0);
    vt::test::listen (audio, 44100.0, "LOUD");

    const auto folder = listening.temp.folder();
    const auto first = folder.getChildFile ("Listen.LeavesEachRenderAsAWavFileNamedAfterItsTest.wav");
    EXPECT_TRUE (folder.getChildFile ("Listen.LeavesEachRenderAsAWavFileNamedAfterItsTest 2.wav").existsAsFile());
    EXPECT_TRUE (folder.getChildFile ("Listen.LeavesEachRenderAsAWavFileNamedAfterItsTest LOUD.wav").existsAsFile());

    const auto reader = read (first);
    ASSERT_NE (reader, nullptr);
    EXPECT_EQ (reader->sampleRate, 44100.0);
    EXPECT_EQ (reader->numChannels, 2u);
    EXPECT_EQ (reader->bitsPerSample, 24u);
    ASSERT_EQ (reader->lengthInSamples, (juce::int64) audio.getNumSamples());

    // One 24-bit step is about 1.2e-7, so the tolerance of 1e-6 allows rounding but not 16-bit
    // storage.
    juce::AudioBuffer<float> back (2, audio.getNumSamples());
    reader->read (&back, 0, back.getNumSamples(), 0, true, true);
    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < back.getNumSamples(); ++i)
            ASSERT_NEAR (back.getSample (ch, i), audio.getSample (ch, i), 1.0e-6f) << ch << " " << i;
}
