/*
 * Writes a short stereo sine to a temporary file in a given format, opens it through JUCE's format
 * manager and compares it with the original. Both tests share roundTrip and differ in bit depth,
 * quality and the error they allow.
 */
#include <juce_audio_formats/juce_audio_formats.h>

#include <gtest/gtest.h>

#include <cmath>

// The system's FLAC and Ogg Vorbis libraries are linked into the build: a file written in each
// format reads back with the same length, rate and (within the codec's loss) the same signal.
namespace
{
// Channel 0 carries 440 Hz and channel 1 880 Hz, so swapped channels would show as an error.
juce::AudioBuffer<float> sine (int channels, int frames, double rate)
{
    juce::AudioBuffer<float> buffer (channels, frames);
    for (int c = 0; c < channels; ++c)
        for (int i = 0; i < frames; ++i)
            buffer.setSample (c, i, 0.5f * (float) std::sin (2.0 * juce::MathConstants<double>::pi * 440.0 * (c + 1) * i / rate));
    return buffer;
}

void roundTrip (juce::AudioFormat& format, int bits, int quality, float tolerance)
{
    const double rate = 44100.0;
    const auto original = sine (2, 22050, rate);
    const auto file = juce::File::createTempFile (format.getFileExtensions()[0]);

    {
        // The block ends the writer's life, which finishes and closes the file before the reader
        // opens it.
        auto stream = file.createOutputStream();
        ASSERT_NE (stream, nullptr);
        std::unique_ptr<juce::AudioFormatWriter> writer (
            format.createWriterFor (stream.get(), rate, 2, bits, {}, quality));
        ASSERT_NE (writer, nullptr) << format.getFormatName();
        // The writer owns the stream once it has been created. Releasing before the check would
        // leak the stream if creation failed.
        stream.release();
        ASSERT_TRUE (writer->writeFromAudioSampleBuffer (original, 0, original.getNumSamples()));
    }

    juce::AudioFormatManager manager;
    manager.registerBasicFormats();
    std::unique_ptr<juce::AudioFormatReader> reader (manager.createReaderFor (file));
    ASSERT_NE (reader, nullptr) << format.getFormatName();
    EXPECT_EQ (reader->numChannels, 2u);
    EXPECT_EQ (reader->sampleRate, rate);
    EXPECT_NEAR ((double) reader->lengthInSamples, (double) original.getNumSamples(), 2048.0);

    juce::AudioBuffer<float> back (2, (int) reader->lengthInSamples);
    reader->read (&back, 0, back.getNumSamples(), 0, true, true);

    // Compare the middle, away from codec start-up.
    double err = 0.0;
    // A length within 2048 of 22050 is at least 20002, so frames 4096 to 16383 lie inside both
    // buffers.
    for (int c = 0; c < 2; ++c)
        for (int i = 4096; i < 16384; ++i)
            err = std::max (err, (double) std::abs (back.getSample (c, i) - original.getSample (c, i)));
    EXPECT_LT (err, tolerance) << format.getFormatName();
    file.deleteFile();
}

TEST (Codecs, FlacWritesAndReadsBack)
{
    juce::FlacAudioFormat flac;
    roundTrip (flac, 24, 5, 1.0e-5f);
}

TEST (Codecs, OggVorbisWritesAndReadsBack)
{
    juce::OggVorbisAudioFormat ogg;
    // Vorbis is lossy: 0.05 allows a tenth of the sine's amplitude of 0.5.
    roundTrip (ogg, 16, 8, 0.05f);
}
} // namespace
