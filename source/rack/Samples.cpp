#include "rack/Samples.h"

#include <juce_audio_formats/juce_audio_formats.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <string>
#include <system_error>

namespace vuro::tolvane
{
namespace
{
/** Only regular files are opened: a path to a FIFO or a device (a state file can name any
    path) would block the message thread or read forever. Symbolic links are followed. */
bool isRegularFile (const juce::File& file)
{
    const auto utf8 = file.getFullPathName().toStdString();
    const std::filesystem::path path (std::u8string (utf8.begin(), utf8.end()));
    std::error_code error;
    return std::filesystem::is_regular_file (path, error) && ! error;
}

constexpr std::uint32_t fourCC (const char* s) noexcept
{
    return (std::uint32_t) (unsigned char) s[0] | ((std::uint32_t) (unsigned char) s[1] << 8)
         | ((std::uint32_t) (unsigned char) s[2] << 16) | ((std::uint32_t) (unsigned char) s[3] << 24);
}

/** The WAV reader sizes the buffers of some metadata chunks by the length the chunk header
    claims, up to 4 GiB, before it reads them. A RIFF file in which any chunk but the audio
    data claims more bytes than the file holds is damaged (or hostile) and is not handed to it.
    The audio data chunk may run short: recordings cut off early are common and stay readable.
    Files that are not RIFF pass unchecked. */
bool riffChunksFitFile (const juce::File& file)
{
    juce::FileInputStream in (file);
    if (in.failedToOpen())
        return false;

    const auto total = in.getTotalLength();
    if (total < 12)
        return true;

    const auto riff = (std::uint32_t) in.readInt();
    if (riff != fourCC ("RIFF") && riff != fourCC ("RF64"))
        return true;

    const auto riffLength = (std::uint32_t) in.readInt();
    const juce::int64 end = riff == fourCC ("RIFF") ? std::min (total, (juce::int64) 8 + riffLength) : total;
    juce::int64 pos = 12;

    while (pos + 8 <= end)
    {
        if (! in.setPosition (pos))
            return false;
        const auto type = (std::uint32_t) in.readInt();
        const auto length = (juce::int64) (std::uint32_t) in.readInt();

        if (type != fourCC ("data") && pos + 8 + length > total)
            return false;

        pos += 8 + length + (length & 1);
    }

    return true;
}

/** The first format, in registration order, that accepts the file's extension and yields a
    reader for it; no other is tried after that one. */
std::unique_ptr<juce::AudioFormatReader> openReader (const juce::File& file)
{
    juce::AudioFormatManager formats;
    formats.registerBasicFormats();

    for (int i = 0; i < formats.getNumKnownFormats(); ++i)
    {
        auto* format = formats.getKnownFormat (i);
        if (! format->canHandleFile (file))
            continue;

        auto stream = file.createInputStream();
        if (stream == nullptr)
            continue;

        if (auto* reader = format->createReaderFor (stream.release(), true))
            return std::unique_ptr<juce::AudioFormatReader> (reader);
    }

    return {};
}

/** True for the readers of plain PCM (WAV, AIFF), whose frames take a fixed number of bytes. */
bool isPlainPcm (const juce::AudioFormatReader& reader)
{
    const auto name = reader.getFormatName();
    return name == juce::WavAudioFormat().getFormatName() || name == juce::AiffAudioFormat().getFormatName();
}

/** Whether the header's figures describe something we can read safely. The PCM readers copy
    8, 16, 24 and 32-bit samples only (any other width would leave the buffer unwritten, and a
    frame wider than their scratch buffer would stall them). */
bool isPlausible (const juce::AudioFormatReader& reader)
{
    const double rate = reader.sampleRate;
    if (! (rate > 0.0 && rate <= SampleLimits::maxRate))
        return false;

    if (reader.numChannels < 1 || reader.numChannels > (unsigned int) SampleLimits::maxChannels)
        return false;

    const auto bits = reader.bitsPerSample;
    if (isPlainPcm (reader))
        return bits == 8 || bits == 16 || bits == 24 || bits == 32;

    return bits <= 64;
}

/** How many frames the file's bytes can hold at most. Plain PCM needs whole frames of bytes;
    a compressed stream is bounded by the densest packing its codec allows. */
juce::int64 framesTheFileCanHold (const juce::AudioFormatReader& reader, juce::int64 fileBytes)
{
    if (! isPlainPcm (reader))
        return fileBytes * SampleLimits::maxFramesPerCompressedByte;

    return fileBytes / ((juce::int64) reader.numChannels * (reader.bitsPerSample / 8));
}

float safe (float x) noexcept
{
    return std::isfinite (x) ? x : 0.0f;
}
} // namespace

std::shared_ptr<const SampleData> loadSample (const juce::File& file)
{
    if (! isRegularFile (file) || ! riffChunksFitFile (file))
        return {};

    const auto reader = openReader (file);
    if (reader == nullptr)
        return {};

    // Every figure below comes from the file's header; all of it is checked, and computed in
    // 64 bits, before it sizes anything.
    if (! isPlausible (*reader))
        return {};

    const double rate = reader->sampleRate;
    const int channels = (int) reader->numChannels;
    const auto claimed = std::max ((juce::int64) 0, reader->lengthInSamples);
    const auto longest = (juce::int64) (rate * SampleLimits::maxSeconds);
    const auto frames = std::min ({ claimed, longest, framesTheFileCanHold (*reader, file.getSize()) });
    if (frames < SampleLimits::minFrames)
        return {};

    auto sample = std::make_shared<SampleData>();
    sample->sampleRate = rate;
    sample->root = 60.0f;
    sample->name = file.getFileNameWithoutExtension();
    sample->data.reserve ((size_t) frames);

    // Read in chunks through a small scratch buffer and mix down as we go, so that memory is
    // bounded by the result. A damaged file may stop decoding early: what was read stays.
    constexpr int chunk = 4096;
    juce::AudioBuffer<float> scratch (channels, chunk);
    const float share = 1.0f / (float) channels;

    for (juce::int64 start = 0; start < frames; start += chunk)
    {
        const int n = (int) std::min ((juce::int64) chunk, frames - start);
        scratch.clear();
        if (! reader->read (&scratch, 0, n, start, true, true))
            break;

        for (int i = 0; i < n; ++i)
        {
            float frame = 0.0f;
            for (int c = 0; c < channels; ++c)
                frame += safe (scratch.getSample (c, i)) * share;
            sample->data.push_back (frame);
        }
    }

    if ((juce::int64) sample->data.size() < SampleLimits::minFrames)
        return {};

    float peak = 0.000001f;
    for (const float x : sample->data)
        peak = std::max (peak, std::abs (x));

    // Loud files are brought down to a peak of 1; quieter ones keep their level.
    if (peak > 1.0f)
        for (auto& x : sample->data)
            x /= peak;

    return sample;
}

std::shared_ptr<const SampleData> getBuiltInSnow()
{
    static const std::shared_ptr<const SampleData> snow = []
    {
        constexpr int length = 96000;
        auto s = std::make_shared<SampleData>();
        s->sampleRate = 48000.0;
        s->root = 60.0f;
        s->name = "SNOW (BUILT IN)";
        s->data.assign (length, 0.0f);
        const double seconds = length / s->sampleRate;

        // A breath of low-passed noise from a 48-bit linear congruential generator.
        std::vector<float> noise ((size_t) length);
        std::uint64_t state = 2026;
        float lowPassed = 0.0f;
        for (auto& v : noise)
        {
            state = (state * 25214903917ull + 11ull) & ((1ull << 48) - 1);
            const float u = (float) (std::uint32_t) (state >> 16) * 0x1p-32f;
            const float w = std::min (u, 0.9999999f) * 2.0f - 1.0f;
            lowPassed = lowPassed + (w - lowPassed) * 0.08f;
            v = lowPassed;
        }

        // Fourteen partials near multiples of middle C, each rounded to a whole number of
        // cycles over the loop (so it loops without a click), each with a slow wobble.
        const double twoPi = juce::MathConstants<double>::twoPi;
        for (int j = 1; j <= 14; ++j)
        {
            const double tone = std::round (j * 261.6255653 * seconds) / seconds * twoPi;
            const double wobble = std::round (j * 0.7 * seconds) / seconds * twoPi;
            const double amplitude = ((j % 2) == 1 ? 1.0 : 0.6) / std::pow ((double) j, 1.3);

            for (int n = 0; n < length; ++n)
            {
                const double t = n / s->sampleRate;
                s->data[(size_t) n] += (float) (amplitude * std::sin (tone * t) * (0.75 + 0.25 * std::sin (wobble * t + j)));
            }
        }

        // The noise follows the tone's level and fades in and out over 50 ms at the ends.
        float largest = 0.000001f;
        for (int n = 0; n < length; ++n)
        {
            const float fade = std::min ((float) std::min (n, length - 1 - n) / 2400.0f, 1.0f);
            const float x = s->data[(size_t) n];
            const float y = x + (0.4f + 0.6f * std::abs (x)) * (noise[(size_t) n] * 0.9f * fade);
            s->data[(size_t) n] = y;
            largest = std::max (largest, std::abs (y));
        }

        const float gain = 0.9f / largest;
        for (auto& x : s->data)
            x *= gain;

        return std::shared_ptr<const SampleData> (std::move (s));
    }();

    return snow;
}
} // namespace vuro::tolvane
