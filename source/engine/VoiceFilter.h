#pragma once

#include "dsp/Saturation.h"
#include "engine/Engine.h"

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

/** Runs a voice's FEEDBACK comb over `n` samples of its two filter inputs, in place. Does
    nothing when FEEDBACK is off. */
void combRun (Engine::Voice& voice, const FilterSetup& setup, float* left, float* right, int n) noexcept;

/** The filters of up to four voices, worked on together: each pair of voices shares the four
    lanes of a `Float4`, one channel per lane (a missing partner's lanes hold zeros), and two
    pairs run in the same loop, so that the processor overlaps their two chains of dependent
    steps. All voices use the first one's design, the ladder or the state-variable filter. */
class FilterLanes
{
public:
    static constexpr int maxRun = 2 * Engine::sliceLength;   // samples in one `run`
    static constexpr int maxVoices = 4;

    /** Adds a voice (at most `maxVoices`) with its settings and its two filter inputs, which
        `run` replaces by the filters' outputs. */
    void add (Engine::Voice& voice, const FilterSetup& setup, float* left, float* right) noexcept;

    /** `n` samples (at most `maxRun`) of the filters; the voices' filter memories move on. */
    void run (int n) noexcept;

private:
    using Lanes = float[4];   // one sample of a pair's four channels, 16-byte aligned

    /** A pair of voices on four lanes: voices, channels and coefficients by lane. Missing
        lanes have zero coefficients, zero input and zero memories, which stay exact zeros. */
    struct Pair
    {
        Engine::Voice* voice[2] {};
        float* channel[4] {};
        alignas (16) float g[4] {};
        alignas (16) float feedback[4] {};
        alignas (16) float drive[4] {};
        alignas (16) float divisor[4] { 1.0f, 1.0f, 1.0f, 1.0f };
        alignas (16) Lanes samples[maxRun];

        void pack (int n) noexcept;
        void unpack (int n) const noexcept;
    };

    template <int pairs>
    void runLadder (int n) noexcept;
    template <int pairs>
    void runStateVariable (int n) noexcept;

    int voices = 0;
    bool fourPole = true;
    Pair pair[2];
};
} // namespace vuro::torvella
