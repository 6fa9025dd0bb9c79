#pragma once

#include "engine/AnalogOscillator.h"
#include "engine/VoiceLanes.h"

namespace vuro::torvella
{
struct VoiceCall;

/** OSC 1 and OSC 2 of up to four voices, a voice per lane, through a run of samples: each as
    its morph asks (the same morph in every lane, or silence), OSC 2 restarting at the exact
    sub-sample point of OSC 1's wrap when SYNC is on. The phases move in double precision,
    lane by lane bit for bit as a lone oscillator moves them, and every sample is the lone
    oscillator's (`analog::analogSample`) times its level. */
struct OscillatorPair
{
    // Every member is set by `takeUp` or `takeUpOne` before anything reads it: a slice makes
    // a pair for every quad, and clearing it first cost as much as taking the voices up.
    analog::Lanes osc[2];
    double phase[2][numLanes];      // in cycles; on the first step OSC 2's may be 2 or more
    bool sync;
    bool silent[2];                 // the oscillator plays nothing (`analog::isSilent`)
    analog::Morph morph[2];
    float spreadWeight[numLanes];   // OSC 2's share of the left mix and OSC 1's of the right

    /** The oscillators of `count` voices (at most four), a voice per lane, from their calls and
        their phases; the other lanes play silence at no increment. The morphs, the silences
        and SYNC are the first call's: the voices of a quad share them. */
    void takeUp (Engine::Voice* const* voices, const VoiceCall* const* calls, int count) noexcept;

    /** The oscillators of one voice in every lane, for `runOne`. */
    void takeUpOne (Engine::Voice& voice, const VoiceCall& call) noexcept;

    /** Hands the moved phases of OSC 1 and OSC 2 back to the first `count` voices. */
    void handBack (Engine::Voice* const* voices, int count) const noexcept;

    /** `n` samples (at most `laneRunLength`) of the oscillators, each times its level, mixed
        as SPREAD mixes them: OSC 1 + w · OSC 2 into `left` and w · OSC 1 + OSC 2 into `right`
        (w the lane's `spreadWeight`); the phases move on. */
    void run (LaneRun& left, LaneRun& right, int n) noexcept;

    /** The same for one voice taken up by `takeUpOne`, four samples side by side instead of
        four voices, each sample bit for bit what `run` gives the voice, into `pairs` as
        (left, right) pairs one after another. Lane 0's phases move on. */
    void runOne (float* pairs, int n) noexcept;
};
} // namespace vuro::torvella
