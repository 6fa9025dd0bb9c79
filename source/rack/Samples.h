#pragma once

#include <juce_core/juce_core.h>

#include <memory>
#include <vector>

// The mono samples that a wind's OSC plays in SAMPLE mode: files read from disk and the
// built-in loop "SNOW (BUILT IN)". A sample never changes once made; it is shared read-only
// by the processor's cache, the compiled layers and the editor.
namespace vuro::tolvane
{
struct SampleData
{
    std::vector<float> data;       // the mono samples
    double sampleRate = 48000.0;   // the rate the samples were recorded at, in Hz
    float root = 60.0f;            // the MIDI note that plays the sample at its own rate
    juce::String name;             // the file name without extension, or "SNOW (BUILT IN)"
};

/** Limits of what the loader accepts. Sample files come from outside, so every figure their
    headers claim is checked before it sizes anything. */
struct SampleLimits
{
    static constexpr int minFrames = 16;
    static constexpr double maxSeconds = 60.0;
    static constexpr double maxRate = 768000.0;
    static constexpr int maxChannels = 64;
    /** No codec we read packs more decoded frames than this into one byte of file, so a
        compressed file cannot claim more than its size times this. */
    static constexpr juce::int64 maxFramesPerCompressedByte = 8192;
    /** Frames decoded at a time, in a scratch buffer of every channel. */
    static constexpr juce::int64 framesPerRead = 4096;
    /** The most one sample can take: 60 seconds at the highest rate, and its scratch buffer. */
    static constexpr size_t maxSampleBytes = (size_t) (maxSeconds * maxRate) * sizeof (float)
                                           + (size_t) (framesPerRead * maxChannels) * sizeof (float) + sizeof (SampleData);
};

/** The memory a sample holds: its record and every float its data has room for. */
size_t heldBytes (const SampleData& sample) noexcept;

/** What reading a sample came to: the sample, or null; and when it was refused for want of
    room, how many bytes its decode needed. */
struct SampleRead
{
    std::shared_ptr<const SampleData> sample;
    size_t neededBytes = 0;   // not 0 only when refused for want of room

    bool wantedRoom() const noexcept { return neededBytes > 0; }
};

/** Reads an audio file as a mono sample: channels averaged, at most 60 seconds, scaled down
    only when its peak exceeds 1. The format is told by the file's content, whatever its name:
    WAV (BWF, WAVE_FORMAT_EXTENSIBLE and RF64 included) and AIFF (or AIFC) holding plain or
    floating-point PCM, FLAC, and Ogg holding Vorbis or Opus. No sample when the path is not
    a regular file, when the content is none of these, when its header is implausible, or when
    fewer than 16 frames can be read.

    Memory: the frames the header claims, bounded by 60 seconds and by what the file's length
    can hold, are the most the decode will keep; what they take (the record, 4 bytes a frame,
    and a scratch buffer of a few thousand frames of every channel) is checked against `roomBytes`
    before anything is allocated, and a file that needs more is refused with `neededBytes`
    said. What a decode allocates is then exactly what was checked; a file that yields fewer
    frames than it claimed is copied down to what it holds. Runs on the message thread; never
    throws. */
SampleRead readSample (const juce::File& file, size_t roomBytes);

/** readSample with room for any one sample the loader takes. */
std::shared_ptr<const SampleData> loadSample (const juce::File& file);

/** The same as loadSample, for the bytes of a file already in memory, named `name`. */
std::shared_ptr<const SampleData> decodeSample (const void* data, size_t sizeInBytes, const juce::String& name);

/** The built-in two-second loop "SNOW (BUILT IN)": the same object on every call, made on the
    first one. */
std::shared_ptr<const SampleData> getBuiltInSnow();
} // namespace vuro::tolvane
