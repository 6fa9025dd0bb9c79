#include "rack/Samples.h"

#include <juce_audio_formats/juce_audio_formats.h>

#include "support/BoundedChild.h"
#include "support/CraftedFlac.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <cstdint>
#include <functional>
#include <string>

#include <sys/stat.h>

using vuro::tolvane::getBuiltInSnow;
using vuro::tolvane::heldBytes;
using vuro::tolvane::loadSample;
using vuro::tolvane::readSample;
using vuro::tolvane::SampleData;

namespace
{
//==============================================================================
// Files are written by the tests themselves, into a folder that is removed afterwards.
class TempFolder
{
public:
    juce::File operator/ (const juce::String& name) const { return temp.child (name); }

private:
    vt::test::TempFolder temp { "vt-samples" };
};

enum class Format { wav, aiff, flac, ogg };

const char* extensionOf (Format f)
{
    switch (f)
    {
        case Format::wav:  return ".wav";
        case Format::aiff: return ".aiff";
        case Format::flac: return ".flac";
        case Format::ogg:  return ".ogg";
    }
    return "";
}

std::unique_ptr<juce::AudioFormat> makeFormat (Format f)
{
    switch (f)
    {
        case Format::wav:  return std::make_unique<juce::WavAudioFormat>();
        case Format::aiff: return std::make_unique<juce::AiffAudioFormat>();
        case Format::flac: return std::make_unique<juce::FlacAudioFormat>();
        case Format::ogg:  return std::make_unique<juce::OggVorbisAudioFormat>();
    }
    return {};
}

/** Writes `buffer` through JUCE's own writer for the format. Ogg Vorbis is written at 16 bits
    (quality index 8), the others at `bits`. */
bool writeAudio (Format f, const juce::File& file, const juce::AudioBuffer<float>& buffer, double rate, int bits = 24)
{
    auto format = makeFormat (f);
    file.deleteFile();
    auto stream = file.createOutputStream();
    if (stream == nullptr)
        return false;

    const bool ogg = f == Format::ogg;
    std::unique_ptr<juce::AudioFormatWriter> writer (format->createWriterFor (
        stream.get(), rate, (unsigned int) buffer.getNumChannels(), ogg ? 16 : bits, {}, ogg ? 8 : 0));
    if (writer == nullptr)
        return false;
    stream.release();
    return writer->writeFromAudioSampleBuffer (buffer, 0, buffer.getNumSamples());
}

/** Channel c holds a sine of amplitude 0.6 at 200 · (c + 1) Hz. */
juce::AudioBuffer<float> sines (int channels, int frames, double rate)
{
    juce::AudioBuffer<float> b (channels, frames);
    for (int c = 0; c < channels; ++c)
        for (int i = 0; i < frames; ++i)
            b.setSample (c, i, 0.6f * (float) std::sin (juce::MathConstants<double>::twoPi * 200.0 * (c + 1) * i / rate));
    return b;
}

float monoOf (const juce::AudioBuffer<float>& b, int i)
{
    float sum = 0.0f;
    for (int c = 0; c < b.getNumChannels(); ++c)
        sum += b.getSample (c, i);
    return sum / (float) b.getNumChannels();
}

/** Level of the component at `hz` (single-bin DFT over whole cycles), amplitude-scaled. */
double levelAt (const std::vector<float>& x, size_t from, size_t n, double hz, double rate)
{
    std::complex<double> acc;
    for (size_t i = 0; i < n; ++i)
        acc += (double) x[from + i] * std::polar (1.0, -juce::MathConstants<double>::twoPi * hz * (double) i / rate);
    return 2.0 * std::abs (acc) / (double) n;
}

//==============================================================================
TEST (LoadSample, ReadsEveryFormatAtSeveralRatesAsMono)
{
    TempFolder dir;

    for (auto format : { Format::wav, Format::aiff, Format::flac, Format::ogg })
        for (int channels : { 1, 2 })
            for (double rate : { 22050.0, 48000.0, 96000.0 })
            {
                SCOPED_TRACE (juce::String (extensionOf (format)) + " " + juce::String (channels) + " ch " + juce::String (rate));
                const int frames = (int) (rate / 4);
                const auto source = sines (channels, frames, rate);
                const auto file = dir / ("take" + juce::String (extensionOf (format)));
                ASSERT_TRUE (writeAudio (format, file, source, rate));

                const auto sample = loadSample (file);
                ASSERT_NE (sample, nullptr);
                EXPECT_EQ (sample->sampleRate, rate);
                EXPECT_EQ (sample->root, 60.0f);
                EXPECT_EQ (sample->name, "take");

                if (format == Format::ogg)
                {
                    // Lossy: the length may be padded a little and the samples differ, but each
                    // channel's tone is there at half (stereo) or full (mono) level.
                    EXPECT_NEAR ((double) sample->data.size(), (double) frames, 2048.0);
                    const size_t n = (size_t) rate / 10;   // 0.1 s: whole cycles of 200 and 400 Hz
                    for (int c = 0; c < channels; ++c)
                        EXPECT_NEAR (levelAt (sample->data, (size_t) rate / 20, n, 200.0 * (c + 1), rate), 0.6 / channels, 0.02);
                    continue;
                }

                ASSERT_EQ (sample->data.size(), (size_t) frames);
                float worst = 0.0f;
                for (int i = 0; i < frames; ++i)
                    worst = std::max (worst, std::abs (sample->data[(size_t) i] - monoOf (source, i)));
                EXPECT_LT (worst, 1.0e-5f);
            }
}

TEST (LoadSample, KeepsTheFirstSixtySecondsOfALongerFile)
{
    TempFolder dir;
    const double rate = 8000.0;
    const int frames = (int) (rate * 62.5);

    // A slow ramp, so that any sample tells where in the file it came from.
    juce::AudioBuffer<float> source (2, frames);
    for (int i = 0; i < frames; ++i)
    {
        source.setSample (0, i, 0.8f * (float) i / (float) frames);
        source.setSample (1, i, 0.2f);
    }

    for (auto format : { Format::wav, Format::aiff, Format::flac, Format::ogg })
    {
        SCOPED_TRACE (extensionOf (format));
        const auto file = dir / ("long" + juce::String (extensionOf (format)));
        ASSERT_TRUE (writeAudio (format, file, source, rate, 16));

        const auto sample = loadSample (file);
        ASSERT_NE (sample, nullptr);
        ASSERT_EQ (sample->data.size(), (size_t) (rate * 60));
        const float tolerance = format == Format::ogg ? 0.02f : 1.0e-4f;
        for (int i : { 4000, 240000, 479999 })
            EXPECT_NEAR (sample->data[(size_t) i], monoOf (source, i), tolerance) << i;
    }
}

TEST (LoadSample, AveragesChannelsWithoutNormalisingQuietFiles)
{
    TempFolder dir;
    const double rate = 44100.0;

    juce::AudioBuffer<float> leftOnly (2, 1000);
    leftOnly.clear();
    for (int i = 0; i < 1000; ++i)
        leftOnly.setSample (0, i, 1.0f);
    ASSERT_TRUE (writeAudio (Format::wav, dir / "left.wav", leftOnly, rate, 32));
    const auto half = loadSample (dir / "left.wav");
    ASSERT_NE (half, nullptr);
    for (float x : half->data)
        ASSERT_EQ (x, 0.5f);

    // Six channels: each frame is the mean of all six.
    juce::AudioBuffer<float> six (6, 500);
    for (int c = 0; c < 6; ++c)
        for (int i = 0; i < 500; ++i)
            six.setSample (c, i, 0.1f * (float) (c + 1) * (i % 2 == 0 ? 1.0f : -1.0f));
    ASSERT_TRUE (writeAudio (Format::wav, dir / "six.wav", six, rate, 32));
    const auto mixed = loadSample (dir / "six.wav");
    ASSERT_NE (mixed, nullptr);
    ASSERT_EQ (mixed->data.size(), 500u);
    EXPECT_NEAR (mixed->data[0], 0.35f, 1.0e-6f);
    EXPECT_NEAR (mixed->data[1], -0.35f, 1.0e-6f);
}

TEST (LoadSample, ScalesDownOnlyFilesThatPeakAboveOne)
{
    TempFolder dir;
    for (float top : { 2.5f, 0.3f })
    {
        juce::AudioBuffer<float> b (1, 800);
        for (int i = 0; i < 800; ++i)
            b.setSample (0, i, top * (float) std::sin (0.05 * i));
        ASSERT_TRUE (writeAudio (Format::wav, dir / "loud.wav", b, 48000.0, 32));

        const auto sample = loadSample (dir / "loud.wav");
        ASSERT_NE (sample, nullptr);
        const float peak = *std::max_element (sample->data.begin(), sample->data.end(),
                                              [] (float a, float c) { return std::abs (a) < std::abs (c); });
        const float expectedPeak = std::min (top, 1.0f);
        EXPECT_NEAR (std::abs (peak), expectedPeak, 1.0e-3f) << top;
        const float scale = top > 1.0f ? 1.0f / std::abs (*std::max_element (b.getReadPointer (0), b.getReadPointer (0) + 800)) : 1.0f;
        for (int i = 0; i < 800; i += 97)
            EXPECT_NEAR (sample->data[(size_t) i], b.getSample (0, i) * scale, 1.0e-6f);
    }
}

TEST (LoadSample, NeedsSixteenFrames)
{
    TempFolder dir;
    for (int frames : { 15, 16 })
    {
        const auto file = dir / ("short" + juce::String (frames) + ".wav");
        ASSERT_TRUE (writeAudio (Format::wav, file, sines (1, frames, 44100.0), 44100.0));
        const auto sample = loadSample (file);
        if (frames < 16)
        {
            EXPECT_EQ (sample, nullptr);
            continue;
        }
        ASSERT_NE (sample, nullptr);
        EXPECT_EQ (sample->data.size(), 16u);
    }
}

TEST (LoadSample, TurnsNonFiniteSamplesIntoSilence)
{
    TempFolder dir;
    juce::AudioBuffer<float> b (1, 64);
    for (int i = 0; i < 64; ++i)
        b.setSample (0, i, 0.25f);
    b.setSample (0, 10, std::numeric_limits<float>::quiet_NaN());
    b.setSample (0, 20, std::numeric_limits<float>::infinity());
    b.setSample (0, 30, -std::numeric_limits<float>::infinity());
    ASSERT_TRUE (writeAudio (Format::wav, dir / "bad.wav", b, 44100.0, 32));

    const auto sample = loadSample (dir / "bad.wav");
    ASSERT_NE (sample, nullptr);
    ASSERT_EQ (sample->data.size(), 64u);
    for (int i = 0; i < 64; ++i)
        EXPECT_EQ (sample->data[(size_t) i], (i == 10 || i == 20 || i == 30) ? 0.0f : 0.25f) << i;
}

TEST (LoadSample, NamesTheSampleAfterItsFileAndIgnoresTheExtensionsCase)
{
    TempFolder dir;
    const auto file = dir / "Glass Bell.WAV";
    ASSERT_TRUE (writeAudio (Format::wav, file, sines (1, 100, 44100.0), 44100.0));
    const auto sample = loadSample (file);
    ASSERT_NE (sample, nullptr);
    EXPECT_EQ (sample->name, "Glass Bell");
}

TEST (LoadSample, TellsTheFormatByContentNotByName)
{
    TempFolder dir;

    // Each format under a name that says nothing, or says another format: Ogg audio as ".oga"
    // (as Linux desktops name it), FLAC as ".wav", AIFF and WAV with no audio extension.
    const struct
    {
        Format format;
        const char* written;
        const char* renamed;
    } cases[] = {
        { Format::ogg, "a.ogg", "Ogg Take.oga" },
        { Format::flac, "b.flac", "FLAC Take.wav" },
        { Format::aiff, "c.aiff", "AIFF Take" },
        { Format::wav, "d.wav", "WAV Take.txt" },
    };
    for (const auto& c : cases)
    {
        ASSERT_TRUE (writeAudio (c.format, dir / c.written, sines (1, 4800, 48000.0), 48000.0));
        ASSERT_TRUE ((dir / c.written).moveFileTo (dir / c.renamed));
        const auto sample = loadSample (dir / c.renamed);
        ASSERT_NE (sample, nullptr) << c.renamed;
        EXPECT_NEAR ((double) sample->data.size(), 4800.0, c.format == Format::ogg ? 2048.0 : 0.0) << c.renamed;
        EXPECT_EQ (sample->name, juce::File (dir / c.renamed).getFileNameWithoutExtension());
        EXPECT_NEAR (levelAt (sample->data, 1200, 2400, 200.0, 48000.0), 0.6, 0.02) << c.renamed;
    }

    EXPECT_EQ (loadSample (dir / "missing.wav"), nullptr);

    // Text under each format's extension.
    for (auto format : { Format::wav, Format::aiff, Format::flac, Format::ogg })
    {
        const auto file = dir / ("words" + juce::String (extensionOf (format)));
        ASSERT_TRUE (file.replaceWithText (juce::String::repeatedString ("not a sound at all ", 200)));
        EXPECT_EQ (loadSample (file), nullptr) << extensionOf (format);
    }
}

//==============================================================================
// Malformed and hostile files. Each is loaded in a child process whose address space is capped
// a little above what it already uses, with an alarm in case it hangs: an allocation sized by
// a header's claims fails there (and takes the child down), where on a big machine it might
// pass unnoticed.

struct Bytes
{
    std::string s;

    Bytes& tag (const char* t) { s.append (t, 4); return *this; }
    Bytes& le16 (std::uint32_t v) { s.push_back ((char) (v & 0xff)); s.push_back ((char) ((v >> 8) & 0xff)); return *this; }
    Bytes& le32 (std::uint32_t v) { le16 (v & 0xffff); return le16 (v >> 16); }
    Bytes& be16 (std::uint32_t v) { s.push_back ((char) ((v >> 8) & 0xff)); s.push_back ((char) (v & 0xff)); return *this; }
    Bytes& be32 (std::uint32_t v) { be16 (v >> 16); return be16 (v & 0xffff); }
    Bytes& zeros (size_t n) { s.append (n, '\0'); return *this; }
    Bytes& raw (const std::string& r) { s += r; return *this; }
};

struct WavFmt
{
    std::uint32_t format = 1, channels = 1, rate = 44100, bits = 16;
    std::uint32_t bytesPerSecond = 0;   // 0: worked out from the rest
};

/** A RIFF/WAVE header (RIFF length as if the file were whole, at most 2^32 - 1) with a fmt chunk and the head of
    a data chunk that claims `dataLength` bytes; the caller appends what data there is. */
Bytes wavHeader (WavFmt f, std::uint32_t dataLength)
{
    const std::uint32_t block = f.channels * f.bits / 8;
    Bytes b;
    b.tag ("RIFF").le32 ((std::uint32_t) std::min<std::uint64_t> (36ull + dataLength, 0xffffffffull)).tag ("WAVE");
    b.tag ("fmt ").le32 (16).le16 (f.format).le16 (f.channels).le32 (f.rate)
        .le32 (f.bytesPerSecond != 0 ? f.bytesPerSecond : f.rate * block).le16 (block).le16 (f.bits);
    b.tag ("data").le32 (dataLength);
    return b;
}

/** A whole 16-bit mono WAV of `frames` frames of a steady 0.5. */
Bytes wavOfHalves (int frames, WavFmt f = {})
{
    auto b = wavHeader (f, (std::uint32_t) frames * 2);
    for (int i = 0; i < frames; ++i)
        b.le16 (0x4000);
    return b;
}

/** An AIFF whose COMM chunk claims `frames` frames; `ssndBytes` bytes of 16-bit mono data follow. */
Bytes aiff (std::uint32_t frames, std::uint32_t ssndBytes)
{
    Bytes b;
    b.tag ("FORM").be32 (4 + 26 + 16 + ssndBytes).tag ("AIFF");
    // 44100 as an 80-bit extended float: exponent 0x400E, mantissa 0xAC44 << 48.
    b.tag ("COMM").be32 (18).be16 (1).be32 (frames).be16 (16).be16 (0x400E).be32 (0xAC440000).be32 (0);
    b.tag ("SSND").be32 (8 + ssndBytes).be32 (0).be32 (0);
    for (std::uint32_t i = 0; i < ssndBytes / 2; ++i)
        b.be16 (0x2000);
    return b;
}

/** A FLAC stream header alone (no audio frames) whose STREAMINFO claims 2^36 - 1 frames. */
Bytes flacWithoutFrames()
{
    Bytes b;
    b.tag ("fLaC");
    b.s.push_back ((char) 0x80);   // last metadata block, STREAMINFO
    b.s.push_back (0);
    b.s.push_back (0);
    b.s.push_back (34);
    b.be16 (4096).be16 (4096).zeros (3).zeros (3);
    // 20 bits rate (48000), 3 bits channels - 1 (1), 5 bits bits - 1 (15), 36 bits of frames.
    const std::uint64_t packed = ((std::uint64_t) 48000 << 44) | ((std::uint64_t) 1 << 41) | ((std::uint64_t) 15 << 36)
                               | (((std::uint64_t) 1 << 36) - 1);
    for (int i = 7; i >= 0; --i)
        b.s.push_back ((char) ((packed >> (8 * i)) & 0xff));
    b.zeros (16);   // MD5
    return b;
}

/** Accepts a refusal, or a sample of at most `frames` frames each equal to `value`. */
std::function<bool (const SampleData*)> nothingOrAtMost (size_t frames, float value)
{
    return [=] (const SampleData* s)
    {
        return s == nullptr
            || (s->data.size() <= frames && std::all_of (s->data.begin(), s->data.end(), [=] (float x) { return x == value; }));
    };
}

/** A FLAC stream of 4096 frames in `channels` channels, written by libFLAC through JUCE, whose
    stream header is then made to declare `declared` channels. */
Bytes flacWithChannelsUnlike (int channels, int declared)
{
    juce::MemoryBlock block;
    {
        auto* stream = new juce::MemoryOutputStream (block, false);
        juce::FlacAudioFormat flac;
        std::unique_ptr<juce::AudioFormatWriter> writer (flac.createWriterFor (stream, 44100.0, (unsigned int) channels, 16, {}, 0));
        if (writer == nullptr)
        {
            delete stream;
            return {};
        }
        juce::AudioBuffer<float> noise (channels, 4096);
        juce::Random random (3);
        for (int c = 0; c < channels; ++c)
            for (int i = 0; i < 4096; ++i)
                noise.setSample (c, i, random.nextFloat() - 0.5f);
        writer->writeFromAudioSampleBuffer (noise, 0, 4096);
    }

    Bytes b;
    b.s.assign (static_cast<const char*> (block.getData()), block.getSize());
    // "fLaC", the metadata block's header, then STREAMINFO: 2 + 2 + 3 + 3 bytes of block and
    // frame sizes, 20 bits of rate, then 3 bits holding channels - 1.
    b.s[20] = (char) ((b.s[20] & ~0x0e) | ((declared - 1) << 1));
    return b;
}

struct Hostile
{
    const char* what;
    const char* name;
    std::function<void (const juce::File&)> make;
    std::function<bool (const SampleData*)> expect = [] (const SampleData* s) { return s == nullptr; };
};

void writeBytes (const juce::File& file, const Bytes& b)
{
    file.replaceWithData (b.s.data(), b.s.size());
}

/** Sets a RIFF file's own length to cover everything that follows its header. */
Bytes wholeRiff (Bytes b)
{
    const auto length = (std::uint32_t) b.s.size() - 8;
    for (int i = 0; i < 4; ++i)
        b.s[(size_t) (4 + i)] = (char) ((length >> (8 * i)) & 0xff);
    return b;
}

TEST (LoadSample, RefusesMalformedAndHostileFilesQuicklyAndWithinBoundedMemory)
{
    TempFolder dir;

    const std::vector<Hostile> cases {
        { "an empty file", "empty.wav", [] (const juce::File& f) { f.create(); } },
        { "a truncated header", "cut.wav",
          [] (const juce::File& f) { writeBytes (f, Bytes().tag ("RIFF").le32 (1000).tag ("WAVE").raw ("fm")); } },
        { "100 bytes claiming 4 GiB of data", "claim.wav",
          [] (const juce::File& f) { writeBytes (f, wavHeader ({ 3, 2, 44100, 32 }, 0xfffffff0u).zeros (56)); } },
        { "rate 0", "rate0.wav", [] (const juce::File& f) { writeBytes (f, wavOfHalves (2000, { 1, 1, 0, 16, 1 })); } },
        { "a rate above 768 kHz", "fast.wav", [] (const juce::File& f) { writeBytes (f, wavOfHalves (2000, { 1, 1, 768001, 16 })); } },
        { "a negative rate", "negative.wav", [] (const juce::File& f) { writeBytes (f, wavOfHalves (2000, { 1, 1, 0x80000000u, 16, 1 })); } },
        { "zero channels", "none.wav", [] (const juce::File& f) { writeBytes (f, wavHeader ({ 1, 0, 44100, 16, 88200 }, 4000).zeros (4000)); } },
        { "65535 channels", "wide.wav", [] (const juce::File& f) { writeBytes (f, wavHeader ({ 1, 65535, 44100, 16, 1 }, 0xfffffff0u).zeros (400000)); } },
        { "12-bit samples", "odd.wav", [] (const juce::File& f) { writeBytes (f, wavHeader ({ 1, 2, 44100, 12 }, 30000).zeros (30000)); },
          nothingOrAtMost (10000, 0.0f) },
        { "a frame wider than the reader's buffer", "fat.wav",
          [] (const juce::File& f) { writeBytes (f, wavHeader ({ 1, 1, 48000, 65, 0x7fffffffu }, 0xfffffff0u).zeros (2000000)); } },
        { "a metadata chunk claiming 4 GiB", "smpl.wav",
          [] (const juce::File& f)
          {
              auto b = wavOfHalves (1000);
              b.tag ("smpl").le32 (0xfffffff0u).zeros (64);
              writeBytes (f, wholeRiff (b));
          },
          nothingOrAtMost (1000, 0.5f) },
        { "an AIFF with a negative frame count", "minus.aiff", [] (const juce::File& f) { writeBytes (f, aiff (0x80000000u, 2000)); },
          nothingOrAtMost (1000, 0.25f) },
        { "an AIFF of 50 bytes of sound claiming 2^32 - 1 frames", "claim.aiff", [] (const juce::File& f) { writeBytes (f, aiff (0xffffffffu, 20)); } },
        { "a FLAC header claiming 2^36 frames with no audio", "empty.flac",
          [] (const juce::File& f) { writeBytes (f, flacWithoutFrames()); },
          // Nothing decodes: either refused, or silence no longer than the file's bytes allow.
          [] (const SampleData* s)
          {
              if (s == nullptr)
                  return true;
              return (juce::int64) s->data.size() <= 42 * vuro::tolvane::SampleLimits::maxFramesPerCompressedByte
                  && std::all_of (s->data.begin(), s->data.end(), [] (float x) { return x == 0.0f; });
          } },
        { "Ogg pages of noise", "noise.ogg",
          [] (const juce::File& f)
          {
              juce::Random random (7);
              Bytes b;
              b.tag ("OggS");
              for (int i = 0; i < 5000; ++i)
                  b.s.push_back ((char) random.nextInt (256));
              writeBytes (f, b);
          } },
        // Decoders once wrote through a wild pointer when a frame carried more channels than the
        // stream header declared; a state naming such a file crashed the program at every start.
        { "FLAC frames of 8 channels in a mono stream", "wide.flac",
          [] (const juce::File& f) { writeBytes (f, flacWithChannelsUnlike (8, 1)); } },
        { "FLAC frames of 2 channels in a stream of 8", "narrow.flac",
          [] (const juce::File& f) { writeBytes (f, flacWithChannelsUnlike (2, 8)); } },
        { "an IMA ADPCM WAV (an encoding not taken)", "adpcm.wav",
          [] (const juce::File& f) { writeBytes (f, wavHeader ({ 0x11, 1, 44100, 4, 22050 }, 4000).zeros (4000)); } },
        { "a Sun/NeXT file (a format not taken)", "tone.snd",
          [] (const juce::File& f)
          {
              Bytes b;
              b.tag (".snd").be32 (24).be32 (4000).be32 (3).be32 (44100).be32 (1);
              for (int i = 0; i < 2000; ++i)
                  b.be16 (0x4000);
              writeBytes (f, b);
          } },
        { "a directory", "folder.wav", [] (const juce::File& f) { f.createDirectory(); } },
        { "a FIFO", "pipe.wav", [] (const juce::File& f) { mkfifo (f.getFullPathName().toRawUTF8(), 0600); } },
        { "a link to a device", "zero.wav",
          [] (const juce::File& f) { juce::File ("/dev/zero").createSymbolicLink (f, true); } },
        // Not refused: a recording cut short loads what it holds, however long its header says
        // the data is (at most a header's worth of trailing silence).
        { "4000 real frames claiming 4 GiB", "cut-off.wav",
          [] (const juce::File& f)
          {
              auto b = wavHeader ({ 1, 1, 44100, 16 }, 0xfffffff0u);
              for (int i = 0; i < 4000; ++i)
                  b.le16 (0x4000);
              writeBytes (f, b);
          },
          [] (const SampleData* s)
          {
              return s != nullptr && s->data.size() >= 4000 && s->data.size() <= 4000 + 22
                  && s->data[0] == 0.5f && s->data[3999] == 0.5f;
          } },
    };

    for (const auto& c : cases)
    {
        const auto file = dir / c.name;
        c.make (file);
        const auto failure = vt::test::inBoundedChild ([&] { return c.expect (loadSample (file).get()); });
        EXPECT_TRUE (failure.empty()) << c.what << ": " << failure;
    }
}

//==============================================================================
// Memory: what a decode will take is worked out from the header, bounded by what the file's
// length can hold, and checked against the room given before anything is allocated; what the
// sample then holds is what it read.

/** A FLAC file written by libFLAC through JUCE (`frames` frames of noise at 44.1 kHz), whose
    STREAMINFO is then made to claim `rate` Hz and `claimed` frames. */
Bytes flacClaiming (int frames, std::uint64_t rate, std::uint64_t claimed)
{
    juce::MemoryBlock block;
    {
        auto* stream = new juce::MemoryOutputStream (block, false);
        juce::FlacAudioFormat flac;
        std::unique_ptr<juce::AudioFormatWriter> writer (flac.createWriterFor (stream, 44100.0, 1, 16, {}, 0));
        if (writer == nullptr)
        {
            delete stream;
            return {};
        }
        juce::AudioBuffer<float> noise (1, frames);
        juce::Random random (5);
        for (int i = 0; i < frames; ++i)
            noise.setSample (0, i, random.nextFloat() - 0.5f);
        writer->writeFromAudioSampleBuffer (noise, 0, frames);
    }

    Bytes b;
    b.s.assign (static_cast<const char*> (block.getData()), block.getSize());
    // STREAMINFO's 64 bits at byte 18: 20 of rate, 3 of channels - 1, 5 of bits - 1, 36 of frames.
    std::uint64_t packed = 0;
    for (int i = 0; i < 8; ++i)
        packed = (packed << 8) | (unsigned char) b.s[(size_t) (18 + i)];
    packed = (rate << 44) | (packed & ((std::uint64_t) 0xff << 36)) | (claimed & (((std::uint64_t) 1 << 36) - 1));
    for (int i = 0; i < 8; ++i)
        b.s[(size_t) (18 + i)] = (char) ((packed >> (8 * (7 - i))) & 0xff);
    return b;
}

TEST (ReadSample, RefusesADecodeLargerThanTheRoomBeforeAllocatingIt)
{
    TempFolder dir;

    // 18 KB of constant FLAC frames whose header claims 10^9 frames at 768 kHz: the frames
    // really hold more than a minute, so the decode keeps 60 s at 768 kHz.
    const auto file = dir / "huge.flac";
    writeBytes (file, Bytes { vt::test::constantFlac (18000, 768000, 1000000000) });
    constexpr size_t frames = 60 * 768000;
    constexpr size_t needed = sizeof (SampleData) + (frames + 4096) * sizeof (float);

    // Short of room: refused, with what it needs, in a child that could not even have
    // reserved it.
    const auto refused = vt::test::inBoundedChild ([&]
    {
        const auto read = readSample (file, needed - 1);
        return read.sample == nullptr && read.wantedRoom() && read.neededBytes == needed;
    }, (size_t) 64 << 20);
    EXPECT_TRUE (refused.empty()) << refused;

    // With exactly that room: the whole minute, holding no more than it says.
    const auto read = readSample (file, needed);
    ASSERT_NE (read.sample, nullptr);
    EXPECT_FALSE (read.wantedRoom());
    EXPECT_EQ (read.sample->data.size(), frames);
    EXPECT_EQ (heldBytes (*read.sample), sizeof (SampleData) + frames * sizeof (float));
    EXPECT_EQ (read.sample->data.front(), 1000.0f / 32768.0f);
    EXPECT_EQ (read.sample->data.back(), 1000.0f / 32768.0f);

    // A file that is not a sound is no question of room.
    const auto words = dir / "words.flac";
    ASSERT_TRUE (words.replaceWithText ("not a sound"));
    EXPECT_FALSE (readSample (words, 0).wantedRoom());
}

TEST (ReadSample, AHeaderClaimingMoreThanTheFileHoldsLeavesNoUnusedRoom)
{
    TempFolder dir;

    // Some 40 KB of real frames under a header claiming 768 kHz and 10^9 frames. Each such
    // file once kept 184 MB reserved behind a sample counted at 176 KB; eighty of them, kept as
    // spares of the cache, fill far more than the 1 GiB this child may take.
    const auto file = dir / "claims.flac";
    writeBytes (file, flacClaiming (44100, 768000, 1000000000));
    ASSERT_LT (file.getSize(), 100000);

    const auto failure = vt::test::inBoundedChild ([&]
    {
        std::vector<std::shared_ptr<const SampleData>> kept;
        for (int i = 0; i < 80; ++i)
        {
            auto sample = loadSample (file);
            if (sample == nullptr || sample->data.size() != 44100
                || heldBytes (*sample) != sizeof (SampleData) + sample->data.size() * sizeof (float))
                return false;
            kept.push_back (std::move (sample));
        }
        return true;
    }, (size_t) 1 << 30, 60);
    EXPECT_TRUE (failure.empty()) << failure;
}

//==============================================================================
TEST (BuiltInSnow, IsOneTwoSecondLoopPeakingAtNineTenths)
{
    const auto snow = getBuiltInSnow();
    ASSERT_NE (snow, nullptr);
    EXPECT_EQ (snow, getBuiltInSnow());
    EXPECT_EQ (snow->name, "SNOW (BUILT IN)");
    EXPECT_EQ (snow->sampleRate, 48000.0);
    EXPECT_EQ (snow->root, 60.0f);
    ASSERT_EQ (snow->data.size(), 96000u);

    float peak = 0.0f;
    for (float x : snow->data)
    {
        ASSERT_TRUE (std::isfinite (x));
        peak = std::max (peak, std::abs (x));
    }
    EXPECT_NEAR (peak, 0.9f, 1.0e-6f);

    // Every partial starts at phase 0 and completes whole cycles over the loop, and the noise is
    // faded out at both ends: the loop starts at exactly 0, and its last sample is where the
    // sines were one sample before 0, the mirror image of the sample after it.
    const auto& x = snow->data;
    EXPECT_EQ (x.front(), 0.0f);
    EXPECT_GT (std::abs (x[1]), 0.01f);
    EXPECT_NEAR (x.back(), -x[1], 0.05f * std::abs (x[1]));
}

TEST (BuiltInSnow, HoldsFourteenPartialsOfMiddleCOnTheLoopsGrid)
{
    const auto& x = getBuiltInSnow()->data;
    const double rate = 48000.0;

    // Over the two-second loop the DFT's bins are 0.5 Hz apart, and every partial falls on one.
    // The carrier of partial j keeps 0.75 of its amplitude (its wobble moves the rest into
    // sidebands), and the amplitudes fall as 1 / j^1.3, even partials at 0.6 of that.
    const double fundamental = levelAt (x, 0, x.size(), 261.5, rate);
    EXPECT_GT (fundamental, 0.3);
    for (int j = 1; j <= 14; ++j)
    {
        const double hz = std::round (j * 261.6255653 * 2.0) / 2.0;
        EXPECT_NEAR (hz, 261.5 * j, 2.0);
        const double expected = (j % 2 == 1 ? 1.0 : 0.6) / std::pow (j, 1.3);
        EXPECT_NEAR (levelAt (x, 0, x.size(), hz, rate) / fundamental, expected, 0.03 * expected + 0.002) << j;
        // Off the grid by a quarter of a bin's spacing, a true partial's level drops sharply.
        EXPECT_LT (levelAt (x, 0, x.size(), hz + 0.25, rate), levelAt (x, 0, x.size(), hz, rate)) << j;
    }

    // Between the partials there is only the faint breath of noise.
    const double between = levelAt (x, 0, x.size(), 261.5 * 1.5 + 0.25, rate);
    EXPECT_GT (between, 0.0);
    EXPECT_LT (between, fundamental * 0.01);
}
} // namespace
