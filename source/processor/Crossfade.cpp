#include "processor/Crossfade.h"

#include "processor/VuroTorvellaProcessor.h"

#include <algorithm>
#include <cmath>

namespace vuro::balunda
{
namespace
{
int noteIndex (int note) noexcept
{
    return std::clamp (note, 0, 127);
}
} // namespace

void startSecondEngine (const torvella::Engine& first, torvella::Engine& second, const torvella::ParamSet& values)
{
    using torvella::Engine;

    second.reset();
    second.params = &values;
    second.sustain = first.sustain;
    second.holdSeen = first.holdSeen;
    second.bend = first.bend;
    second.wheel = first.wheel;

    // The voice-mode memory is the one of the set it is about to play: the first block then
    // sees no change of VOICES or UNISON and keeps the notes replayed below. Seeded with the
    // main engine's mode instead, a shore with another VOICES would let them all go at once.
    second.lastVoiceMode = Engine::readVoiceMode (values);
    second.lastUnison = Engine::readUnison (values);

    // The notes the main engine sounds with their keys (or the pedal, or HOLD) down; a later
    // voice of a note speaks for the earlier ones.
    bool sounding[128] {};
    float velocity[128] {};
    for (const auto& v : first.voices)
    {
        if (! (v.active && v.gate))
            continue;

        const int note = noteIndex (v.note);
        sounding[note] = true;
        velocity[note] = v.velocity;
    }

    // Keys held under a MONO, LEGATO or UNISON voice first, oldest first, so that the
    // sounding key comes last and the second engine's stack is in the same order.
    const int heldCount = std::clamp (first.heldCount, 0, Engine::maxHeld);
    for (int i = 0; i < heldCount; ++i)
    {
        const int note = noteIndex (first.held[i]);
        if (! sounding[note])
            second.noteOn (note, first.keyVelocity[note]);
    }

    for (int note = 0; note < 128; ++note)
        if (sounding[note])
            second.noteOn (note, velocity[note]);

    // The keys as they really are (a sustained note's key may be up), the count of notes
    // played, and the song clock with the lanes, so that DID ADURO runs in step in both.
    std::copy (std::begin (first.keyDown), std::end (first.keyDown), std::begin (second.keyDown));
    second.noteOnCount.exchange (first.noteOnCount.load (std::memory_order_relaxed), std::memory_order_relaxed);
    second.freeClock = first.freeClock;
    second.lastBeat = first.lastBeat;
    second.clockRunning = first.clockRunning;
    second.lanes = first.lanes;
    second.lastNote = first.lastNote;

    // The smoothed controls of the effect chain start where the main engine's stand, rather
    // than where the second engine left them at its last crossing.
    std::copy (std::begin (first.tapDelay), std::end (first.tapDelay), std::begin (second.tapDelay));
    second.heatDrive = first.heatDrive;
    second.outGain = first.outGain;
}

void crossInto (juce::AudioBuffer<float>& out, const juce::AudioBuffer<float>& second, int blockStart, int blockLength,
                float from, float to) noexcept
{
    const int n = std::min (out.getNumSamples(), second.getNumSamples());
    const int channels = std::min (out.getNumChannels(), second.getNumChannels());
    if (n <= 0 || channels <= 0)
        return;

    const float length = (float) std::max (blockLength, 1);
    const float rise = (to - from) / length;

    for (int ch = 0; ch < channels; ++ch)
    {
        float* o = out.getWritePointer (ch);
        const float* s = second.getReadPointer (ch);

        for (int i = 0; i < n; ++i)
        {
            const float g = from + rise * (float) (blockStart + i);
            o[i] += g * (s[i] - o[i]);
        }
    }
}
} // namespace vuro::balunda

//==============================================================================
bool VuroTorvellaProcessor::fitsCrossfade (int numChannels, int numSamples) const noexcept
{
    return numChannels <= fadeBuffer.getNumChannels() && numSamples <= fadeBuffer.getNumSamples();
}

vuro::balunda::Fade VuroTorvellaProcessor::crossfadeGoingOn (int numChannels, int numSamples) const noexcept
{
    return { fadeSynced && fitsCrossfade (numChannels, numSamples), fadeMix };
}

bool VuroTorvellaProcessor::beginCrossfade (const vuro::balunda::Step& step, int numChannels, int numSamples)
{
    if (! step.on || ! fitsCrossfade (numChannels, numSamples))
    {
        // Stopped: the main engine plays alone, at once, and the second engine is left as it
        // is until a start resets it.
        fadeSynced = false;
        fadeMix = 0.0f;
        fadeShare = 0.0f;
        return false;
    }

    fadeShare = std::isfinite (step.share) ? std::clamp (step.share, 0.0f, 1.0f) : 0.0f;

    if (! fadeSynced)
    {
        vuro::balunda::startSecondEngine (engine, fadeEngine, fadeValues);
        fadeMix = fadeShare;
        fadeSynced = true;
    }

    return true;
}

void VuroTorvellaProcessor::crossSubBlock (juce::AudioBuffer<float>& out, int offset, int blockLength,
                                           const vuro::torvella::Transport& transport)
{
    const int n = out.getNumSamples();
    const int channels = std::min (out.getNumChannels(), fadeBuffer.getNumChannels());
    if (n <= 0 || channels <= 0 || offset + n > fadeBuffer.getNumSamples())
        return;

    juce::AudioBuffer<float> second (fadeBuffer.getArrayOfWritePointers(), channels, offset, n);

    fadeEngine.windInL = windBuffer.getReadPointer (0);
    fadeEngine.windInR = windBuffer.getReadPointer (1);
    fadeEngine.process (fadeValues, second, fadeMidi.events(), transport);

    vuro::balunda::crossInto (out, second, offset, blockLength, fadeMix, fadeShare);
}

void VuroTorvellaProcessor::endCrossfade() noexcept
{
    fadeMix = fadeShare;
}
