#pragma once

#include "engine/Engine.h"
#include "engine/VoiceEnvelope.h"
#include "engine/VoiceFilter.h"

namespace vuro::torvella
{
/** One call of a voice (`Engine::renderVoice`), taken apart so that the block road can run the
    filters of several voices side by side:

    1. `startVoiceCall`: the per-call steps (glide, drift, pitches, table levels, envelope and
       filter settings, gains and pan);
    2. `renderSources`: for up to `maxRun` samples, the oscillators, noise and SPREAD mix, the
       three envelopes and the FEEDBACK comb, leaving the two filter inputs and ENV 2's levels
       in the voice's `VoiceSamples`;
    3. the filters (`FilterLanes`), on up to four voices at once, in place;
    4. `addVoiceOutput`: the amplifier and the pan, added into `mixL` and `mixR`;
    5. `endVoiceCall`: the voice stops once its key is up and ENV 2 idle.

    Run in this order for one voice these are exactly `renderVoice`. */
struct VoiceCall
{
    static constexpr int maxRun = FilterLanes::maxRun;   // samples rendered in one go: one run of the filters

    /** One WAVE oscillator for a call: the two neighbouring frames it reads and how far
        between them it sits. */
    struct WaveSource
    {
        const float* frameA = nullptr;
        const float* frameB = nullptr;
        float frameFraction = 0.0f;
    };

    int count = 0;                     // samples this call renders
    double increment[4] {};            // OSC 1, OSC 2, WAVE 3, WAVE 4, cycles per sample
    float wave[2] {}, pulseWidth[2] {}, level[4] {};
    bool sync = false;
    bool wavesOn = false;
    WaveSource tables[2];              // WAVE 3, WAVE 4
    float ring = 0.0f;
    float noise = 0.0f;
    float spreadWeight = 1.0f;
    EnvelopeRates envelopes[3];
    FilterSetup filter;
    float outputScale = 0.0f;          // output compensation, velocity and voice gain
    float leftFactor = 1.0f, rightFactor = 1.0f;
};

/** One voice's samples in one run: the filter inputs (then outputs) and ENV 2 after each step. */
struct VoiceSamples
{
    alignas (16) float left[VoiceCall::maxRun];
    alignas (16) float right[VoiceCall::maxRun];
    alignas (16) float envelope[VoiceCall::maxRun];
};

/** The per-call steps of `renderVoice` for `n` samples (limited to the engine's buffers):
    moves the voice's glide and drift and works out everything its samples need into `call`. */
void startVoiceCall (VoiceCall& call, Engine& engine, Engine::Voice& voice, const ParamSet& values,
                     const float* pitchOffsets, float gain, float pan, int n) noexcept;

/** The sources, envelopes and comb of `n` (at most `VoiceCall::maxRun`) samples into
    `samples`. */
void renderSources (Engine::Voice& voice, const VoiceCall& call, VoiceSamples& samples, int n) noexcept;

/** Adds `n` filtered samples through the amplifier and the pan into `mixL` and `mixR`. */
void addVoiceOutput (const VoiceCall& call, const VoiceSamples& samples, float* mixL, float* mixR, int n) noexcept;

/** The end of a call: once the key is up and ENV 2 idle the voice is no longer active. */
inline void endVoiceCall (Engine::Voice& voice) noexcept
{
    if (! voice.gate && voice.env2Stage == Engine::idle)
        voice.active = false;
}
} // namespace vuro::torvella
