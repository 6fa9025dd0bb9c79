#include "LayerProcessRig.h"
#include "support/Signal.h"

#include "params/ModuleBindings.h"

#include <gtest/gtest.h>

#include <cmath>

// MIDI into the winds: which wind a key reaches, the controllers, pressure and bend, the
// sustain pedal and HOLD, the voice-mode keys, the front panel's rows and the morphs.
namespace
{
using namespace vt::test;

int voicesOn (const LayerRig& rig, int layer, int note)
{
    int count = 0;
    for (const auto& v : rig.engine->voices)
        if (v.active && v.layer == layer && v.note == note)
            ++count;
    return count;
}

TEST (LayerProcessMidi, AKeyReachesTheWindsThatAreOnAndWhoseRangeHoldsIt)
{
    LayerRig rig (rackOf (constantPatch (1.0f)));
    rig.allOn();
    rig.wind (1, rowOn) = 0.0f;
    rig.wind (2, rowKeyLow) = 60.0f;   // 60..72, both ends included
    rig.wind (2, rowKeyHigh) = 72.0f;
    rig.wind (3, rowKeyLow) = 80.0f;   // low above high: nothing reaches it
    rig.wind (3, rowKeyHigh) = 40.0f;

    struct Case
    {
        int note;
        bool reaches[4];
    };
    for (const Case c : { Case { 59, { true, false, false, false } }, Case { 60, { true, false, true, false } },
                          Case { 72, { true, false, true, false } }, Case { 73, { true, false, false, false } } })
    {
        rig.noteOn (c.note);
        rig.render (16);
        for (int w = 0; w < kNumLayers; ++w)
            EXPECT_EQ (voicesOn (rig, w, c.note), c.reaches[w] ? 1 : 0) << "note " << c.note << " wind " << w;
    }
}

TEST (LayerProcessMidi, ANoteOffReachesEveryWindEvenOnesSwitchedOff)
{
    LayerRig rig (rackOf (constantPatch (1.0f)));
    rig.allOn();
    rig.noteOn (60);
    rig.render (64);
    ASSERT_EQ (rig.activeVoices(), 4);

    // Switched off while the note sounds: its voices play on until the key is let go.
    rig.wind (1, rowOn) = 0.0f;
    rig.wind (2, rowKeyHigh) = 10.0f;
    rig.render (64);
    EXPECT_EQ (rig.activeVoices(), 4);

    rig.noteOff (60);
    rig.render (64);
    for (const auto& v : rig.engine->voices)
        EXPECT_FALSE (v.active && v.gate);
}

TEST (LayerProcessMidi, ControllersPressureAndBendAreRead)
{
    LayerRig rig (rackOf (constantPatch (1.0f)));
    rig.controller (1, 127);
    rig.controller (11, 0);
    rig.controller (7, 3);   // not read
    rig.send (juce::MidiMessage::channelPressureChange (1, 64));
    rig.send (juce::MidiMessage::pitchWheel (1, 0));
    rig.send (juce::MidiMessage::programChange (1, 5));
    rig.render (16);
    EXPECT_EQ (rig.engine->wheel, 1.0f);
    EXPECT_EQ (rig.engine->expression, 0.0f);
    EXPECT_FLOAT_EQ (rig.engine->pressure, 64.0f / 127.0f);
    EXPECT_EQ (rig.engine->bend, -1.0f);

    // Key pressure counts whatever its note; the top of the wheel reads just below 1.
    rig.send (juce::MidiMessage::aftertouchChange (1, 30, 127));
    rig.send (juce::MidiMessage::pitchWheel (1, 16383));
    rig.render (16);
    EXPECT_EQ (rig.engine->pressure, 1.0f);
    EXPECT_FLOAT_EQ (rig.engine->bend, 8191.0f / 8192.0f);
}

TEST (LayerProcessMidi, BendMovesThePitchByTheWindsBendRange)
{
    // BEND 2 semitones (the default): full bend up raises A3 by a whole tone.
    LayerRig rig (rackOf (tonePatch()));
    rig.noteOn (57);
    rig.send (juce::MidiMessage::pitchWheel (1, 16383));
    const auto out = rig.render (24000);
    EXPECT_NEAR (estimatePitch (out.data() + 4800, 16384, 48000.0), 220.0 * std::pow (2.0, 2.0 * 8191.0 / 8192.0 / 12.0),
                 1.0);
}

TEST (LayerProcessMidi, AllNotesOffReleasesEveryVoiceAndForgetsTheKeys)
{
    for (const int number : { 120, 123 })
    {
        LayerRig rig (rackOf (constantPatch (1.0f)));
        rig.allOn();
        rig.wind (1, rowVoiceMode) = 1.0f;   // MONO: a held-note stack
        rig.wind (2, rowArp) = 1.0f;
        rig.controller (64, 127);
        rig.noteOn (60);
        rig.noteOn (64);
        rig.render (64);
        ASSERT_GT (rig.engine->layers[2].arpCount, 0);

        rig.controller (number, 0);
        rig.render (16);
        for (const auto& v : rig.engine->voices)
        {
            EXPECT_FALSE (v.gate);
            EXPECT_FALSE (v.killed);   // released, not cut
        }
        EXPECT_TRUE (rig.activeVoices() > 0);
        EXPECT_EQ (rig.engine->layers[1].heldCount, 0);
        EXPECT_EQ (rig.engine->layers[2].arpCount, 0);
        EXPECT_FALSE (rig.engine->keyDown[60]);
        EXPECT_TRUE (rig.engine->pedal);   // the pedal stays as it is
    }
}

TEST (LayerProcessMidi, ThePedalAndHoldHoldKeysUntilBothLetGo)
{
    LayerRig rig (rackOf (constantPatch (1.0f)));
    rig.controller (64, 127);
    rig.noteOn (60);
    rig.noteOff (60, 8);
    rig.render (64);
    EXPECT_TRUE (rig.engine->sustained[60]);
    EXPECT_TRUE (rig.engine->voices[0].gate);

    // HOLD goes on, the pedal comes up: the note stays held.
    rig.block[rowHold] = 1.0f;
    rig.controller (64, 0);
    rig.render (64);
    EXPECT_FALSE (rig.engine->pedal);
    EXPECT_TRUE (rig.engine->voices[0].gate);

    // HOLD off: now it is let go, at the start of the next call.
    rig.block[rowHold] = 0.0f;
    rig.render (64);
    EXPECT_FALSE (rig.engine->voices[0].gate);
    EXPECT_FALSE (rig.engine->sustained[60]);

    // A key that is down again when the pedal lifts keeps sounding.
    rig.controller (64, 64);   // 64 / 127 is at least one half: down
    rig.noteOn (62);
    rig.noteOff (62, 1);
    rig.noteOn (62, 100, 2);
    rig.controller (64, 63, 3);
    rig.render (64);
    EXPECT_FALSE (rig.engine->pedal);
    EXPECT_FALSE (rig.engine->sustained[62]);
    int gated = 0;
    for (const auto& v : rig.engine->voices)
        gated += v.active && v.note == 62 && v.gate ? 1 : 0;
    EXPECT_EQ (gated, 1);
}

TEST (LayerProcessMidi, ANewVoiceModeOrUnisonCutsTheWindsVoices)
{
    LayerRig rig (rackOf (constantPatch (1.0f)));
    rig.allOn();
    rig.wind (0, rowVoiceMode) = 1.0f;
    rig.noteOn (60);
    rig.render (64);   // the first call only records the keys
    ASSERT_EQ (rig.activeVoices (0), 1);
    ASSERT_EQ (rig.engine->layers[0].heldCount, 1);

    rig.wind (0, rowUnison) = 2.0f;
    juce::AudioBuffer<float> buffer (2, 64);
    rig.engine->process (rig.block, buffer, {}, rig.transport);
    EXPECT_TRUE (rig.engine->voices[0].killed);
    EXPECT_EQ (rig.engine->layers[0].heldCount, 0);
    EXPECT_EQ (rig.engine->layers[0].voiceKey, 1 * 8 + 2);
    EXPECT_EQ (voicesOn (rig, 1, 60), 1);   // the other winds are untouched
    EXPECT_FALSE (rig.engine->voices[1].killed);

    // Faded out within 20 ms; the next note starts two fresh voices.
    rig.render (960);
    EXPECT_EQ (rig.activeVoices (0), 0);
    rig.noteOn (64);
    rig.render (16);
    EXPECT_EQ (voicesOn (rig, 0, 64), 2);
}

TEST (LayerProcessMidi, TheFrontRowsPlayTheRoleModules)
{
    // OSC PITCH (row 14) an octave up and OSC LEVEL (row 19) at half: A3 sounds as A4 at half
    // the level. The module's own stored values no longer count.
    for (const bool bound : { false, true })
    {
        LayerRig rig (rackOf (tonePatch()));
        if (bound)
        {
            rig.wind (0, 14) = 12.0f;
            rig.wind (0, 19) = 0.4f;
        }
        rig.noteOn (57);
        const auto out = rig.render (24000);
        const double expected = bound ? 440.0 : 220.0;
        EXPECT_NEAR (estimatePitch (out.data() + 4800, 16384, 48000.0), expected, expected * 0.01) << bound;
        EXPECT_NEAR (rig.engine->voices[0].moduleValues[1][7], bound ? 0.4f : 0.8f, 1.0e-6);
    }
}

TEST (LayerProcessMidi, LfoDestPassesOnlyItsFrontCable)
{
    const float scales[] = { 0.0f, 0.25f, 4.0f, 0.6f, 1.0f, 1.0f };
    for (int dest = -1; dest <= 6; ++dest)
    {
        LayerRig rig (rackOf (constantPatch (1.0f)));
        rig.wind (0, rowLfoDest) = (float) dest;
        rig.render (16);
        for (int d = 0; d < kNumFrontAmounts; ++d)
            EXPECT_EQ (rig.engine->layers[0].front[d], d == dest && d > 0 ? scales[d] : 0.0f) << dest << " " << d;
    }
}

TEST (LayerProcessMidi, AFrontCableCarriesTheFrontLfoWeightedByItsDestination)
{
    // A CONSTANT 0.5 on a front cable to OUT's PAN: weight 1 with DEST PAN, 0 with any other.
    WindPatch w;
    const int c = w.add (typeConstant, { { 0, 0.5f } });
    const int one = w.add (typeConstant, { { 0, 1.0f } });
    const int out = w.add (typeOut);
    w.add (typeEnv);
    w.cable (one, 0, out, 0).cable (c, 0, out, 2, 1.0f, frontPan);

    for (const int dest : { 4, 5 })
    {
        LayerRig rig (rackOf (w.patch));
        rig.wind (0, rowLfoDest) = (float) dest;
        rig.noteOn (60);
        std::vector<float> left, right;
        rig.run (16, left, right);
        const float pan = dest == 5 ? 0.5f : 0.0f;
        EXPECT_NEAR (left[0], 0.4f * std::sqrt (1.0f - pan), 1.0e-6) << dest;
        EXPECT_NEAR (right[0], 0.4f * std::sqrt (1.0f + pan), 1.0e-6) << dest;
    }
}

TEST (LayerProcessMidi, GlideSetsTheVoicesStepFactor)
{
    LayerRig rig (rackOf (constantPatch (1.0f)));
    rig.noteOn (60);
    rig.render (16);
    EXPECT_EQ (rig.engine->voices[0].glideCoef, 1.0f);

    rig.wind (0, rowGlide) = 100.0f;
    rig.render (16);
    EXPECT_FLOAT_EQ (rig.engine->voices[0].glideCoef, 1.0f - std::exp (-3.0f / (48000.0f * 0.1f)));
}

// MORPH: a source moves a module's knob by (its value × the target's range) of the knob's
// travel. CONSTANT's VALUE runs -1..1 on a straight knob, so a move of a is 2a in value, and
// the module's output shows it.
struct MorphCase
{
    const char* name;
    int source;
    float range;
    float expected;   // the CONSTANT's value, from 0.5
};

class LayerProcessMorph : public testing::TestWithParam<MorphCase>
{
};

TEST_P (LayerProcessMorph, EachSourceMovesItsTargetInKnobSpace)
{
    const auto& c = GetParam();
    Rack rack = rackOf (constantPatch (0.5f));
    rack.morphs.push_back ({ 0, 1, 0, 3, c.range });   // wind 0, the CONSTANT (id 1), VALUE, group 4
    LayerRig rig (rack);
    rig.block[rowMorphSource + 3] = (float) c.source;
    rig.block[rowMacro1] = 0.25f;
    rig.block[rowMacro2] = 1.0f;

    rig.controller (1, 127);                                          // WHEEL 1
    rig.send (juce::MidiMessage::channelPressureChange (1, 127));     // PRESSURE 1
    rig.controller (11, 0);                                           // EXPRESSION 0
    rig.controller (64, 127);                                         // SUSTAIN 1
    rig.noteOn (66, 127);                                             // VELOCITY 1, KEY 0.5
    rig.render (64);

    EXPECT_NEAR (rig.display().moduleLevels[0][0], c.expected, 1.0e-5) << c.name;
    EXPECT_NEAR (rig.engine->voices[0].moduleValues[0][0], c.expected, 1.0e-5) << c.name;
    EXPECT_EQ (rig.engine->layers[0].base[0][0], 0.5f) << "the wind's own value stays";
}

INSTANTIATE_TEST_SUITE_P (
    Sources, LayerProcessMorph,
    testing::Values (MorphCase { "wheel", 0, 0.1f, 0.7f }, MorphCase { "velocity", 1, 0.1f, 0.7f },
                     MorphCase { "pressure", 2, -0.1f, 0.3f }, MorphCase { "expression", 3, 0.5f, 0.5f },
                     MorphCase { "macro 1", 4, 0.4f, 0.7f }, MorphCase { "macro 2", 5, 0.1f, 0.7f },
                     MorphCase { "key", 6, 0.2f, 0.7f }, MorphCase { "sustain", 7, 0.05f, 0.6f },
                     MorphCase { "unknown", 8, 0.5f, 0.5f }, MorphCase { "clamped at the top", 0, 1.0f, 1.0f },
                     MorphCase { "clamped at the bottom", 0, -1.0f, -1.0f }),
    [] (const testing::TestParamInfo<MorphCase>& info) {
        std::string name = info.param.name;
        for (auto& ch : name)
            if (! std::isalnum ((unsigned char) ch))
                ch = '_';
        return name;
    });

TEST (LayerProcessMidi, MorphsOnOneParameterAddUpAndFollowEachVoice)
{
    // Two targets in groups 1 (VELOCITY) and 2 (KEY), and the OSC's PITCH knob (-36..36 st,
    // straight): each voice gets its own pitch from its own velocity and key.
    Patch patch = tonePatch();
    Rack rack = rackOf (patch);
    rack.morphs.push_back ({ 0, 2, 2, 0, 12.0f / 72.0f });   // +12 st at velocity 1
    rack.morphs.push_back ({ 0, 2, 2, 1, 12.0f / 72.0f });   // +12 st at KEY 1
    LayerRig rig (rack);
    rig.block[rowMorphSource + 0] = 1.0f;
    rig.block[rowMorphSource + 1] = 6.0f;
    rig.noteOn (96, 127);   // KEY 1: +24 st
    rig.noteOn (36, 1);     // KEY 0, velocity 1/127
    rig.render (64);

    EXPECT_NEAR (rig.engine->voices[0].moduleValues[1][2], 24.0f, 1.0e-4);
    EXPECT_NEAR (rig.engine->voices[1].moduleValues[1][2], 12.0f / 127.0f, 1.0e-4);
}

TEST (LayerProcessMidi, ASoundingVoiceFollowsItsWindsValuesAndItsMorphsBlockByBlock)
{
    // One voice held through changes of a front row (OSC LEVEL, row 19) and of the WHEEL that
    // morphs OSC PITCH: each block's values reach it (the level gliding there), and once the
    // morph comes back to rest the voice holds the wind's own values again.
    Rack rack = rackOf (tonePatch());
    rack.morphs.push_back ({ 0, 2, 2, 0, 12.0f / 72.0f });   // +12 st at WHEEL 1
    LayerRig rig (rack);
    rig.block[rowMorphSource + 0] = 0.0f;   // WHEEL
    rig.noteOn (60);

    struct Step
    {
        float level;
        int wheel;
        float pitch;   // the OSC's PITCH the voice plays
    };
    const Step steps[] { { 0.4f, 0, 0.0f }, { 0.6f, 0, 0.0f }, { 0.6f, 127, 12.0f }, { 0.6f, 0, 0.0f },
                         { 0.3f, 0, 0.0f }, { 0.3f, 127, 12.0f }, { 0.5f, 127, 12.0f }, { 0.5f, 0, 0.0f } };
    for (const auto& step : steps)
    {
        rig.wind (0, 19) = step.level;
        rig.controller (1, step.wheel);
        rig.render (4096);
        const auto& voice = rig.engine->voices[0];
        ASSERT_TRUE (voice.active);
        EXPECT_NEAR (voice.moduleValues[1][7], step.level, 1.0e-6) << step.level << " " << step.wheel;
        EXPECT_NEAR (voice.moduleValues[1][2], step.pitch, 1.0e-4) << step.level << " " << step.wheel;
        for (int k = 0; k < kMaxModuleParams; ++k)
        {
            if (k != 2)
            {
                EXPECT_EQ (voice.moduleValues[1][k], rig.engine->layers[0].base[1][k]) << k;
            }
        }
    }
}

TEST (LayerProcessMidi, TheDisplayShowsMorphSourcesWithoutAVoice)
{
    LayerRig rig (rackOf (constantPatch (1.0f)));
    for (int g = 0; g < kNumMorphGroups; ++g)
        rig.block[(size_t) (rowMorphSource + g)] = (float) g;
    rig.controller (1, 127);
    rig.render (64);
    const auto shown = rig.display();
    EXPECT_EQ (shown.morph[0], 1.0f);   // WHEEL
    EXPECT_EQ (shown.morph[1], 0.0f);   // VELOCITY: no voice
    EXPECT_EQ (shown.morph[3], 1.0f);   // EXPRESSION
    EXPECT_EQ (shown.morph[6], 0.0f);   // KEY: no voice

    // With a voice, the newest one's.
    rig.noteOn (66, 127);
    rig.render (64);
    EXPECT_EQ (rig.display().morph[1], 1.0f);
    EXPECT_FLOAT_EQ (rig.display().morph[6], 0.5f);
}
} // namespace
