#pragma once

namespace vuro::torvella
{
/** The settings of one voice's two low-pass filters and its FEEDBACK comb for one call of
    `renderVoice`: everything that depends on parameter values, the note and ENV 1 is worked
    out here once, so that the per-sample steps are plain arithmetic and saturation. */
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

/** The part of the filter and comb settings that depends on the parameter values alone: the
    same for every voice of a slice, so worked out once for them all. */
struct FilterShared
{
    float cutoff = 20.0f;           // CUTOFF, at least 20 Hz
    float envDepth = 0.0f;          // ENV AMOUNT · 7 octaves
    float keyTrack = 0.0f;          // KEY
    float slop = 0.0f;              // SLOP
    float halfSplit = 0.0f;         // SPLIT / 2, octaves
    bool fourPole = true;
    float driveGain = 0.55f, outputGain = 1.0f;
    float svfDamping = 2.0f;
    float ladderDepth = 0.0f;       // −4.16 · RESONANCE, before the cutoff raises it
    bool feedbackSwitch = false;    // FEEDBACK on (the comb also needs its lines)
    float feedbackTune = 0.0f;      // FB TUNE, semitones
    float feedbackAmount = 0.0f;    // FB AMOUNT · 0.97
    float dampFactor = 1.0f;        // 1 − 0.92 · FB DAMP
};
} // namespace vuro::torvella
