#include "engine/VoiceFilter.h"

#include "dsp/PackedSaturation.h"
#include "params/MainRows.h"

#include <cmath>

namespace vuro::torvella
{
namespace
{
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
    const auto at = [&values] (int index) { return values[(size_t) index]; };
    const float r = (float) rate;

    FilterSetup setup;

    // The cutoff is worked out in octaves, so that ENV AMOUNT, KEY, slop and SPLIT all move it
    // by musical intervals.
    const float cutoff = at (row::cutoff) >= 20.0f ? at (row::cutoff) : 20.0f;
    const float octaves = std::log2 (cutoff) + at (row::envAmount) * 7.0f * env1Level * velocityScale
                          + (float) (note - 60) / 12.0f * at (row::keyTrack) + slopCutoff * 0.08f * at (row::slop);
    const float halfSplit = at (row::split) * 0.5f;
    setup.cutoff[0] = limitCutoff (std::exp2 (octaves - halfSplit), 0.3f * r);
    setup.cutoff[1] = halfSplit == 0.0f ? setup.cutoff[0]   // no SPLIT: the same cutoff, worked out once
                                        : limitCutoff (std::exp2 (octaves + halfSplit), 0.3f * r);

    const float poles = at (row::poles);
    setup.fourPole = poles >= 1.0f && poles < 2.0f;   // the integer part is 1

    const float resonance = at (row::resonance);
    for (int ch = 0; ch < 2; ++ch)
    {
        const float f = setup.cutoff[ch];
        if (ch == 1 && f == setup.cutoff[0])
            setup.g[1] = setup.g[0];
        else
            setup.g[ch] = setup.fourPole ? 1.0f - std::exp (-twoPi * f / r)
                                         : std::tan ((f < 0.24f * r ? f : 0.24f * r) * pi / r);
    }

    const float drive = at (row::filterDrive);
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
    setup.feedbackOn = at (row::fbOn) > 0.5f && combLength >= 8;
    if (setup.feedbackOn)
    {
        float hz = 440.0f * std::exp2 ((basePitch + at (row::fbTune) - 69.0f) / 12.0f);
        hz = hz >= 16.0f ? (hz < 0.25f * r ? hz : 0.25f * r) : 16.0f;
        const float delay = (float) (rate / (double) hz);
        const float longest = (float) (combLength - 4);
        setup.combDelay = delay >= 2.0f ? (delay < longest ? delay : longest) : 2.0f;
        setup.feedbackAmount = at (row::fbAmount) * 0.97f;
        setup.dampFactor = 1.0f - 0.92f * at (row::fbDamp);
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
    if (voices >= maxVoices)
        return;

    if (voices == 0)
        fourPole = setup.fourPole;
    auto& p = pair[voices / 2];
    const int lane = 2 * (voices % 2);
    p.voice[voices % 2] = &v;
    p.channel[lane] = left;
    p.channel[lane + 1] = right;
    for (int ch = 0; ch < 2; ++ch)
    {
        p.g[lane + ch] = setup.g[ch];
        p.feedback[lane + ch] = setup.ladderFeedback[ch];
        p.drive[lane + ch] = setup.driveGain;
        p.divisor[lane + ch] = setup.svfDivisor[ch];
    }
    ++voices;
}

// The channels lie one after another; the filters want the four channels of a sample side by
// side: four samples at a time are turned around, the rest one by one.
void FilterLanes::Pair::pack (int n) noexcept
{
    alignas (16) static constexpr float silence[maxRun] {};
    const float* const in[4] { channel[0], channel[1], voice[1] != nullptr ? channel[2] : silence,
                               voice[1] != nullptr ? channel[3] : silence };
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
}

void FilterLanes::Pair::unpack (int n) const noexcept
{
    const int channels = voice[1] != nullptr ? 4 : 2;
    const int whole = n & ~3;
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

void FilterLanes::run (int n) noexcept
{
    if (voices == 0)
        return;

    n = n < maxRun ? n : maxRun;
    const int pairs = (voices + 1) / 2;
    for (int k = 0; k < pairs; ++k)
        pair[k].pack (n);

    if (fourPole)
        pairs == 2 ? runLadder<2> (n) : runLadder<1> (n);
    else
        pairs == 2 ? runStateVariable<2> (n) : runStateVariable<1> (n);

    for (int k = 0; k < pairs; ++k)
        pair[k].unpack (n);
}

namespace
{
/** A memory of four stages (or two integrators) of both channels of up to two voices, turned
    to one `Float4` per stage with a lane per channel, and back. A missing second voice works
    on zero memories of its own. */
template <int stages>
struct StageMemories
{
    static_assert (stages == 2 || stages == 4);
    float* rows[4];   // the voices' left and right memories, each `stages` floats
    float spare[2][stages] {};

    template <typename Member>
    StageMemories (Engine::Voice* const (&voice)[2], Member left, Member right) noexcept
        : rows { voice[0]->*left, voice[0]->*right, voice[1] != nullptr ? voice[1]->*left : spare[0],
                 voice[1] != nullptr ? voice[1]->*right : spare[1] }
    {
    }

    StageMemories (const StageMemories&) = delete;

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

// Both filters are the scalar steps, lane by lane: the arithmetic below is that of one channel,
// operation for operation, and `sat` on four lanes is bit for bit the scalar curve.

/** The 4 POLE ladder of one pair: four one-pole stages, each saturating its memory, with the
    resonance fed back from the last stage of the previous sample; the output is the last
    stage, unsaturated. */
struct Ladder
{
    Float4 gain, fb, dg;
    Float4 s[4], t[4];

    void step (float* sample) noexcept
    {
        using vuro::sat;
        const Float4 driven = Float4::load (sample) * dg;
        const Float4 u = driven + fb * (s[3] - Float4 (0.32f) * driven);
        s[0] = s[0] + (sat (u) - t[0]) * gain;
        t[0] = sat (s[0]);
        s[1] = s[1] + (t[0] - t[1]) * gain;
        t[1] = sat (s[1]);
        s[2] = s[2] + (t[1] - t[2]) * gain;
        t[2] = sat (s[2]);
        s[3] = s[3] + (t[2] - t[3]) * gain;
        t[3] = sat (s[3]);
        s[3].store (sample);
    }
};

/** The 2 POLE state-variable low-pass of one pair: trapezoidal integrators, the first one
    saturating softly; the output is the low-pass. */
struct StateVariable
{
    Float4 gain, dg, divisor;
    Float4 ic[2];

    void step (float* sample) noexcept
    {
        using vuro::sat;
        const Float4 two (2.0f), limit (1.6f);
        const Float4 w = sat (Float4::load (sample) * dg);
        const Float4 band = ((w - ic[1]) * gain + ic[0]) / divisor;
        const Float4 low = ic[1] + gain * band;
        ic[1] = two * low - ic[1];
        ic[0] = limit * sat ((two * band - ic[0]) / limit);
        low.store (sample);
    }
};
} // namespace

template <int pairs>
void FilterLanes::runLadder (int n) noexcept
{
    Ladder ladder[pairs];
    for (int k = 0; k < pairs; ++k)
    {
        const auto& p = pair[k];
        ladder[k].gain = Float4::load (p.g), ladder[k].fb = Float4::load (p.feedback), ladder[k].dg = Float4::load (p.drive);
        StageMemories<4> (p.voice, &Engine::Voice::ladderL, &Engine::Voice::ladderR).load (ladder[k].s);
        StageMemories<4> (p.voice, &Engine::Voice::ladderSatL, &Engine::Voice::ladderSatR).load (ladder[k].t);
    }

    // The pairs' steps are independent of each other: side by side in one loop, the processor
    // works on both chains at once.
    for (int i = 0; i < n; ++i)
        for (int k = 0; k < pairs; ++k)
            ladder[k].step (pair[k].samples[i]);

    for (int k = 0; k < pairs; ++k)
    {
        StageMemories<4> (pair[k].voice, &Engine::Voice::ladderL, &Engine::Voice::ladderR).store (ladder[k].s);
        StageMemories<4> (pair[k].voice, &Engine::Voice::ladderSatL, &Engine::Voice::ladderSatR).store (ladder[k].t);
    }
}

template <int pairs>
void FilterLanes::runStateVariable (int n) noexcept
{
    StateVariable filter[pairs];
    for (int k = 0; k < pairs; ++k)
    {
        const auto& p = pair[k];
        filter[k].gain = Float4::load (p.g), filter[k].dg = Float4::load (p.drive), filter[k].divisor = Float4::load (p.divisor);
        StageMemories<2> (p.voice, &Engine::Voice::svfL, &Engine::Voice::svfR).load (filter[k].ic);
    }

    for (int i = 0; i < n; ++i)
        for (int k = 0; k < pairs; ++k)
            filter[k].step (pair[k].samples[i]);

    for (int k = 0; k < pairs; ++k)
        StageMemories<2> (pair[k].voice, &Engine::Voice::svfL, &Engine::Voice::svfR).store (filter[k].ic);
}
} // namespace vuro::torvella
