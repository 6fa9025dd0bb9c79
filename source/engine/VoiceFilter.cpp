#include "engine/VoiceFilter.h"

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
    setup.cutoff[1] = limitCutoff (std::exp2 (octaves + halfSplit), 0.3f * r);

    const float poles = row (rowPoles);
    setup.fourPole = poles >= 1.0f && poles < 2.0f;   // the integer part is 1

    const float resonance = row (rowResonance);
    for (int ch = 0; ch < 2; ++ch)
    {
        const float f = setup.cutoff[ch];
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
} // namespace vuro::torvella
