#pragma once

#include "engine/Engine.h"
#include "engine/Saturation.h"

namespace vuro::torvella
{
/** The settings of one voice's two low-pass filters and its FEEDBACK comb for one call of
    `renderVoice`: everything that depends on parameter values, the note and ENV 1 is worked
    out here once, so that the per-sample steps below are plain arithmetic and saturation. */
struct FilterSetup
{
    bool fourPole = true;         // POLES 1 is the ladder; every other value the state-variable filter
    float cutoff[2] {};           // Hz, left and right, after SPLIT and the limits
    float g[2] {};                // per-channel coefficient (one-pole step, or the integrators' tan)
    float svfDivisor[2] {};       // 1 + g (g + k2), per channel
    float ladderFeedback[2] {};   // per channel: −4.16 · RESONANCE, raised by 1 / (1 − g)
    float svfDamping = 2.0f;      // k2 = 2 − 1.94 · RESONANCE
    float driveGain = 0.55f;      // into the filter
    float outputGain = 1.0f;      // out of it: keeps the level steady as DRIVE and RESONANCE rise

    bool feedbackOn = false;
    float combDelay = 2.0f;       // samples at the internal rate
    float feedbackAmount = 0.0f;  // FB AMOUNT · 0.97
    float dampFactor = 1.0f;      // 1 − 0.92 · FB DAMP
};

/** Works out a voice's filter and comb settings for one call.
    @param note         the voice's MIDI note (KEY follows it from note 60)
    @param basePitch    the voice's pitch with bend, unison detune and slop, in semitones: the
                        comb is tuned to it plus FB TUNE
    @param env1Level    ENV 1 at the start of the call
    @param velocityScale  1 − (1 − velocity) · VELOCITY
    @param rate         the internal rate in Hz
    @param combLength   length of the voice's comb lines (0 turns the comb off) */
FilterSetup makeFilterSetup (const ParamSet& values, int note, float basePitch, float env1Level, float velocityScale,
                             float slopCutoff, double rate, int combLength) noexcept;

/** One sample of the 4 POLE ladder: four one-pole stages, each saturating its memory, with
    the resonance fed back from the last stage of the previous sample. `s` holds the stage
    memories and `t` their saturated values; returns the last stage, unsaturated. */
inline float ladderStep (float x, float* s, float* t, float g, float driveGain, float feedback) noexcept
{
    const float driven = x * driveGain;
    const float u = driven + feedback * (s[3] - 0.32f * driven);
    s[0] += (sat (u) - t[0]) * g;
    t[0] = sat (s[0]);
    s[1] += (t[0] - t[1]) * g;
    t[1] = sat (s[1]);
    s[2] += (t[1] - t[2]) * g;
    t[2] = sat (s[2]);
    s[3] += (t[2] - t[3]) * g;
    t[3] = sat (s[3]);
    return s[3];
}

/** One sample of the 2 POLE state-variable low-pass (trapezoidal integrators, the first one
    saturating softly). `ic` holds the two integrator memories; returns the low-pass output. */
inline float svfStep (float x, float* ic, float g, float driveGain, float divisor) noexcept
{
    const float w = sat (x * driveGain);
    const float band = ((w - ic[1]) * g + ic[0]) / divisor;
    const float low = ic[1] + g * band;
    ic[1] = 2.0f * low - ic[1];
    ic[0] = 1.6f * sat ((2.0f * band - ic[0]) / 1.6f);
    return low;
}

/** Where the comb reads, shared by both channels for one sample. */
struct CombTap
{
    int i0 = 0, i1 = 0;
    float fraction = 0.0f;
};

inline CombTap combTap (int write, float delay, int length) noexcept
{
    float q = (float) write - delay;
    if (q < 0.0f)
        q += (float) length;
    CombTap tap;
    tap.i0 = (int) q;
    if (tap.i0 >= length)   // only a rounding of q up to the length itself can get here
        tap.i0 = length - 1;
    tap.i1 = tap.i0 + 1 == length ? 0 : tap.i0 + 1;
    tap.fraction = q - (float) tap.i0;
    return tap;
}

/** One channel of the FEEDBACK comb: the delayed line, saturated and damped, is fed back into
    the input, and the sum is written to the line and goes on to the filter. */
inline float combStep (float x, float* line, const CombTap& tap, int write, float& damping, float amount,
                       float dampFactor) noexcept
{
    const float y = (line[tap.i0] + (line[tap.i1] - line[tap.i0]) * tap.fraction) * 1.1f;
    damping += (sat (y) - damping) * dampFactor;
    x = x * 0.8f + damping * amount;
    line[write] = x;
    return x;
}

/** Runs a voice's comb and filters over one pair of filter inputs, in place. */
inline void filterVoiceSample (Engine::Voice& voice, const FilterSetup& setup, float& left, float& right) noexcept
{
    if (setup.feedbackOn)
    {
        const int length = (int) voice.combL.size();
        const auto tap = combTap (voice.combWrite, setup.combDelay, length);
        left = combStep (left, voice.combL.data(), tap, voice.combWrite, voice.combDampL, setup.feedbackAmount,
                         setup.dampFactor);
        right = combStep (right, voice.combR.data(), tap, voice.combWrite, voice.combDampR, setup.feedbackAmount,
                          setup.dampFactor);
        voice.combWrite = voice.combWrite + 1 == length ? 0 : voice.combWrite + 1;
    }

    if (setup.fourPole)
    {
        left = ladderStep (left, voice.ladderL, voice.ladderSatL, setup.g[0], setup.driveGain, setup.ladderFeedback[0]);
        right = ladderStep (right, voice.ladderR, voice.ladderSatR, setup.g[1], setup.driveGain, setup.ladderFeedback[1]);
    }
    else
    {
        left = svfStep (left, voice.svfL, setup.g[0], setup.driveGain, setup.svfDivisor[0]);
        right = svfStep (right, voice.svfR, setup.g[1], setup.driveGain, setup.svfDivisor[1]);
    }
}
} // namespace vuro::torvella
