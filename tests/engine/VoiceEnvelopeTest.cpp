#include "VoiceRig.h"

#include "support/Allocations.h"
#include "support/Signal.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

using namespace vt::test;
using vuro::torvella::Engine;

namespace
{
constexpr int period = 32;   // samples of the 1500 Hz test tone at 48 kHz

/** A triangle at exactly 1500 Hz through the open filter: its level over each of its periods
    follows the amplifier envelope without ripple. */
void steadyTone (VoiceRig& rig)
{
    rig.values[rows::osc1Wave] = 1.0f;
    rig.values[rows::osc1Pitch] = 21.0f;
    rig.values[rows::osc1Fine] = (float) (12.0 * std::log2 (1500.0 / 440.0) - 21.0);
}

/** The level of each period of x. */
std::vector<double> levels (const std::vector<float>& x)
{
    std::vector<double> out;
    for (size_t i = 0; i + period <= x.size(); i += period)
        out.push_back (rms (x.data() + i, period));
    return out;
}

/** Level at time t (seconds), relative to `full`. */
double levelAt (const std::vector<double>& l, double t, double full)
{
    const auto m = (size_t) std::floor (t * 48000.0 / period);
    return l[std::min (m, l.size() - 1)] / full;
}

/** The steady level of the tone with ENV 2 held at 1. */
double fullLevel()
{
    VoiceRig rig;
    steadyTone (rig);
    rig.noteOn (69);
    const auto l = levels (rig.render (0.1).mono());
    return l.back();
}
} // namespace

TEST (VoiceEnvelope, AttackRisesFromZeroToFullInTheSetTime)
{
    // The attack aims at 1.6 with a time constant of A / 0.98 and stops at 1: half way through
    // it stands at 1.6 (1 − e^−0.49) = 0.62.
    const double full = fullLevel();
    for (float attackMs : { 20.0f, 50.0f, 400.0f })
    {
        VoiceRig rig;
        steadyTone (rig);
        rig.values[rows::env2Attack] = attackMs;
        rig.noteOn (69);
        const auto l = levels (rig.render (attackMs * 0.001 + 0.05).mono());
        const double a = attackMs * 0.001;

        // Periods are 2/3 ms long: compare at their middles.
        const double half = a / 2.0;
        const double mid = (std::floor (half * 48000.0 / period) + 0.5) * period / 48000.0;
        EXPECT_NEAR (levelAt (l, half, full), 1.6 * (1.0 - std::exp (-mid * 0.98 / a)), 0.02) << attackMs << " ms";

        size_t reached = 0;
        while (reached < l.size() && l[reached] < 0.999 * full)
            ++reached;
        EXPECT_NEAR ((double) (reached * period) / 48000.0, a, 0.0015) << attackMs << " ms";
        EXPECT_LT (*std::max_element (l.begin(), l.end()), 1.001 * full) << "the attack never overshoots";
    }
}

TEST (VoiceEnvelope, DecayAndReleaseComeWithinESixOfTheirGoalInTheSetTime)
{
    const double full = fullLevel();
    for (float ms : { 120.0f, 600.0f })
    {
        VoiceRig rig;
        steadyTone (rig);
        rig.values[rows::env2Decay] = ms;
        rig.values[rows::env2Sustain] = 0.25f;
        rig.values[rows::env2Release] = ms;
        rig.noteOn (69);
        const double t = ms * 0.001;
        const auto decay = levels (rig.render (2.0 * t).mono());

        // S + (1 − S) e^(−6 t / D), read at a sixth of D, a half and the whole.
        for (double at : { 1.0 / 6.0, 0.5, 1.0 })
            EXPECT_NEAR (levelAt (decay, at * t, full), 0.25 + 0.75 * std::exp (-6.0 * at), 0.01)
                << "decay " << ms << " ms at " << at;
        EXPECT_NEAR (levelAt (decay, 2.0 * t, full), 0.25, 0.002) << "sustain";

        rig.noteOff (69);
        const auto release = levels (rig.render (t).mono());
        for (double at : { 1.0 / 6.0, 0.5 })
            EXPECT_NEAR (levelAt (release, at * t, full) / 0.25, std::exp (-6.0 * at), 0.02)
                << "release " << ms << " ms at " << at;
        EXPECT_LT (levelAt (release, t - 0.001, full) / 0.25, 0.004) << "within e^−6 of silence";
    }
}

TEST (VoiceEnvelope, ReleaseEndsTheVoiceWhenItFallsSilent)
{
    // From level 1 a release of R falls below 0.00001 after R / 6 · ln (100000) ≈ 1.92 R.
    VoiceRig rig;
    steadyTone (rig);
    rig.values[rows::env2Release] = 100.0f;
    rig.noteOn (69);
    rig.render (0.05);
    rig.noteOff (69);

    rig.render (0.185);
    EXPECT_TRUE (rig.voice().active);
    EXPECT_EQ (rig.voice().env2Stage, Engine::release);
    rig.render (0.01);
    EXPECT_FALSE (rig.voice().active);
    EXPECT_EQ (rig.voice().env2Stage, Engine::idle);
    EXPECT_EQ (rig.voice().env2Level, 0.0f);

    // A voice whose key is still down never ends, however quiet it is.
    VoiceRig held;
    held.values[rows::env2Sustain] = 0.0f;
    held.values[rows::env2Decay] = 1.0f;
    held.noteOn (69);
    held.render (0.5);
    EXPECT_TRUE (held.voice().active);
}

TEST (VoiceEnvelope, FilterAndModulationEnvelopesFollowTheirOwnRows)
{
    // ENV 1 and ENV 3 run the same law on their own rows: half way through the attack 0.62,
    // a sixth of the decay after the peak S + (1 − S) / e, a sixth of the release S / e.
    struct Rows
    {
        int attack;
        int Engine::Voice::*stage;
        float Engine::Voice::*level;
    };
    const Rows envelopes[] = { { rows::env1Attack, &Engine::Voice::env1Stage, &Engine::Voice::env1Level },
                               { rows::env2Attack, &Engine::Voice::env2Stage, &Engine::Voice::env2Level },
                               { rows::env3Attack, &Engine::Voice::env3Stage, &Engine::Voice::env3Level } };

    for (const auto& env : envelopes)
    {
        VoiceRig rig;
        rig.values[(size_t) env.attack] = 20.0f;
        rig.values[(size_t) env.attack + 1] = 300.0f;
        rig.values[(size_t) env.attack + 2] = 0.4f;
        rig.values[(size_t) env.attack + 3] = 600.0f;
        rig.noteOn (60);
        auto& v = rig.voice();

        rig.renderSamples (480);   // 10 ms
        EXPECT_NEAR (v.*env.level, 1.6 * (1.0 - std::exp (-0.49)), 0.01) << "row " << env.attack;
        rig.renderSamples (480 + 2400);   // 10 ms after the peak, then a sixth of the decay
        EXPECT_NEAR (v.*env.level, 0.4 + 0.6 * std::exp (-1.0), 0.01) << "row " << env.attack;
        rig.renderSamples (48000);
        EXPECT_EQ (v.*env.stage, Engine::sustainStage) << "row " << env.attack;
        EXPECT_NEAR (v.*env.level, 0.4, 0.0001) << "row " << env.attack;

        rig.values[rows::env2Release] = 600.0f;   // so that the voice outlives the release read
        rig.noteOff (60);
        rig.renderSamples (4800);
        EXPECT_NEAR (v.*env.level, 0.4 * std::exp (-1.0), 0.005) << "row " << env.attack;
    }
}

TEST (VoiceEnvelope, VelocityScalesTheAmplitudeByTheVelocityRow)
{
    struct Case
    {
        float velocity, sensitivity;
        double expectedDb;
    };
    const Case cases[] = { { 1.0f, 1.0f, 0.0 }, { 0.5f, 1.0f, toDb (0.5) }, { 0.5f, 0.0f, 0.0 }, { 0.2f, 0.5f, toDb (0.6) } };
    const double full = fullLevel();

    for (const auto& c : cases)
    {
        VoiceRig rig;
        steadyTone (rig);
        rig.values[rows::velocity] = c.sensitivity;
        rig.noteOn (69, c.velocity);
        const auto l = levels (rig.render (0.1).mono());
        EXPECT_NEAR (toDb (l.back() / full), c.expectedDb, 0.05) << "velocity " << c.velocity << ", row " << c.sensitivity;
    }
}

TEST (VoiceEnvelope, GainAndPanPlaceEachVoice)
{
    // Levels of one voice on each side against a lone MONO voice in the centre: POLY modes a
    // further 6 dB down, a group of g voices 1 / √g each, equal-power pan.
    struct Case
    {
        int mode, unison, voice;
        float gain, pan, detune;
        double leftDb, rightDb;
    };
    const double pairSide = toDb (std::sqrt ((1.0 - 0.85) / 2.0) * std::sqrt (2.0));
    const double pairOther = toDb (std::sqrt ((1.0 + 0.85) / 2.0) * std::sqrt (2.0));
    const Case cases[] = {
        { Engine::mono, 1, 0, 1.0f, 0.0f, 0.0f, 0.0, 0.0 },
        { Engine::poly8, 1, 0, 1.0f, 0.0f, 0.0f, -6.02, -6.02 },
        { Engine::poly8, 2, 0, 1.0f, 0.0f, 0.0f, -9.03, -9.03 },
        { Engine::poly8, 2, 0, 1.0f, 0.0f, 1.0f, -9.03 + pairOther, -9.03 + pairSide },
        { Engine::poly8, 2, 1, 1.0f, 0.0f, 1.0f, -9.03 + pairSide, -9.03 + pairOther },
        { Engine::mono, 1, 0, 0.5f, 0.0f, 0.0f, -6.02, -6.02 },
        { Engine::mono, 1, 0, 1.0f, 1.0f, 0.0f, -200.0, 3.01 },
        { Engine::mono, 1, 0, 1.0f, -0.5f, 0.0f, toDb (std::sqrt (1.5)), toDb (std::sqrt (0.5)) },
        { Engine::mono, 1, 0, 1.0f, -3.0f, 0.0f, 3.01, -200.0 },   // limited to fully left
    };

    VoiceRig reference;
    steadyTone (reference);
    reference.noteOn (69);
    const auto centre = reference.render (0.1);
    const double full = rms (centre.left.data() + 2400, 2400);

    for (const auto& c : cases)
    {
        VoiceRig rig;
        steadyTone (rig);
        rig.values[rows::voiceMode] = (float) c.mode;
        rig.values[rows::unison] = (float) c.unison;
        rig.values[rows::detune] = c.detune;
        rig.gain = c.gain;
        rig.pan = c.pan;
        rig.onlyVoice = c.voice;
        rig.noteOn (69);
        const auto out = rig.render (0.1);
        const double left = toDb (rms (out.left.data() + 2400, 2400) / full);
        const double right = toDb (rms (out.right.data() + 2400, 2400) / full);
        const auto where = ::testing::Message() << "mode " << c.mode << " unison " << c.unison << " voice " << c.voice
                                                << " gain " << c.gain << " pan " << c.pan;
        if (c.leftDb < -100.0)
            EXPECT_LT (left, -100.0) << where;
        else
            EXPECT_NEAR (left, c.leftDb, 0.15) << where;
        if (c.rightDb < -100.0)
            EXPECT_LT (right, -100.0) << where;
        else
            EXPECT_NEAR (right, c.rightDb, 0.15) << where;
    }
}

TEST (VoiceEnvelope, ExtremeSettingsStayFiniteAndAllocateNothing)
{
    // Every voice row at its lowest, then at its highest, with pitch offsets and bend far out:
    // the voice stays finite and bounded and the audio path allocates nothing.
    for (bool top : { false, true })
    {
        VoiceRig rig;
        for (int r = rows::osc1Pitch; r <= rows::spread; ++r)
        {
            const auto& spec = vuro::torvella::getParamSpec (r);
            if (r != rows::voiceMode && r != rows::unison)
                rig.values[(size_t) r] = top ? spec.max : spec.min;
        }
        rig.values[rows::voiceMode] = (float) Engine::unisonMode;
        rig.values[rows::wavesOn] = 1.0f;
        rig.values[rows::fbOn] = 1.0f;
        rig.values[rows::noise] = 1.0f;
        rig.e().bend = top ? 1.0f : -1.0f;
        for (auto& p : rig.pitchOffsets)
            p = top ? 96.0f : -96.0f;
        rig.gain = top ? 4.0f : 0.0f;
        rig.pan = top ? 5.0f : -5.0f;
        rig.noteOn (top ? 127 : 0, 1.0f);
        rig.render (0.01);

        const auto out = rig.render (0.5);
        EXPECT_FALSE (hasBadSamples (out.left.data(), out.size()));
        EXPECT_FALSE (hasBadSamples (out.right.data(), out.size()));
        EXPECT_LT (peak (out.left.data(), out.size()), 64.0);

        auto& engine = rig.e();
        size_t count = 0;
        {
            AllocationCounter allocations;
            for (int slice = 0; slice < 100; ++slice)
                for (auto& v : engine.voices)
                    if (v.active)
                        engine.renderVoice (v, rig.values, rig.pitchOffsets, rig.gain, rig.pan, 32);
            count = allocations.count();
        }
        EXPECT_EQ (count, 0u);
    }
}
