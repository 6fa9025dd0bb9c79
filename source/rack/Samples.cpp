#include "rack/Samples.h"

#include "platform/RegularFile.h"

#include <sndfile.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>

// Samples are decoded by libsndfile, a library made for untrusted files, through its virtual
// input: the bytes come from a regular file opened without waiting (platform/RegularFile) or
// from memory, and the format is told by the bytes alone.

namespace vuro::tolvane
{
namespace
{
/** Where libsndfile reads from: an open regular file or a block of memory, and a position. */
struct Source
{
    const files::RegularFile* file = nullptr;
    const char* memory = nullptr;
    sf_count_t length = 0;
    sf_count_t position = 0;

    sf_count_t readAt (sf_count_t offset, void* destination, sf_count_t count) const
    {
        if (offset < 0 || count <= 0 || offset >= length)
            return 0;
        count = std::min (count, length - offset);
        if (file != nullptr)
            return std::max ((sf_count_t) 0, (sf_count_t) file->readAt (offset, destination, (size_t) count));
        std::memcpy (destination, memory + offset, (size_t) count);
        return count;
    }
};

Source& sourceOf (void* user) { return *static_cast<Source*> (user); }

sf_count_t sourceLength (void* user) { return sourceOf (user).length; }

sf_count_t sourceSeek (sf_count_t offset, int whence, void* user)
{
    auto& source = sourceOf (user);
    const sf_count_t base = whence == SEEK_CUR ? source.position : whence == SEEK_END ? source.length : 0;
    // Positions stay within 0..length whatever a header asks for.
    source.position = std::clamp (base + std::clamp (offset, -source.length - 1, source.length + 1), (sf_count_t) 0, source.length);
    return source.position;
}

sf_count_t sourceRead (void* destination, sf_count_t count, void* user)
{
    auto& source = sourceOf (user);
    const auto got = source.readAt (source.position, destination, count);
    source.position += got;
    return got;
}

sf_count_t refuseWrite (const void*, sf_count_t, void*) { return 0; }

sf_count_t sourceTell (void* user) { return sourceOf (user).position; }

/** Closes a libsndfile handle when it goes. */
struct Closer
{
    void operator() (SNDFILE* f) const noexcept { sf_close (f); }
};
using Handle = std::unique_ptr<SNDFILE, Closer>;

/** The containers the loader reads, told by their first bytes, so that libsndfile's parsers
    of rarer formats never see a file: RIFF or RF64 holding WAVE, FORM holding AIFF or AIFC,
    a native FLAC stream, and an Ogg page. */
bool isReadableContainer (const Source& source)
{
    std::array<char, 12> head {};
    if (source.readAt (0, head.data(), (sf_count_t) head.size()) < 4)
        return false;

    auto at = [&head] (size_t offset, const char* tag) { return std::memcmp (head.data() + offset, tag, 4) == 0; };
    return ((at (0, "RIFF") || at (0, "RF64")) && at (8, "WAVE"))
        || (at (0, "FORM") && (at (8, "AIFF") || at (8, "AIFC")))
        || at (0, "fLaC")
        || at (0, "OggS");
}

/** Bytes a frame of plain PCM takes per channel; 0 for a compressed encoding. */
int bytesPerPcmSample (int format) noexcept
{
    switch (format & SF_FORMAT_SUBMASK)
    {
        case SF_FORMAT_PCM_S8:
        case SF_FORMAT_PCM_U8:  return 1;
        case SF_FORMAT_PCM_16:  return 2;
        case SF_FORMAT_PCM_24:  return 3;
        case SF_FORMAT_PCM_32:
        case SF_FORMAT_FLOAT:   return 4;
        case SF_FORMAT_DOUBLE:  return 8;
        default:                return 0;
    }
}

/** The encodings the loader decodes: the containers' plain and floating-point PCM, FLAC, and
    Vorbis or Opus in Ogg. The others libsndfile knows (ADPCM, GSM, G.72x and the like) are
    refused, as no sampler file needs them. */
bool isReadableEncoding (int format) noexcept
{
    const int container = format & SF_FORMAT_TYPEMASK;
    const int encoding = format & SF_FORMAT_SUBMASK;

    switch (container)
    {
        case SF_FORMAT_WAV:
        case SF_FORMAT_WAVEX:
        case SF_FORMAT_RF64:
        case SF_FORMAT_AIFF:
            return bytesPerPcmSample (format) > 0;
        case SF_FORMAT_FLAC:
            return encoding == SF_FORMAT_PCM_S8 || encoding == SF_FORMAT_PCM_16 || encoding == SF_FORMAT_PCM_24;
        case SF_FORMAT_OGG:
            return encoding == SF_FORMAT_VORBIS || encoding == SF_FORMAT_OPUS;
        default:
            return false;
    }
}

/** Whether the header's figures describe something we read safely. */
bool isPlausible (const SF_INFO& info)
{
    return info.samplerate > 0 && (double) info.samplerate <= SampleLimits::maxRate
        && info.channels >= 1 && info.channels <= SampleLimits::maxChannels
        && isReadableEncoding (info.format);
}

/** How many frames the file's bytes can hold at most. Plain PCM needs whole frames of bytes;
    a compressed stream is bounded by the densest packing its codec allows. */
sf_count_t framesTheBytesCanHold (const SF_INFO& info, sf_count_t bytes)
{
    const int pcm = bytesPerPcmSample (info.format);
    if (pcm == 0 || (info.format & SF_FORMAT_TYPEMASK) == SF_FORMAT_FLAC)
        return bytes * SampleLimits::maxFramesPerCompressedByte;
    return bytes / ((sf_count_t) info.channels * pcm);
}

float safe (float x) noexcept
{
    return std::isfinite (x) ? x : 0.0f;
}

/** Decodes at most 60 seconds from `source` into a mono sample named `name`, within
    `roomBytes`. */
SampleRead decode (Source& source, const juce::String& name, size_t roomBytes)
{
    if (! isReadableContainer (source))
        return {};

    SF_VIRTUAL_IO io { sourceLength, sourceSeek, sourceRead, refuseWrite, sourceTell };
    SF_INFO info {};
    const Handle file (sf_open_virtual (&io, SFM_READ, &info, &source));
    if (file == nullptr || ! isPlausible (info))
        return {};

    // Every figure below comes from the file's header; all of it is checked, and computed in
    // 64 bits, before it sizes anything.
    const double rate = (double) info.samplerate;
    const int channels = info.channels;
    const auto claimed = std::max ((sf_count_t) 0, info.frames);
    const auto longest = (sf_count_t) (rate * SampleLimits::maxSeconds);
    const auto frames = std::min ({ claimed, longest, framesTheBytesCanHold (info, source.length) });
    if (frames < SampleLimits::minFrames)
        return {};

    // The whole of what the decode will allocate, before any of it is: the record, the kept
    // frames and the scratch buffer of every channel. The figures are bounded above (60 s at
    // 768 kHz, 64 channels), so no product overflows.
    const auto chunk = std::min ((sf_count_t) SampleLimits::framesPerRead, frames);
    const size_t needed = sizeof (SampleData) + ((size_t) frames + (size_t) (chunk * channels)) * sizeof (float);
    if (needed > roomBytes)
        return { nullptr, needed };

    auto sample = std::make_shared<SampleData>();
    sample->sampleRate = rate;
    sample->root = 60.0f;
    sample->name = name;
    sample->data.reserve ((size_t) frames);

    // Read in chunks through the scratch buffer and mix down as we go, so that memory is
    // bounded by the result. A damaged file may stop decoding early: what was read stays.
    std::vector<float> scratch ((size_t) (chunk * channels));
    const float share = 1.0f / (float) channels;

    for (sf_count_t done = 0; done < frames;)
    {
        const auto got = sf_readf_float (file.get(), scratch.data(), std::min (chunk, frames - done));
        if (got <= 0)
            break;

        // Each frame is mixed into the scratch's front, where no frame still to be read lies,
        // and the chunk goes into the reserved room at once.
        for (sf_count_t i = 0; i < got; ++i)
        {
            float frame = 0.0f;
            for (int c = 0; c < channels; ++c)
                frame += safe (scratch[(size_t) (i * channels + c)]) * share;
            scratch[(size_t) i] = frame;
        }
        sample->data.insert (sample->data.end(), scratch.begin(), scratch.begin() + got);
        done += got;
    }

    if ((sf_count_t) sample->data.size() < SampleLimits::minFrames)
        return {};

    // A header that claimed more than the file holds leaves room unused: it is given back.
    if (sample->data.size() < sample->data.capacity())
        sample->data.shrink_to_fit();

    float peak = 0.000001f;
    for (const float x : sample->data)
        peak = std::max (peak, std::abs (x));

    // Loud files are brought down to a peak of 1; quieter ones keep their level.
    if (peak > 1.0f)
        for (auto& x : sample->data)
            x /= peak;

    return { std::move (sample), 0 };
}
} // namespace

size_t heldBytes (const SampleData& sample) noexcept
{
    return sizeof (SampleData) + sample.data.capacity() * sizeof (float);
}

SampleRead readSample (const juce::File& file, size_t roomBytes)
{
    const files::RegularFile in (file);
    if (! in.isOpen())
        return {};

    Source source;
    source.file = &in;
    source.length = (sf_count_t) in.size();
    return decode (source, file.getFileNameWithoutExtension(), roomBytes);
}

std::shared_ptr<const SampleData> loadSample (const juce::File& file)
{
    return readSample (file, SampleLimits::maxSampleBytes).sample;
}

std::shared_ptr<const SampleData> decodeSample (const void* data, size_t sizeInBytes, const juce::String& name)
{
    if (data == nullptr)
        return {};

    Source source;
    source.memory = static_cast<const char*> (data);
    source.length = (sf_count_t) sizeInBytes;
    return decode (source, name, SampleLimits::maxSampleBytes).sample;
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
