#include "VoiceRig.h"

#include "support/Signal.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

using namespace vt::test;
using vuro::torvella::Engine;

namespace
{
/** Pitch of a steady stretch of output, from 0.1 s on (past the attack), in Hz. */
double measuredPitch (const VoiceOutput& out, double rate)
{
    const auto part = window (out.mono(), rate, 0.1, 0.4);
    return estimatePitch (part.data(), part.size(), rate, 40.0, 4000.0);
}

/** Makes one oscillator the only thing heard, at level 1. */
void solo (VoiceRig& rig, int which)
{
    using namespace rows;
    rig.values[osc1Level] = which == 0 ? 1.0f : 0.0f;
    rig.values[osc2Level] = which == 1 ? 1.0f : 0.0f;
    rig.values[wavesOn] = which >= 2 ? 1.0f : 0.0f;
    rig.values[wave3Level] = which == 2 ? 1.0f : 0.0f;
    rig.values[wave4Level] = which == 3 ? 1.0f : 0.0f;
    rig.values[osc2Fine] = 0.0f;
    rig.values[wave4Pitch] = 0.0f;
    rig.values[wave3Scan] = 0.0f;
    rig.values[wave4Scan] = 0.0f;
}

const char* oscillatorNames[] = { "OSC 1", "OSC 2", "WAVE 3", "WAVE 4" };
} // namespace

TEST (VoicePitch, Note69PlaysConcertAOnEveryOscillatorAtEveryRate)
{
    for (double rate : { 44100.0, 48000.0, 96000.0 })
        for (int which = 0; which < 4; ++which)
        {
            VoiceRig rig (rate);
            solo (rig, which);
            rig.noteOn (69);
            const double hz = measuredPitch (rig.render (0.5), rate);
            EXPECT_NEAR (semitones (hz, 440.0), 0.0, 0.01) << oscillatorNames[which] << " at " << rate << " Hz: " << hz;
        }
}

TEST (VoicePitch, PitchControlsMoveEachOscillatorByTheirInterval)
{
    struct Case
    {
        int oscillator;
        int row;          // -1: the pitch bend wheel, -2: the oscillator's pitch offset argument
        float value;
        double expectedSemitones;
    };
    using namespace rows;
    const Case cases[] = {
        { 0, osc1Pitch, 12.0f, 12.0 },     { 0, osc1Pitch, -24.0f, -24.0 }, { 0, osc1Pitch, 7.0f, 7.0 },
        { 0, osc1Fine, 0.5f, 0.5 },        { 0, osc1Fine, -0.25f, -0.25 },  { 1, osc2Pitch, -5.0f, -5.0 },
        { 1, osc2Fine, 0.07f, 0.07 },      { 2, wave3Pitch, 12.0f, 12.0 },  { 2, wave3Fine, -0.5f, -0.5 },
        { 3, wave4Pitch, -12.0f, -12.0 },  { 3, wave4Fine, 0.3f, 0.3 },     { 0, -1, 1.0f, 2.0 },
        { 1, -1, -1.0f, -2.0 },            { 2, -2, 3.0f, 3.0 },            { 3, -2, -4.5f, -4.5 },
    };

    for (const auto& c : cases)
    {
        VoiceRig rig;
        solo (rig, c.oscillator);
        if (c.row == -1)
            rig.e().bend = c.value;   // the default BEND range is 2 semitones
        else if (c.row == -2)
            rig.pitchOffsets[c.oscillator] = c.value;
        else
            rig.values[(size_t) c.row] = c.value;

        rig.noteOn (69);
        const double hz = measuredPitch (rig.render (0.5), rig.hostRate);
        EXPECT_NEAR (semitones (hz, 440.0), c.expectedSemitones, 0.01)
            << oscillatorNames[c.oscillator] << ", row " << c.row << " = " << c.value << ": " << hz << " Hz";
    }
}

TEST (VoicePitch, GlideCoversTheIntervalOnAThirdOfItsTimeConstant)
{
    // A one-pole glide with a time constant of a third of GLIDE: 63 % of the way after a
    // third of the time, 95 % after the whole.
    VoiceRig rig;
    rig.values[rows::glide] = 300.0f;
    rig.noteOn (57);
    rig.render (2.0);   // settles on 57
    rig.noteOn (69);    // MONO: the sounding voice moves to the new key at the glide rate
    const auto out = rig.render (0.5).mono();

    struct Point
    {
        double seconds, expectedSemitones;
    };
    for (const Point& p : { Point { 0.1, 69.0 - 12.0 * std::exp (-1.0) }, Point { 0.3, 69.0 - 12.0 * std::exp (-3.0) } })
    {
        const auto part = window (out, rig.hostRate, p.seconds - 0.01, 0.02);
        const double hz = estimatePitch (part.data(), part.size(), rig.hostRate, 100.0, 1000.0);
        EXPECT_NEAR (69.0 + semitones (hz, 440.0), p.expectedSemitones, 0.15) << "at " << p.seconds << " s";
    }

    // Half a millisecond or less: the new key sounds at once.
    rig.values[rows::glide] = 0.4f;
    rig.noteOn (57);
    const auto jump = rig.render (0.05).mono();
    const auto start = window (jump, rig.hostRate, 0.0, 0.04);
    EXPECT_NEAR (semitones (estimatePitch (start.data(), start.size(), rig.hostRate, 100.0, 1000.0), 440.0), -12.0, 0.02);
}

TEST (VoicePitch, UnisonSpreadsPitchAndPanEvenlyAcrossTheGroup)
{
    // UNISON plays 8 voices, from 0.32 semitones below to 0.32 above at DETUNE 1, panned from
    // 0.85 left to 0.85 right.
    VoiceRig rig;
    rig.values[rows::voiceMode] = (float) Engine::unisonMode;
    rig.values[rows::detune] = 1.0f;
    rig.noteOn (69);
    ASSERT_EQ (rig.voice (7).groupSize, 8);

    for (int v : { 0, 7 })
    {
        VoiceRig solo;
        solo.values = rig.values;
        solo.noteOn (69);
        solo.onlyVoice = v;
        const auto out = solo.render (0.5);
        const double u = v == 0 ? -1.0 : 1.0;

        EXPECT_NEAR (semitones (measuredPitch (out, solo.hostRate), 440.0), 0.32 * u, 0.01) << "voice " << v;

        const auto left = window (out.left, solo.hostRate, 0.1, 0.4);
        const auto right = window (out.right, solo.hostRate, 0.1, 0.4);
        const double p = 0.85 * u;
        EXPECT_NEAR (toDb (rms (left.data(), left.size()) / rms (right.data(), right.size())),
                     toDb (std::sqrt ((1.0 - p) / (1.0 + p))), 0.1)
            << "voice " << v;
    }
}

TEST (VoicePitch, SlopWandersEachVoiceALittleAndOnlyALittle)
{
    // SLOP 1: each voice has its own fixed offset (at most 0.06 semitones) and a slow drift
    // (at most 0.14 semitones).
    VoiceRig rig;
    rig.values[rows::voiceMode] = (float) Engine::poly32;
    rig.values[rows::slop] = 1.0f;
    for (int k = 0; k < 8; ++k)
        rig.noteOn (60 + 2 * k);

    std::vector<double> errors;
    for (int k = 0; k < 8; ++k)
    {
        VoiceRig solo;
        solo.values = rig.values;
        for (int j = 0; j < 8; ++j)
            solo.noteOn (60 + 2 * j);
        solo.onlyVoice = k;
        const auto out = solo.render (0.5);
        const double expected = 440.0 * std::pow (2.0, (60 + 2 * k - 69) / 12.0);
        errors.push_back (semitones (measuredPitch (out, solo.hostRate), expected));
        EXPECT_LT (std::abs (errors.back()), 0.2) << "voice " << k;
    }

    double spread = 0.0;
    for (double e : errors)
        spread = std::max (spread, std::abs (e - errors.front()));
    EXPECT_GT (spread, 0.01) << "the voices should not all play the same detuning";
}

TEST (VoicePitch, HardSyncLocksOsc2ToOsc1)
{
    // OSC 2 alone, a fifth above OSC 1: free it plays the fifth, synced it restarts with every
    // cycle of OSC 1 and so sounds at OSC 1's pitch, with the fifth's colour.
    for (bool synced : { false, true })
    {
        VoiceRig rig;
        solo (rig, 1);
        rig.values[rows::osc2Pitch] = 7.0f;
        rig.values[rows::sync] = synced ? 1.0f : 0.0f;
        rig.noteOn (57);
        const double hz = measuredPitch (rig.render (0.5), rig.hostRate);
        EXPECT_NEAR (semitones (hz, 220.0), synced ? 0.0 : 7.0, 0.01) << (synced ? "synced" : "free");
    }
}

TEST (VoicePitch, SyncRestartsAtTheSubSampleFractionOfTheWrap)
{
    // Renders OSC 1 and OSC 2 directly at an increment that does not divide the sample grid:
    // after every wrap of OSC 1, OSC 2 stands at exactly (its increment / OSC 1's increment)
    // times OSC 1's new phase.
    VoiceRig rig;
    solo (rig, 1);
    rig.values[rows::osc2Pitch] = 5.0f;
    rig.values[rows::sync] = 1.0f;
    rig.noteOn (69);
    auto& v = rig.voice();
    const double ratio = std::pow (2.0, 5.0 / 12.0);

    int wraps = 0;
    double previous = v.phase[0];
    for (int call = 0; call < 1000; ++call)
    {
        std::fill (rig.e().mixL.begin(), rig.e().mixL.end(), 0.0f);
        std::fill (rig.e().mixR.begin(), rig.e().mixR.end(), 0.0f);
        rig.e().renderVoice (v, rig.values, rig.pitchOffsets, 1.0f, 0.0f, 1);   // one sample per call
        if (v.phase[0] < previous)
        {
            ++wraps;
            EXPECT_NEAR (v.phase[1], v.phase[0] * ratio, 1.0e-6);
        }
        previous = v.phase[0];
    }
    EXPECT_GT (wraps, 0);
}

TEST (VoicePitch, DriftDrawsNewTargetsEvery97thCall)
{
    // Calls without samples still run the per-call steps.
    VoiceRig rig;
    rig.noteOn (60);
    auto& v = rig.voice();
    for (int call = 1; call <= 96; ++call)
        rig.e().renderVoice (v, rig.values, rig.pitchOffsets, 1.0f, 0.0f, 0);
    EXPECT_EQ (v.driftTarget[0], 0.0f);

    rig.e().renderVoice (v, rig.values, rig.pitchOffsets, 1.0f, 0.0f, 0);
    const float first[4] = { v.driftTarget[0], v.driftTarget[1], v.driftTarget[2], v.driftTarget[3] };
    for (float t : first)
    {
        EXPECT_NE (t, 0.0f);
        EXPECT_LE (std::abs (t), 0.14f);
    }
    EXPECT_NEAR (v.drift[0], first[0] * 0.02f, 1.0e-7f);

    for (int call = 1; call <= 96; ++call)
        rig.e().renderVoice (v, rig.values, rig.pitchOffsets, 1.0f, 0.0f, 0);
    EXPECT_EQ (v.driftTarget[0], first[0]);
    rig.e().renderVoice (v, rig.values, rig.pitchOffsets, 1.0f, 0.0f, 0);
    EXPECT_NE (v.driftTarget[0], first[0]);
}
