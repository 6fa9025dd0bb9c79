#include "LayerProcessRig.h"
#include "support/Signal.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <iterator>

// The layer engine's block: slices, the clock, the output stage, the display and the taking
// of compiled racks.
namespace
{
using namespace vt::test;

/** One centred voice of a CONSTANT patch at the default LEVEL 0.8: 0.8 × 0.5 × value. */
constexpr float voiceOut (float value) { return 0.8f * 0.5f * value; }

TEST (LayerProcess, NotesActAtTheStartOfTheSliceThatHoldsThem)
{
    LayerRig rig (rackOf (constantPatch (1.0f)));
    rig.noteOn (60, 100, 20);
    const auto out = rig.render (64);

    // Sample 20 lies in the slice 16..31: the voice starts at 16, not before.
    for (int i = 0; i < 16; ++i)
        ASSERT_EQ (out[(size_t) i], 0.0f) << i;
    EXPECT_FLOAT_EQ (out[16], voiceOut (1.0f));
    EXPECT_EQ (rig.engine->noteOnCount.load(), 1);
}

TEST (LayerProcess, ASubBlockOfTenSamplesIsOneSlice)
{
    LayerRig rig (rackOf (constantPatch (1.0f)));
    rig.subBlock = 10;
    rig.noteOn (60, 100, 5);
    const auto out = rig.render (10);
    EXPECT_FLOAT_EQ (out[0], voiceOut (1.0f));
}

TEST (LayerProcess, AHundredSamplesAreSlicedSixteenAtATime)
{
    // 64 + 36 from the processor: the second sub-block starts slices at 64, 80 and 96.
    LayerRig rig (rackOf (constantPatch (1.0f)));
    rig.noteOn (60, 100, 97);
    std::vector<float> out = rig.render (100);
    EXPECT_EQ (out[95], 0.0f);
    EXPECT_FLOAT_EQ (out[96], voiceOut (1.0f));
}

TEST (LayerProcess, EventsPlacedPastTheEndAreNotLost)
{
    LayerRig rig (rackOf (constantPatch (1.0f)));
    rig.render (64);
    juce::AudioBuffer<float> buffer (2, 64);
    juce::MidiBuffer midi;
    midi.addEvent (juce::MidiMessage::noteOn (1, 60, (juce::uint8) 100), 200);
    rig.engine->process (rig.block, buffer, midi, rig.transport);
    EXPECT_EQ (rig.engine->noteOnCount.load(), 1);
    EXPECT_TRUE (rig.engine->keyDown[60]);
}

TEST (LayerProcess, TheOwnClockRunsOnAtTheTempoWhileTheHostIsStopped)
{
    LayerRig rig (rackOf (constantPatch (1.0f)));
    rig.transport.bpm = 150.0;
    rig.render (64 * 10);
    EXPECT_NEAR (rig.engine->beat, 640.0 * 150.0 / 60.0 / 48000.0, 1.0e-12);
    EXPECT_DOUBLE_EQ (rig.engine->sliceBeat, rig.engine->beat);
    EXPECT_NEAR (rig.engine->seconds, 640.0 / 48000.0, 1.0e-12);

    // A tempo of 1 or less counts as 120.
    rig.transport.bpm = 0.5;
    const double before = rig.engine->beat;
    rig.render (64);
    EXPECT_NEAR (rig.engine->beat - before, 64.0 * 2.0 / 48000.0, 1.0e-12);
    EXPECT_EQ (rig.display().bpm, 120.0);

    // prepare starts the clock again from 0.
    rig.engine->prepare (48000.0);
    EXPECT_EQ (rig.engine->beat, 0.0);
}

TEST (LayerProcess, AHostThatPlaysSetsTheSongPosition)
{
    LayerRig rig (rackOf (constantPatch (1.0f)));
    rig.transport = { true, true, 120.0, 33.0 };
    juce::AudioBuffer<float> buffer (2, 64);
    rig.engine->process (rig.block, buffer, {}, rig.transport);
    EXPECT_NEAR (rig.engine->beat, 33.0 + 64.0 / 24000.0, 1.0e-12);

    // A position that is not valid, or a host that stops, leaves the engine's own clock.
    rig.transport = { true, false, 120.0, 5.0 };
    rig.engine->process (rig.block, buffer, {}, rig.transport);
    EXPECT_NEAR (rig.engine->beat, 33.0 + 128.0 / 24000.0, 1.0e-12);
}

TEST (LayerProcess, TheDcBlockerLetsAStepThroughAndForgetsItOverTwoThousandSamples)
{
    LayerRig rig (rackOf (constantPatch (1.0f)));
    rig.noteOn (60);
    const auto out = rig.render (48000);
    EXPECT_FLOAT_EQ (out[0], voiceOut (1.0f));

    // A one-pole high pass at 0.9995: the step decays as 0.9995^n.
    EXPECT_NEAR (out[2000], voiceOut (1.0f) * std::pow (0.9995, 2000.0), 1.0e-4);
    EXPECT_LT (std::abs (out[47999]), 1.0e-6);
}

TEST (LayerProcess, ASoftClipHoldsTheOutputBelowOne)
{
    // CONSTANT 1 at LEVEL 4: 2.0 into the clip, far above 0.9.
    LayerRig rig (rackOf (constantPatch (1.0f)));
    rig.wind (0, rowLevel) = 4.0f;
    rig.noteOn (60);
    const auto out = rig.render (4800);

    EXPECT_FLOAT_EQ (out[0], 0.9f + 0.1f * std::tanh (10.0f * (2.0f - 0.9f)));
    EXPECT_LE (peak (out.data(), out.size()), 1.0);

    // Below 0.9 the clip does nothing (the first sample of a smaller step passes unchanged).
    LayerRig quiet (rackOf (constantPatch (1.0f)));
    quiet.wind (0, rowLevel) = 1.7f;
    quiet.noteOn (60);
    EXPECT_FLOAT_EQ (quiet.render (1)[0], 0.85f);
}

TEST (LayerProcess, ANonFiniteMixIsSilencedAndTheBlockerRestarts)
{
    // A LEVEL so large that the mix overflows to infinity.
    LayerRig rig (rackOf (constantPatch (64.0f)));
    rig.wind (0, rowLevel) = 3.0e38f;
    rig.noteOn (60);
    const auto loud = rig.render (256);
    EXPECT_FALSE (hasBadSamples (loud.data(), loud.size()));
    EXPECT_EQ (peak (loud.data(), loud.size()), 0.0);
    EXPECT_EQ (rig.engine->dcInL, 0.0f);
    EXPECT_EQ (rig.engine->dcOutR, 0.0f);

    // The voice let go and gone, and a sane level (taken at once, with nothing sounding): the
    // blocker starts from zero, so the first sample of the next note is its input.
    rig.noteOff (60);
    rig.render (4800);
    rig.wind (0, rowLevel) = 0.01f;
    rig.noteOn (60);
    const auto after = rig.render (16);
    EXPECT_FLOAT_EQ (after[0], 0.01f * 0.5f * 64.0f);
}

TEST (LayerProcess, TheOutputStageGivesTheSameSamplesWhateverTheSubBlocks)
{
    // A tone loud enough to reach the clip, through sub-blocks that make whole slices, slices
    // cut short and single samples: the blockers, the clip, the scope and its peak must come
    // out bit for bit the same, as the stage is a law sample by sample.
    const auto take = [] (int subBlock)
    {
        LayerRig rig (rackOf (tonePatch()));
        rig.wind (0, rowLevel) = 3.0f;
        rig.subBlock = subBlock;
        rig.noteOn (57);
        std::vector<float> left, right;
        rig.run (4000, left, right);
        const auto shown = rig.display();
        left.insert (left.end(), right.begin(), right.end());
        left.insert (left.end(), std::begin (shown.scope), std::end (shown.scope));
        left.push_back (shown.peak);
        return left;
    };
    const auto reference = take (1);
    EXPECT_GT (peak (reference.data(), 4000), 0.9);   // the clip is at work
    for (const int subBlock : { 16, 64, 13, 100 })
    {
        const auto out = take (subBlock);
        ASSERT_EQ (out.size(), reference.size());
        int differ = 0;
        for (size_t i = 0; i < out.size(); ++i)
            differ += std::memcmp (&out[i], &reference[i], sizeof (float)) != 0 ? 1 : 0;
        EXPECT_EQ (differ, 0) << "sub-blocks of " << subBlock;
    }
}

TEST (LayerProcess, AOneChannelBufferGetsTheMeanOfBothSides)
{
    LayerRig rig (rackOf (constantPatch (1.0f)));
    rig.channels = 1;
    rig.wind (0, rowPan) = -1.0f;   // everything to the left: sqrt 2 there, nothing on the right
    rig.noteOn (60);
    const auto out = rig.render (16);
    EXPECT_NEAR (out[0], std::sqrt (2.0f) * voiceOut (1.0f) * 0.5f, 1.0e-6);
}

TEST (LayerProcess, LevelAndPanShapeEachWind)
{
    struct Case
    {
        float level, pan;
    };
    for (const Case c : { Case { 0.8f, 0.0f }, Case { 0.4f, 0.0f }, Case { 0.8f, -1.0f }, Case { 0.8f, 0.5f },
                          Case { 0.0f, 0.0f } })
    {
        LayerRig rig (rackOf (constantPatch (1.0f)));
        rig.allOn();
        rig.wind (2, rowLevel) = c.level;
        rig.wind (2, rowPan) = c.pan;
        rig.wind (0, rowOn) = rig.wind (1, rowOn) = rig.wind (3, rowOn) = 0.0f;
        rig.noteOn (60);
        std::vector<float> left, right;
        rig.run (16, left, right);

        // Equal power: sqrt (1 - pan) and sqrt (1 + pan).
        EXPECT_NEAR (left[0], c.level * 0.5f * std::sqrt (1.0f - c.pan), 1.0e-6) << c.level << " " << c.pan;
        EXPECT_NEAR (right[0], c.level * 0.5f * std::sqrt (1.0f + c.pan), 1.0e-6) << c.level << " " << c.pan;
    }
}

TEST (LayerProcess, TheScopeRingHoldsTheMeanOfBothSidesAndTheDisplayItsLast1024)
{
    LayerRig rig (rackOf (tonePatch()));
    rig.noteOn (57);
    std::vector<float> left, right;
    rig.run (5000, left, right);

    const auto shown = rig.display();
    for (int k = 0; k < kDisplayScopeLength; ++k)
    {
        const size_t i = (size_t) (5000 - kDisplayScopeLength + k);
        ASSERT_FLOAT_EQ (shown.scope[k], (left[i] + right[i]) * 0.5f) << k;
    }
    EXPECT_EQ (rig.engine->scopeWrite, 5000 % kScopeLength);

    // The peak follows the left side and falls slowly.
    EXPECT_GE (shown.peak, std::abs (left[4999]));
    EXPECT_LE (shown.peak, (float) peak (left.data(), left.size()));
    EXPECT_GT (shown.peak, 0.9f * (float) peak (left.data() + 4000, 1000));
}

TEST (LayerProcess, TheDisplayReportsVoicesKeysModulesAndTheNoteCount)
{
    Rack rack = rackOf (constantPatch (0.25f));
    rack.patches[1] = tonePatch();
    LayerRig rig (rack);
    rig.allOn();
    rig.wind (1, rowUnison) = 2.0f;

    const auto before = rig.display();
    EXPECT_EQ (before.bpm, 120.0);
    EXPECT_EQ (before.noteCount, 0);

    rig.block[rowHold] = 1.0f;
    rig.noteOn (60);
    rig.noteOn (64);
    rig.transport.bpm = 90.0;
    rig.render (64);
    const auto shown = rig.display();

    EXPECT_EQ (shown.voices[0], 2);
    EXPECT_EQ (shown.voices[1], 4);   // two notes of two unison voices
    EXPECT_EQ (shown.keys[0], 0);     // POLY keeps no stack
    EXPECT_EQ (shown.noteCount, 2);
    EXPECT_TRUE (shown.hold);
    EXPECT_EQ (shown.bpm, 90.0);

    // The modules of each wind in evaluation order, with the newest voice's output 0.
    const auto& layer0 = rig.racks.back()->layers[0];
    ASSERT_EQ (shown.moduleCounts[0], layer0.count);
    EXPECT_EQ (shown.moduleCounts[1], 4);
    for (int m = 0; m < layer0.count; ++m)
        EXPECT_EQ (shown.moduleIds[0][m], layer0.modules[(size_t) m].id);
    const int constant = layer0.modules[0].type == typeConstant ? 0 : 1;
    EXPECT_FLOAT_EQ (shown.moduleLevels[0][constant], 0.25f);

    // The wind's peak is shown, then falls by 0.7 for the next snapshot.
    EXPECT_GT (shown.peaks[0], 0.0f);
    const float shownPeak = rig.engine->layers[0].peak;
    EXPECT_FLOAT_EQ (shownPeak, shown.peaks[0] * 0.7f);

    // A mono wind counts its held keys.
    rig.wind (2, rowVoiceMode) = 1.0f;
    rig.render (64);
    rig.noteOn (48);
    rig.noteOn (50);
    rig.render (64);
    EXPECT_EQ (rig.display().keys[2], 2);
}

TEST (LayerProcess, ABusyDisplayLockSkipsTheSnapshotAndKeepsThePeaks)
{
    LayerRig rig (rackOf (constantPatch (1.0f)));
    rig.noteOn (60);
    {
        const juce::SpinLock::ScopedLockType editorCopying (rig.engine->displayLock);
        rig.render (64);
        EXPECT_EQ (rig.engine->display.voices[0], 0);
        EXPECT_EQ (rig.engine->display.noteCount, 0);
    }
    const float peak = rig.engine->layers[0].peak;
    EXPECT_GT (peak, 0.0f);

    rig.render (64);
    EXPECT_EQ (rig.display().voices[0], 1);
    EXPECT_EQ (rig.display().noteCount, 1);
}

TEST (LayerProcess, WithoutALiveRackNotesStartVoicesThatAreNotHeard)
{
    LayerRig rig;
    rig.noteOn (60);
    const auto out = rig.render (256);
    EXPECT_EQ (peak (out.data(), out.size()), 0.0);
    EXPECT_EQ (rig.activeVoices (0), 1);
    EXPECT_EQ (rig.display().moduleCounts[0], 0);
    EXPECT_EQ (rig.display().voices[0], 1);

    // The rack published later takes them over at the next sub-block.
    rig.publish (rackOf (constantPatch (1.0f)));
    const auto heard = rig.render (64);
    EXPECT_FLOAT_EQ (heard[0], voiceOut (1.0f));
}

TEST (LayerProcess, ANewRackStartsTheSoundingVoicesModulesAfresh)
{
    LayerRig rig (rackOf (tonePatch()));
    rig.noteOn (60);
    rig.noteOn (67);
    rig.render (4096);
    auto& voice = rig.engine->voices[0];
    ASSERT_TRUE (voice.active);
    ASSERT_NE (voice.mods[1].phase[0], 0.0);

    rig.publish (rackOf (constantPatch (0.5f)));
    juce::AudioBuffer<float> one (2, 1);
    rig.engine->process (rig.block, one, {}, rig.transport);

    // The voices keep their notes and gates and play the new patch from its first sample on;
    // the new rack is live and the old one untouched.
    EXPECT_EQ (rig.engine->liveRack, rig.racks.back().get());
    EXPECT_EQ (rig.activeVoices(), 2);
    EXPECT_EQ (voice.note, 60);
    EXPECT_TRUE (voice.gate);
    EXPECT_EQ (voice.mods[0].out[0], 0.5f);   // the CONSTANT, just run once
    EXPECT_EQ (voice.mods[1].phase[0], 0.0);  // the old OSC's phase is gone with its state
    EXPECT_FALSE (voice.fresh);
}

TEST (LayerProcess, ABusyRackLockKeepsTheRackThatPlays)
{
    LayerRig rig (rackOf (constantPatch (1.0f)));
    rig.render (64);
    const auto* first = rig.engine->liveRack;

    rig.publish (rackOf (constantPatch (0.5f)));
    {
        const juce::SpinLock::ScopedLockType publishing (rig.engine->rackLock);
        rig.render (64);
        EXPECT_EQ (rig.engine->liveRack, first);
    }
    rig.render (64);
    EXPECT_EQ (rig.engine->liveRack, rig.racks.back().get());
}

TEST (LayerProcess, ResetSilencesEverythingButKeepsCountersAndTheVoiceKeys)
{
    LayerRig rig (rackOf (constantPatch (1.0f)));
    rig.controller (1, 127);
    rig.controller (64, 127);
    rig.noteOn (60);
    rig.render (64);
    rig.engine->reset();

    EXPECT_EQ (rig.activeVoices(), 0);
    EXPECT_FALSE (rig.engine->pedal);
    EXPECT_EQ (rig.engine->wheel, 0.0f);
    EXPECT_EQ (rig.engine->expression, 1.0f);
    EXPECT_EQ (rig.engine->beat, 0.0);
    EXPECT_EQ (rig.engine->scopePeak, 0.0f);
    EXPECT_EQ (rig.engine->noteOnCount.load(), 1);
    EXPECT_NE (rig.engine->layers[0].voiceKey, -1);
    EXPECT_NE (rig.engine->liveRack, nullptr);
}

TEST (LayerProcess, AnEngineNotYetPreparedWritesSilence)
{
    Engine engine;
    ParamSet block = makeDefaultParamSet();
    juce::AudioBuffer<float> buffer (2, 64);
    for (int c = 0; c < 2; ++c)
        juce::FloatVectorOperations::fill (buffer.getWritePointer (c), 0.5f, 64);
    juce::MidiBuffer midi;
    midi.addEvent (juce::MidiMessage::noteOn (1, 60, (juce::uint8) 100), 0);
    engine.process (block, buffer, midi, {});
    EXPECT_EQ (buffer.getMagnitude (0, 64), 0.0f);
}
} // namespace
