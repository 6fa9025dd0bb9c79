#include "engine/VoiceFilter.h"

#include "engine/PackedSaturation.h"

#include <cmath>

namespace vuro::torvella
{
namespace
{
constexpr int rowSlop = 300;
constexpr int rowCutoff = 314;
constexpr int rowResonance = 315;
constexpr int rowPoles = 316;
constexpr int rowDrive = 317;
constexpr int rowEnvAmount = 318;
constexpr int rowKeyTrack = 319;
constexpr int rowSplit = 320;
constexpr int rowFeedbackOn = 323;
constexpr int rowFeedbackTune = 324;
constexpr int rowFeedbackAmount = 325;
constexpr int rowFeedbackDamp = 326;

constexpr float twoPi = 6.283185307179586f;
constexpr float pi = 3.14159265358979f;

/** 20 Hz .. `top`; NaN counts as below. */
float limitCutoff (float hz, float top) noexcept
{
    return hz >= 20.0f ? (hz < top ? hz : top) : 20.0f;
}
} // namespace

FilterSetup makeFilterSetup (const ParamSet& values, int note, float basePitch, float env1Level, float velocityScale,
                             float slopCutoff, double rate, int combLength) noexcept
{
    const auto row = [&values] (int index) { return values[(size_t) index]; };
    const float r = (float) rate;

    FilterSetup setup;

    // The cutoff is worked out in octaves, so that ENV AMOUNT, KEY, slop and SPLIT all move it
    // by musical intervals.
    const float cutoff = row (rowCutoff) >= 20.0f ? row (rowCutoff) : 20.0f;
    const float octaves = std::log2 (cutoff) + row (rowEnvAmount) * 7.0f * env1Level * velocityScale
                          + (float) (note - 60) / 12.0f * row (rowKeyTrack) + slopCutoff * 0.08f * row (rowSlop);
    const float halfSplit = row (rowSplit) * 0.5f;
    setup.cutoff[0] = limitCutoff (std::exp2 (octaves - halfSplit), 0.3f * r);
    setup.cutoff[1] = halfSplit == 0.0f ? setup.cutoff[0]   // no SPLIT: the same cutoff, worked out once
                                        : limitCutoff (std::exp2 (octaves + halfSplit), 0.3f * r);

    const float poles = row (rowPoles);
    setup.fourPole = poles >= 1.0f && poles < 2.0f;   // the integer part is 1

    const float resonance = row (rowResonance);
    for (int ch = 0; ch < 2; ++ch)
    {
        const float f = setup.cutoff[ch];
        if (ch == 1 && f == setup.cutoff[0])
            setup.g[1] = setup.g[0];
        else
            setup.g[ch] = setup.fourPole ? 1.0f - std::exp (-twoPi * f / r)
                                         : std::tan ((f < 0.24f * r ? f : 0.24f * r) * pi / r);
    }

    const float drive = row (rowDrive);
    const float driveSquared = 1.0f + 5.0f * drive * drive;
    const float resonanceGain = setup.fourPole ? 1.0f + 0.9f * resonance : 1.0f;
    setup.driveGain = driveSquared * 0.55f;
    setup.outputGain = resonanceGain / (0.45f * std::sqrt (driveSquared) + 0.55f);

    // The ladder's resonance: a loop gain of 4.16 against the four stages' 1/4 at the cutoff
    // rings by itself at full RESONANCE. The sampled loop loses gain as the cutoff rises (the
    // feedback comes a sample late and each digital stage lags less than an analog one, so
    // the ring moves up to where the stages pass less): 1 / (1 − g) = e^(2π f / R) gives that
    // back, so that full RESONANCE still sings up to a cutoff of about R / 16, and changes
    // next to nothing at low cutoffs.
    setup.svfDamping = 2.0f - 1.94f * resonance;
    for (int ch = 0; ch < 2; ++ch)
    {
        setup.ladderFeedback[ch] = resonance * 1.04f * -4.0f / (1.0f - setup.g[ch]);
        setup.svfDivisor[ch] = 1.0f + setup.g[ch] * (setup.g[ch] + setup.svfDamping);
    }

    // The comb rings at the note (bend, detune and slop included) moved by FB TUNE; its delay
    // stays inside the line, whose length holds a fifteenth of a second.
    setup.feedbackOn = row (rowFeedbackOn) > 0.5f && combLength >= 8;
    if (setup.feedbackOn)
    {
        float hz = 440.0f * std::exp2 ((basePitch + row (rowFeedbackTune) - 69.0f) / 12.0f);
        hz = hz >= 16.0f ? (hz < 0.25f * r ? hz : 0.25f * r) : 16.0f;
        const float delay = (float) (rate / (double) hz);
        const float longest = (float) (combLength - 4);
        setup.combDelay = delay >= 2.0f ? (delay < longest ? delay : longest) : 2.0f;
        setup.feedbackAmount = row (rowFeedbackAmount) * 0.97f;
        setup.dampFactor = 1.0f - 0.92f * row (rowFeedbackDamp);
    }

    return setup;
}

void combRun (Engine::Voice& voice, const FilterSetup& setup, float* left, float* right, int n) noexcept
{
    if (! setup.feedbackOn)
        return;

    const int length = (int) voice.combL.size();
    float* const lineL = voice.combL.data();
    float* const lineR = voice.combR.data();
    float dampL = voice.combDampL, dampR = voice.combDampR;
    int write = voice.combWrite;

    for (int i = 0; i < n; ++i)
    {
        const auto tap = combTap (write, setup.combDelay, length);
        left[i] = combStep (left[i], lineL, tap, write, dampL, setup.feedbackAmount, setup.dampFactor);
        right[i] = combStep (right[i], lineR, tap, write, dampR, setup.feedbackAmount, setup.dampFactor);
        write = write + 1 == length ? 0 : write + 1;
    }

    voice.combDampL = dampL;
    voice.combDampR = dampR;
    voice.combWrite = write;
}

void FilterLanes::add (Engine::Voice& v, const FilterSetup& setup, float* left, float* right) noexcept
{
    if (voices >= 2)
        return;

    const int lane = 2 * voices;
    if (voices == 0)
        fourPole = setup.fourPole;
    voice[voices++] = &v;
    channel[lane] = left;
    channel[lane + 1] = right;
    for (int ch = 0; ch < 2; ++ch)
    {
        g[lane + ch] = setup.g[ch];
        feedback[lane + ch] = setup.ladderFeedback[ch];
        drive[lane + ch] = setup.driveGain;
        divisor[lane + ch] = setup.svfDivisor[ch];
    }
}

void FilterLanes::run (int n) noexcept
{
    if (voices == 0)
        return;

    n = n < maxRun ? n : maxRun;
    alignas (16) static constexpr float silence[maxRun] {};
    const float* const in[4] { channel[0], channel[1], voices > 1 ? channel[2] : silence,
                               voices > 1 ? channel[3] : silence };

    // The channels lie one after another; the filters want the four channels of a sample side
    // by side: four samples at a time are turned around, the rest one by one.
    alignas (16) Lanes samples[maxRun];
    const int whole = n & ~3;
    for (int i = 0; i < whole; i += 4)
    {
        Float4 a = Float4::loadUnaligned (in[0] + i), b = Float4::loadUnaligned (in[1] + i),
               c = Float4::loadUnaligned (in[2] + i), d = Float4::loadUnaligned (in[3] + i);
        transpose (a, b, c, d);
        a.store (samples[i]), b.store (samples[i + 1]), c.store (samples[i + 2]), d.store (samples[i + 3]);
    }
    for (int i = whole; i < n; ++i)
        Float4 (in[0][i], in[1][i], in[2][i], in[3][i]).store (samples[i]);

    if (fourPole)
        runLadder (samples, n);
    else
        runStateVariable (samples, n);

    const int channels = 2 * voices;
    for (int i = 0; i < whole; i += 4)
    {
        Float4 a = Float4::load (samples[i]), b = Float4::load (samples[i + 1]), c = Float4::load (samples[i + 2]),
               d = Float4::load (samples[i + 3]);
        transpose (a, b, c, d);
        a.storeUnaligned (channel[0] + i), b.storeUnaligned (channel[1] + i);
        if (channels == 4)
            c.storeUnaligned (channel[2] + i), d.storeUnaligned (channel[3] + i);
    }
    for (int i = whole; i < n; ++i)
        for (int ch = 0; ch < channels; ++ch)
            channel[ch][i] = samples[i][ch];
}

namespace
{
/** A memory of four stages (or two integrators) of both channels of up to two voices, turned
    to one `Float4` per stage with a lane per channel, and back. */
template <int stages>
struct StageMemories
{
    static_assert (stages == 2 || stages == 4);
    float* rows[4];   // the voices' left and right memories, each `stages` floats

    StageMemories (float* a, float* b, float* c, float* d) noexcept : rows { a, b, c, d } {}

    void load (Float4 (&m)[stages]) const noexcept
    {
        if constexpr (stages == 4)
        {
            m[0] = Float4::loadUnaligned (rows[0]), m[1] = Float4::loadUnaligned (rows[1]);
            m[2] = Float4::loadUnaligned (rows[2]), m[3] = Float4::loadUnaligned (rows[3]);
            transpose (m[0], m[1], m[2], m[3]);
        }
        else
        {
            m[0] = Float4 (rows[0][0], rows[1][0], rows[2][0], rows[3][0]);
            m[1] = Float4 (rows[0][1], rows[1][1], rows[2][1], rows[3][1]);
        }
    }

    void store (const Float4 (&m)[stages]) const noexcept
    {
        if constexpr (stages == 4)
        {
            Float4 a = m[0], b = m[1], c = m[2], d = m[3];
            transpose (a, b, c, d);
            a.storeUnaligned (rows[0]), b.storeUnaligned (rows[1]), c.storeUnaligned (rows[2]), d.storeUnaligned (rows[3]);
        }
        else
        {
            alignas (16) float lanes[stages][4];
            for (int k = 0; k < stages; ++k)
                m[k].store (lanes[k]);
            for (int r = 0; r < 4; ++r)
                for (int k = 0; k < stages; ++k)
                    rows[r][k] = lanes[k][r];
        }
    }
};
} // namespace

// Both filters are the scalar steps, lane by lane: the arithmetic below is that of one channel,
// operation for operation, and `sat` on four lanes is bit for bit the scalar curve.

void FilterLanes::runLadder (Lanes* samples, int n) noexcept
{
    using vuro::sat;
    const Float4 gain = Float4::load (g), fb = Float4::load (feedback), dg = Float4::load (drive);
    const Float4 inputShare (0.32f);

    // A missing second voice works on zero memories of its own.
    float spare[4][4] {};
    auto& a = *voice[0];
    auto* b = voices > 1 ? voice[1] : nullptr;
    const StageMemories<4> stageMemories (a.ladderL, a.ladderR, b != nullptr ? b->ladderL : spare[0],
                                          b != nullptr ? b->ladderR : spare[1]);
    const StageMemories<4> saturatedMemories (a.ladderSatL, a.ladderSatR, b != nullptr ? b->ladderSatL : spare[2],
                                              b != nullptr ? b->ladderSatR : spare[3]);
    Float4 stage[4], saturated[4];
    stageMemories.load (stage);
    saturatedMemories.load (saturated);
    Float4 s0 = stage[0], s1 = stage[1], s2 = stage[2], s3 = stage[3];
    Float4 t0 = saturated[0], t1 = saturated[1], t2 = saturated[2], t3 = saturated[3];

    for (int i = 0; i < n; ++i)
    {
        // Four one-pole stages, each saturating its memory, with the resonance fed back from
        // the last stage of the previous sample; the output is the last stage, unsaturated.
        const Float4 driven = Float4::load (samples[i]) * dg;
        const Float4 u = driven + fb * (s3 - inputShare * driven);
        s0 = s0 + (sat (u) - t0) * gain;
        t0 = sat (s0);
        s1 = s1 + (t0 - t1) * gain;
        t1 = sat (s1);
        s2 = s2 + (t1 - t2) * gain;
        t2 = sat (s2);
        s3 = s3 + (t2 - t3) * gain;
        t3 = sat (s3);
        s3.store (samples[i]);
    }

    stageMemories.store ({ s0, s1, s2, s3 });
    saturatedMemories.store ({ t0, t1, t2, t3 });
}

void FilterLanes::runStateVariable (Lanes* samples, int n) noexcept
{
    using vuro::sat;
    const Float4 gain = Float4::load (g), dg = Float4::load (drive), d = Float4::load (divisor);
    const Float4 two (2.0f), limit (1.6f);

    float spare[2][2] {};
    auto& a = *voice[0];
    auto* b = voices > 1 ? voice[1] : nullptr;
    const StageMemories<2> memories (a.svfL, a.svfR, b != nullptr ? b->svfL : spare[0], b != nullptr ? b->svfR : spare[1]);
    Float4 integrators[2];
    memories.load (integrators);
    Float4 ic1 = integrators[0], ic2 = integrators[1];

    for (int i = 0; i < n; ++i)
    {
        // Trapezoidal integrators, the first one saturating softly; the output is the low-pass.
        const Float4 w = sat (Float4::load (samples[i]) * dg);
        const Float4 band = ((w - ic2) * gain + ic1) / d;
        const Float4 low = ic2 + gain * band;
        ic2 = two * low - ic2;
        ic1 = limit * sat ((two * band - ic1) / limit);
        low.store (samples[i]);
    }

    memories.store ({ ic1, ic2 });
}
} // namespace vuro::torvella
