/*
 * Writes a buffer through a file stream and a JUCE WAV writer, returning false at the first step
 * that fails.
 */
#include "wav/WavFile.h"

#include <juce_audio_formats/juce_audio_formats.h>

#include <memory>

namespace vuro
{
bool writeWav (const juce::File& file, const juce::AudioBuffer<float>& audio, double sampleRate)
{
    // A JUCE file output stream starts at the end of an existing file, so the old one goes first.
    file.deleteFile();
    std::unique_ptr<juce::OutputStream> stream (file.createOutputStream());
    if (stream == nullptr)
        return false;

    juce::WavAudioFormat wav;
    std::unique_ptr<juce::AudioFormatWriter> writer (
        wav.createWriterFor (stream.get(), sampleRate, (unsigned int) audio.getNumChannels(), 24, {}, 0));
    if (writer == nullptr)
        return false;
    stream.release();   // the writer owns it now
    return writer->writeFromAudioSampleBuffer (audio, 0, audio.getNumSamples());
}
} // namespace vuro
