#pragma once

#include "dsp/Saturation.h"
#include "engine/Engine.h"
#include "engine/FilterSetup.h"
#include "engine/VoiceLanes.h"

namespace vuro::torvella
{
/** The shared part of the filter and comb settings of a parameter set. */
FilterShared shareFilter (const ParamSet& values) noexcept;

/** Works out a voice's filter and comb settings for one call into `setup` (every member set),
    from the shared part and the voice's own inputs (as `makeFilterSetup` takes them). */
void setUpFilter (FilterSetup& setup, const FilterShared& shared, int note, float basePitch, float env1Level,
                  float velocityScale, float slopCutoff, double rate, int combLength,
                  Engine::Voice::FilterMemo* memo = nullptr) noexcept;

/** Works out a voice's filter and comb settings for one call.
    @param note         the voice's MIDI note (KEY follows it from note 60)
    @param basePitch    the voice's pitch with bend, unison detune and slop, in semitones: the
                        comb is tuned to it plus FB TUNE
    @param env1Level    ENV 1 at the start of the call
    @param velocityScale  1 − (1 − velocity) · VELOCITY
    @param rate         the internal rate in Hz
    @param combLength   length of the voice's comb lines (0 turns the comb off)
    @param memo         the voice's memo of the cutoffs and coefficients, or none */
FilterSetup makeFilterSetup (const ParamSet& values, int note, float basePitch, float env1Level, float velocityScale,
                             float slopCutoff, double rate, int combLength,
                             Engine::Voice::FilterMemo* memo = nullptr) noexcept;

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

/** Runs a voice's FEEDBACK comb over `n` samples of its two filter inputs (each sample
    `stride` floats after the one before), in place. Does nothing when FEEDBACK is off. */
void combRun (Engine::Voice& voice, const FilterSetup& setup, float* left, float* right, int n, int stride = 1) noexcept;

/** `combRun` of up to four voices whose two filter inputs lie in `left` and `right`, a voice
    per lane: where every voice's FEEDBACK is on, the voices side by side, each bit for bit as
    alone. */
void combLanes (Engine::Voice* const (&voice)[numLanes], const FilterSetup* const (&setup)[numLanes], int voices,
                LaneRun& left, LaneRun& right, int n) noexcept;

/** The filters of up to four voices, one voice per lane: the left channels of the four and
    their right channels are worked side by side, in one AVX register where the processor has
    it, else as two `Float4` chains of filter steps in the same loop, so that the processor
    overlaps the two chains of dependent steps. Lanes without a
    voice have zero coefficients, zero input and zero memories, which stay exact zeros. All
    voices use the first one's design, the ladder or the state-variable filter. */
class QuadFilter
{
public:
    /** Adds a voice (at most four) with its settings in the next lane; with `from`, its
        coefficients glide over the run from where they stood there to `setup`'s, `along` (one
        weight 0..1 per sample, the same for every voice of the quad) of the way. */
    void add (Engine::Voice& voice, const FilterSetup& setup, const Engine::Voice::FilterHeard* from = nullptr,
              const float* along = nullptr) noexcept;

    /** `n` samples (at most `laneRunLength`) of the filters on the voices' two filter inputs,
        in place; the voices' filter memories move on. */
    void run (LaneRun& left, LaneRun& right, int n) noexcept;

    /** The same for a quad of one voice, whose two filter inputs lie in `pairs` as (left,
        right) pairs, one sample after another. */
    void runOne (float* pairs, int n) noexcept;

    int size() const noexcept { return voices; }

    /** True when a voice's coefficients glide. */
    bool glides() const noexcept { return settings.gliding != 0; }

    /** The coefficients of the four lanes, by channel (left, right) and lane. Only those of
        the quad's design are written: the ladder's `feedback`, or the state-variable filter's
        `divisor` and `damping`; the other design's are never read. */
    struct Settings
    {
        alignas (16) float g[2][numLanes] {};
        alignas (16) float feedback[2][numLanes] {};
        alignas (16) float drive[2][numLanes] {};
        alignas (16) float divisor[2][numLanes] { { 1.0f, 1.0f, 1.0f, 1.0f }, { 1.0f, 1.0f, 1.0f, 1.0f } };

        // A glide, in the lanes of `gliding` (a bit per lane): how far along their way the
        // coefficients are at each sample, where they start, and the state-variable filter's
        // damping at both ends, from which its divisor is worked out sample by sample. Set only
        // while a lane glides.
        int gliding = 0;
        const float* along = nullptr;
        alignas (16) float startG[2][numLanes], startFeedback[2][numLanes], startDrive[2][numLanes];
        alignas (16) float damping[2][numLanes], startDamping[2][numLanes];
    };

private:
    /** Lanes that do not glide start where they end. */
    void startGlides() noexcept;

    Engine::Voice* voice[numLanes] {};
    int voices = 0;
    bool fourPole = true;
    Settings settings;
};

// Inline: a slice adds each sounding voice, and the call would cost a good share of the work.
inline void QuadFilter::add (Engine::Voice& v, const FilterSetup& setup, const Engine::Voice::FilterHeard* from,
                             const float* along) noexcept
{
    if (voices >= numLanes)
        return;

    if (voices == 0)
        fourPole = setup.fourPole;
    const int lane = voices++;
    voice[lane] = &v;

    // Every voice of the quad runs the first one's design, so only that design's settings are
    // ever read: the ladder's feedback, or the state-variable filter's divisor and damping.
    for (int ch = 0; ch < 2; ++ch)
    {
        settings.g[ch][lane] = setup.g[ch];
        settings.drive[ch][lane] = setup.driveGain;
        if (fourPole)
            settings.feedback[ch][lane] = setup.ladderFeedback[ch];
        else
        {
            settings.divisor[ch][lane] = setup.svfDivisor[ch];
            settings.damping[ch][lane] = setup.svfDamping;
        }
    }

    if (from != nullptr && along != nullptr)
    {
        settings.gliding |= 1 << lane;
        settings.along = along;
        for (int ch = 0; ch < 2; ++ch)
        {
            settings.startG[ch][lane] = from->g[ch];
            settings.startDrive[ch][lane] = from->drive;
            if (fourPole)
                settings.startFeedback[ch][lane] = from->feedback[ch];
            else
                settings.startDamping[ch][lane] = from->damping;
        }
    }
}

/** The filters of up to four voices whose two filter inputs each lie one after another: they
    are turned into lane runs, filtered by a `QuadFilter` and turned back. */
class FilterLanes
{
public:
    static constexpr int maxRun = laneRunLength;   // samples in one `run`
    static constexpr int maxVoices = numLanes;

    /** Adds a voice (at most `maxVoices`) with its settings and its two filter inputs, which
        `run` replaces by the filters' outputs. */
    void add (Engine::Voice& voice, const FilterSetup& setup, float* left, float* right) noexcept;

    /** `n` samples (at most `maxRun`) of the filters; the voices' filter memories move on. */
    void run (int n) noexcept;

private:
    QuadFilter filters;
    float* channel[2][numLanes] {};
};
} // namespace vuro::torvella
