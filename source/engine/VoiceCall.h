#pragma once

#include "engine/Engine.h"
#include "engine/VoiceEnvelope.h"
#include "engine/VoiceFilter.h"

namespace vuro::torvella
{
/** One call of a voice (`Engine::renderVoice`), taken apart so that the block road can render
    up to four voices side by side:

    1. `startVoiceCall`: the per-call steps (glide, drift, pitches, table levels, envelope and
       filter settings, gains and pan), with what all voices of the slice share from
       `shareCall`;
    2. `VoiceQuad::render`: for up to `maxRun` samples of up to four voices at once, a voice
       per lane, the oscillators, noise and SPREAD mix, the three envelopes, the FEEDBACK comb,
       the filters, the amplifier and the pan, into each voice's `VoiceOutput`;
    3. the outputs added into `mixL` and `mixR`, in voice order;
    4. `endVoiceCall`: the voice stops once its key is up and ENV 2 idle.

    Run in this order for one voice these are exactly `renderVoice`. */
struct VoiceCall
{
    static constexpr int maxRun = laneRunLength;   // samples rendered in one go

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
    // The three envelopes' factors: a kept shared part's (which stands until the engine's next
    // slice), or, for a shared part made for this call alone, the call's own copy.
    using Envelopes = EnvelopeRates[3];
    const Envelopes* keptEnvelopes = nullptr;
    Envelopes ownEnvelopes;
    const Envelopes& envelopes() const noexcept { return keptEnvelopes != nullptr ? *keptEnvelopes : ownEnvelopes; }
    FilterSetup filter;
    float outputScale = 0.0f;          // output compensation, velocity and voice gain
    const float* glide = nullptr;      // how far along, sample by sample, the filter and the output scale glide
                                       // to the above from the voice's `filterHeard`; none
    float leftFactor = 1.0f, rightFactor = 1.0f;
};

/** One voice's stereo output of one run: its samples through the amplifier and the pan, ready
    to be added into the mix. */
struct VoiceOutput
{
    alignas (16) float left[VoiceCall::maxRun];
    alignas (16) float right[VoiceCall::maxRun];
};

/** What the calls of the voices of a slice share: what depends on the parameter set and the
    rate alone, worked out once for all of them. */
struct SharedCall
{
    EnvelopeRates envelopes[3];
    float polyTrim = 1.0f;   // the POLY modes' level trim
    FilterShared filter;
    std::uint64_t generation = 0;   // a kept one's number among those the engine kept; 0: not kept
};

/** The shared part of the calls on the set `values`; the envelopes' factors come from the
    engine's memo (and renew it when their times changed). */
SharedCall shareCall (Engine& engine, const ParamSet& values) noexcept;

/** The engine's latest shared part, with the count of the values and the rate it is for. */
struct KeptSharedCall
{
    bool valid = false;
    std::uint64_t valuesCount = 0;
    double rate = 0.0;
    std::uint64_t generations = 0;   // how many were kept
    SharedCall call;
};

/** `shareCall` of the block's values worked out anew and kept, with the engine's count of the
    values and its rate. */
const SharedCall& renewSharedCall (Engine& engine, const ParamSet& values) noexcept;

/** `shareCall` of the block's values: the one kept from an earlier slice while the values
    have not changed since (the engine's `valuesCount`) at the same rate, else worked out
    anew and kept. */
inline const SharedCall& keptShareCall (Engine& engine, const ParamSet& values) noexcept
{
    // Taken once per slice: the look is inline, the working out (when the values moved) not.
    const auto& kept = *engine.keptSharedCall;
    if (kept.valid && kept.valuesCount == engine.valuesCount && kept.rate == engine.internalRate) [[likely]]
        return kept.call;
    return renewSharedCall (engine, values);
}

/** The per-call steps of `renderVoice` for `n` samples (limited to the engine's buffers):
    moves the voice's glide and drift and works out everything its samples need into `call`,
    with `shared` worked out from the same `values`. */
void startVoiceCall (VoiceCall& call, const SharedCall& shared, Engine& engine, Engine::Voice& voice,
                     const ParamSet& values, const float* pitchOffsets, float gain, float pan, int n) noexcept;

/** Up to four voices rendered side by side, one voice per lane. The voices of a quad take the
    same road through the samples: the same morph of each analog oscillator (or its silence),
    SYNC, WAVES and filter design; `road` tells which. Lanes without a voice stay silent. */
class VoiceQuad
{
public:
    /** The road a call's samples take: calls with the same road can share a quad. */
    static int road (const VoiceCall& call) noexcept;

    /** True when `a` and `b` hold what `road` reads bit for bit the same, and so take the same
        road: a look cheaper than working out both roads (false tells nothing). */
    static bool sameRoadInputs (const VoiceCall& a, const VoiceCall& b) noexcept;

    /** Adds a voice (at most four) with its call and where its output goes. */
    void add (Engine::Voice& voice, const VoiceCall& call, VoiceOutput& output) noexcept;

    int size() const noexcept { return voices; }

    /** Renders `n` samples (at most `VoiceCall::maxRun`) of every voice into its output,
        moving its phases, envelopes and memories on. */
    void render (int n) noexcept;

    /** Has `render` add the voices' samples straight into `mixL` and `mixR`, lane after lane,
        instead of into their outputs: where the quads hold neighbours in voice order and are
        rendered in voice order, the mix then adds the same samples in the same order as
        `addOutput` voice by voice would. With `fresh` the mix holds nothing yet: the samples
        are added to +0, as into a cleared mix, and `render` writes all of it. */
    void mixInto (float* mixL, float* mixR, bool fresh = false) noexcept
    {
        mix[0] = mixL, mix[1] = mixR;
        mixFresh = fresh;
    }

private:
    void oscillators (LaneRun& left, LaneRun& right, int n) noexcept;
    void waves (LaneRun& left, LaneRun& right, int n) noexcept;
    void noise (LaneRun& left, LaneRun& right, int n) noexcept;
    void output (const LaneRun& left, const LaneRun& right, const LaneRun& env2, int n) noexcept;
    void renderOne (int n) noexcept;

    // Only the first `voices` of each are ever read, each set by `add`: a slice makes a quad
    // for every four voices, and clearing the rest cost more than adding a voice.
    Engine::Voice* voice[numLanes];
    const VoiceCall* call[numLanes];
    VoiceOutput* out[numLanes];
    int voices = 0;
    float* mix[2] {};   // where `mixInto` asked the samples to go, or none
    bool mixFresh = false;
};

/** Adds `n` samples of a voice's output into `mixL` and `mixR`. */
void addOutput (const VoiceOutput& output, float* mixL, float* mixR, int n) noexcept;

/** The end of a call: once the key is up and ENV 2 idle the voice is no longer active. */
inline void endVoiceCall (Engine::Voice& voice) noexcept
{
    if (! voice.gate && voice.env2Stage == Engine::idle)
        voice.active = false;
}
} // namespace vuro::torvella
