#pragma once

#include "ProcessorFixture.h"
#include "params/MainRows.h"
#include "support/Signal.h"
#include "support/Wav.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <cmath>
#include <functional>
#include <vector>

// The processor played the way a host plays it: prepared, then called block after block with
// MIDI placed in time, a play head when the test wants a song, and parameter moves between
// blocks.
namespace vt::test::processor
{
namespace row = vuro::torvella::row;

/** A play head that says what the test tells it. */
struct TestPlayHead : juce::AudioPlayHead
{
    juce::Optional<PositionInfo> getPosition() const override
    {
        if (! hasPosition)
            return {};

        PositionInfo info;
        info.setBpm (bpm);
        info.setPpqPosition (ppq);
        info.setIsPlaying (playing);
        if (numerator > 0)
            info.setTimeSignature (TimeSignature { numerator, 4 });
        return info;
    }

    bool hasPosition = true;
    bool playing = true;
    double bpm = 120.0;
    double ppq = 0.0;
    int numerator = 4;
};

/** A MIDI message at an absolute sample position of a rendering. */
struct Timed
{
    int at = 0;
    juce::MidiMessage message;
};

class BlockRoadFixture : public ProcessorFixture
{
protected:
    /** Sets main row `row` to the plain `value` through its parameter, as the editor would. */
    void set (int row, float value)
    {
        auto* parameter = processor->params[(size_t) row];
        parameter->setValueNotifyingHost (parameter->convertTo0to1 (value));
    }

    /** The knobs' plain values. */
    VuroTorvellaProcessor::Values knobs() const { return processor->currentValues(); }

    /** Turns the winds in `winds` on (and every other wind off). */
    void windsOn (std::initializer_list<int> winds)
    {
        for (int w = 0; w < 4; ++w)
            set (row::wind (w, 0), 0.0f);
        for (const int w : winds)
            set (row::wind (w, 0), 1.0f);
    }

    /** One block of `numSamples` samples with these events (positions inside the block). */
    void block (int numSamples, std::initializer_list<Timed> events = {}, int channels = 2)
    {
        juce::AudioBuffer<float> buffer (channels, std::max (numSamples, 0));
        juce::MidiBuffer midi;
        for (const auto& e : events)
            midi.addEvent (e.message, e.at);
        processor->processBlock (buffer, midi);
        last = buffer;
    }

    /** `total` samples in host blocks of `blockSize`, the events placed into the block that
        holds them. `beforeBlock` runs before each block with the block's first sample; a
        play head, when set, reports the song position of that sample at its tempo. Returns
        the whole output. */
    juce::AudioBuffer<float> render (int total, int blockSize, const std::vector<Timed>& events,
                                     const std::function<void (int)>& beforeBlock = {}, int channels = 2)
    {
        juce::AudioBuffer<float> out (channels, total);
        juce::AudioBuffer<float> buffer (channels, blockSize);
        juce::MidiBuffer midi;
        midi.ensureSize (8192);

        const double rate = processor->sampleRate;
        for (int start = 0; start < total; start += blockSize)
        {
            const int n = std::min (blockSize, total - start);
            if (beforeBlock)
                beforeBlock (start);
            if (playHead != nullptr)
                playHead->ppq = playHead->bpm / 60.0 * (double) start / rate;

            midi.clear();
            for (const auto& e : events)
                if (e.at >= start && e.at < start + n)
                    midi.addEvent (e.message, e.at - start);

            buffer.setSize (channels, n, false, false, true);
            processor->processBlock (buffer, midi);

            for (int ch = 0; ch < channels; ++ch)
                out.copyFrom (ch, start, buffer, ch, 0, n);
        }
        vt::test::listen (out, rate);
        return out;
    }

    /** Gives the processor a play head that the test steers. */
    TestPlayHead& usePlayHead()
    {
        playHead = std::make_unique<TestPlayHead>();
        processor->setPlayHead (playHead.get());
        return *playHead;
    }

    ~BlockRoadFixture() override
    {
        if (processor != nullptr)
            processor->setPlayHead (nullptr);
    }

    /** Sounding voices of wind `wind` on `note`. */
    int windVoicesOn (int wind, int note) const
    {
        int count = 0;
        for (const auto& v : processor->layers.voices)
            count += v.active && v.gate && v.layer == wind && v.note == note ? 1 : 0;
        return count;
    }

    /** Voices of THE TORVELLA sounding `note` with their key down. */
    int torvellaVoicesOn (int note) const
    {
        int count = 0;
        for (const auto& v : processor->engine.voices)
            count += v.active && v.gate && v.note == note ? 1 : 0;
        return count;
    }

    std::unique_ptr<TestPlayHead> playHead;
    juce::AudioBuffer<float> last;
};

inline double energy (const juce::AudioBuffer<float>& buffer, int start, int end)
{
    double sum = 0.0;
    for (int ch = 0; ch < buffer.getNumChannels(); ++ch)
        for (int i = std::max (start, 0); i < std::min (end, buffer.getNumSamples()); ++i)
            sum += (double) buffer.getSample (ch, i) * buffer.getSample (ch, i);
    return sum;
}

/** True when every sample of every channel is finite and none is subnormal. */
inline bool cleanSamples (const juce::AudioBuffer<float>& buffer)
{
    for (int ch = 0; ch < buffer.getNumChannels(); ++ch)
        if (vt::test::hasBadSamples (buffer.getReadPointer (ch), (size_t) buffer.getNumSamples()))
            return false;
    return true;
}
} // namespace vt::test::processor
