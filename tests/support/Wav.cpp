#include "support/Wav.h"

#include <juce_audio_formats/juce_audio_formats.h>

namespace vt::test
{
bool writeWav (const juce::File& file, const juce::AudioBuffer<float>& buffer, double sampleRate)
{
    file.deleteFile();
    std::unique_ptr<juce::OutputStream> stream = file.createOutputStream();
    if (stream == nullptr)
        return false;

    juce::WavAudioFormat wav;
    std::unique_ptr<juce::AudioFormatWriter> writer (
        wav.createWriterFor (stream.get(), sampleRate, (unsigned int) buffer.getNumChannels(), 24, {}, 0));
    if (writer == nullptr)
        return false;
    stream.release();   // the writer owns it now

    return writer->writeFromAudioSampleBuffer (buffer, 0, buffer.getNumSamples());
}

juce::File listenFile (const juce::String& name)
{
    const auto dir = juce::SystemStats::getEnvironmentVariable ("VT_LISTEN_DIR", {});
    if (dir.isEmpty())
        return {};
    return juce::File (dir).getChildFile (name);
}
} // namespace vt::test
