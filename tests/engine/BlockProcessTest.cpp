#include "dsp/SignalGuards.h"
#include "engine/Engine.h"
#include "engine/VoiceCall.h"
#include "params/Destinations.h"
#include "params/MainParams.h"

#include "support/Allocations.h"
#include "support/Signal.h"
#include "VoiceRig.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <functional>
#include <memory>
#include <vector>

using namespace vuro::torvella;
using vuro::sameBits;

namespace
{
constexpr int minorScale = 1, freeScale = 8;

/** The whole block road of one engine: MIDI at absolute sample positions, cut into blocks of
    any size, with the host transport running or stopped. */
struct BlockRig
{
    std::unique_ptr<Engine> engine = std::make_unique<Engine>();
    ParamSet values = makeDefaultParamSet();
    double rate;
    bool hostPlaying = false;
    double bpm = 120.0;
    int beatsPerBar = 4;
    double startBeat = 0.0;
    std::vector<std::pair<int, juce::MidiMessage>> events;
    long long position = 0;   // samples rendered so far
    std::function<void (BlockRig&)> beforeBlock;   // called before each block, if set

    explicit BlockRig (double sampleRate = 48000.0, int maxBlock = 512) : rate (sampleRate)
    {
        engine->prepare (sampleRate, maxBlock);
    }

    /** A sound whose pitch measures cleanly: OSC 1's saw alone, one voice, envelopes open and
        held, the lanes off. */
    void plain()
    {
        vt::test::setPlainVoice (values);
        values[row::seqOn] = 0.0f;
        values[row::trig] = 0.0f;
    }

    void at (double seconds, const juce::MidiMessage& m) { events.push_back ({ (int) std::lround (seconds * rate), m }); }
    void noteOn (double seconds, int note) { at (seconds, juce::MidiMessage::noteOn (1, note, (juce::uint8) 100)); }
    void noteOff (double seconds, int note) { at (seconds, juce::MidiMessage::noteOff (1, note)); }

    /** Every lane step of lane n to one value and act. */
    void fillLane (int n, float value, int act = 0)
    {
        for (int k = 0; k < 32; ++k)
        {
            values[(size_t) row::stepValue (n, k)] = value;
            values[(size_t) row::stepAct (n, k)] = (float) act;
        }
    }

    vt::test::VoiceOutput render (double seconds, int blockSize = 64, int channels = 2)
    {
        const auto total = (int) std::lround (seconds * rate);
        vt::test::VoiceOutput out;
        out.left.resize ((size_t) total);
        out.right.resize ((size_t) total);

        juce::AudioBuffer<float> buffer (channels, blockSize);
        juce::MidiBuffer midi;
        for (int done = 0; done < total; done += blockSize)
        {
            const int n = std::min (blockSize, total - done);
            buffer.setSize (channels, n, false, false, true);
            midi.clear();
            for (const auto& [at, m] : events)
                if (at >= position && at < position + n)
                    midi.addEvent (m, (int) (at - position));

            if (beforeBlock)
                beforeBlock (*this);
            Transport transport;
            transport.playing = hostPlaying;
            transport.positionValid = hostPlaying;
            transport.bpm = bpm;
            transport.beatsPerBar = beatsPerBar;
            transport.ppq = startBeat + (double) position * bpm / 60.0 / rate;
            engine->process (values, buffer, midi, transport);

            for (int i = 0; i < n; ++i)
            {
                out.left[(size_t) (done + i)] = buffer.getSample (0, i);
                out.right[(size_t) (done + i)] = buffer.getSample (channels > 1 ? 1 : 0, i);
            }
            position += n;
        }
        vt::test::listen (out.left, out.right, rate);
        return out;
    }
};

double pitchOf (const vt::test::VoiceOutput& out, double rate, double from, double length)
{
    const auto w = vt::test::window (out.mono(), rate, from, length);
    return vt::test::estimatePitch (w.data(), w.size(), rate, 50.0, 3000.0);
}

double noteHz (double note)
{
    return 440.0 * std::pow (2.0, (note - 69.0) / 12.0);
}

//==============================================================================
// A chord, a release and a later note through the full default chain with ECHO and SPACE,
// at three rates and five block sizes.
TEST (BlockProcess, RendersAtEveryRateAndBlockSize)
{
    for (double sampleRate : { 44100.0, 48000.0, 96000.0 })
    {
        vt::test::VoiceOutput reference;
        for (int blockSize : { 16, 1, 64, 100, 512 })
        {
            BlockRig rig (sampleRate, blockSize);
            rig.values[row::echoOn] = 1.0f;
            rig.values[row::spaceOn] = 1.0f;
            for (int note : { 48, 55, 60, 64 })
                rig.noteOn (0.01, note);
            for (int note : { 48, 55, 60, 64 })
                rig.noteOff (0.45, note);
            rig.noteOn (0.5, 72);
            rig.noteOff (0.7, 72);
            const auto out = rig.render (1.0, blockSize);

            for (const auto* side : { &out.left, &out.right })
            {
                EXPECT_FALSE (vt::test::hasBadSamples (side->data(), side->size())) << sampleRate << " / " << blockSize;
                EXPECT_LE (vt::test::peak (side->data(), side->size()), 1.0);
            }
            EXPECT_GT (vt::test::rms (out.left.data(), out.size()), 0.01);

            if (blockSize == 16)
            {
                reference = out;
                continue;
            }

            if (blockSize % 16 == 0)
            {
                // The slices start at the same places: the very same samples.
                EXPECT_EQ (out.left, reference.left) << sampleRate << " / " << blockSize;
                EXPECT_EQ (out.right, reference.right) << sampleRate << " / " << blockSize;
            }
            else
            {
                // Other slice starts, so slightly different coefficient updates, but no clicks at
                // the block edges: no step larger than the reference's largest.
                const double steps = vt::test::largestStep (out.left.data(), out.size());
                EXPECT_LE (steps, 1.25 * vt::test::largestStep (reference.left.data(), reference.size()) + 1.0e-3)
                    << sampleRate << " / " << blockSize;
                EXPECT_NEAR (vt::test::rms (out.left.data(), out.size()), vt::test::rms (reference.left.data(), reference.size()),
                             0.1 * vt::test::rms (reference.left.data(), reference.size()));
            }
        }
    }
}

TEST (BlockProcess, HostTempoStepsTheLanes)
{
    // At 120 BPM a "1/16" lane steps every 0.125 s, with or without notes.
    BlockRig rig;
    rig.hostPlaying = true;
    rig.values[row::laneRate (0)] = 4.0f;
    rig.values[row::laneLength (0)] = 32.0f;

    std::vector<long long> changes;
    std::int64_t counter = Engine::noCounter;
    for (int block = 0; block < 3000; ++block)
    {
        rig.render (16.0 / rig.rate, 16);
        if (rig.engine->lanes[0].lastCounter != counter)
            changes.push_back (rig.position - 16);
        counter = rig.engine->lanes[0].lastCounter;
        EXPECT_TRUE (rig.engine->clockRunning);
    }
    ASSERT_GE (changes.size(), 7u);
    for (size_t k = 0; k < changes.size(); ++k)
        EXPECT_EQ (changes[k], (long long) k * 6000) << k;
    EXPECT_EQ (rig.engine->lanes[0].pos, 7);

    // A jump back restarts every lane at the step of the new position and clears MUTATE.
    rig.values[row::laneMutate (0)] = 1.0f;
    rig.render (4.0, 64);   // two more passes: the offsets drift
    EXPECT_NE (rig.engine->lanes[0].mutation[0], 0.0f);
    rig.position = 0;
    rig.startBeat = 1.0;    // song position 1 beat: step 5 of "1/16"
    rig.render (16.0 / rig.rate, 16);
    for (float x : rig.engine->lanes[0].mutation)
        EXPECT_EQ (x, 0.0f);
    EXPECT_EQ (rig.engine->lanes[0].pos, 4);
    EXPECT_EQ (rig.engine->lanes[0].lastCounter, 4);
}

// The lanes keep what they read of the values while the blocks bring the same values in a
// bar of the same length: a new RATE, or another bar, takes hold at the next block.
TEST (BlockProcess, TheLanesReadNewSettingsAtTheNextBlock)
{
    BlockRig rig;
    rig.hostPlaying = true;
    rig.startBeat = 10.0;
    rig.values[row::swing] = 0.0f;
    rig.values[row::laneRate (0)] = 12.0f;   // 1 BAR
    rig.values[row::laneLength (0)] = 32.0f;

    const auto counterAfterABlock = [&rig]
    {
        rig.render (64.0 / rig.rate, 64);
        return rig.engine->lanes[0].lastCounter;
    };
    EXPECT_EQ (counterAfterABlock(), 2);     // bars of four beats: beat 10 is in the third
    EXPECT_EQ (counterAfterABlock(), 2);
    rig.beatsPerBar = 3;
    EXPECT_EQ (counterAfterABlock(), 3);     // bars of three: the fourth
    rig.values[row::laneRate (0)] = 4.0f;    // 1/16
    EXPECT_EQ (counterAfterABlock(), 40);
    rig.beatsPerBar = 4;
    EXPECT_EQ (counterAfterABlock(), 40);    // a sixteenth is a sixteenth in any bar
    rig.values[row::laneRate (0)] = 12.0f;
    EXPECT_EQ (counterAfterABlock(), 2);
}

// Each slice's voices write the whole mix before the decimators read it, whether it was
// cleared first or the first voices write it as they add: a mix left holding anything from
// before (here NaNs put there before every slice) changes nothing, with one voice, two, three
// or five, while they start, hold and end.
TEST (BlockProcess, TheVoicesWriteTheWholeMix)
{
    BlockRig clean, poisoned;
    poisoned.beforeBlock = [] (BlockRig& rig)
    {
        std::fill (rig.engine->mixL.begin(), rig.engine->mixL.end(), std::nanf (""));
        std::fill (rig.engine->mixR.begin(), rig.engine->mixR.end(), std::nanf (""));
    };
    for (auto* rig : { &clean, &poisoned })
    {
        const int notes[] { 48, 55, 60, 64, 67 };
        for (int k = 0; k < 5; ++k)
        {
            rig->noteOn (0.02 + 0.05 * (k == 0 ? 0 : (k < 3 ? 1 : 2)), notes[k]);
            rig->noteOff (0.2 + 0.01 * k, notes[k]);
        }
    }

    const auto a = clean.render (0.5, Engine::sliceLength);
    const auto b = poisoned.render (0.5, Engine::sliceLength);
    ASSERT_EQ (a.size(), b.size());
    for (size_t i = 0; i < a.size(); ++i)
        ASSERT_TRUE (sameBits (a.left[i], b.left[i]) && sameBits (a.right[i], b.right[i])) << "sample " << i;
    EXPECT_GT (*std::max_element (a.left.begin(), a.left.end()), 0.01f);
}

TEST (BlockProcess, FreeClockRunsWhileAnythingSounds)
{
    BlockRig rig;
    rig.values[row::keyReset] = 1.0f;
    rig.values[row::env2Release] = 50.0f;

    // Stopped host, nothing sounding: the lanes stand still.
    rig.render (0.1);
    EXPECT_FALSE (rig.engine->clockRunning);
    EXPECT_EQ (rig.engine->freeClock, 0.0);
    EXPECT_EQ (rig.engine->lanes[0].lastCounter, Engine::noCounter);

    // A key starts the engine's own clock at 120 BPM ...
    rig.noteOn (0.1, 60);
    rig.noteOff (0.6, 60);
    rig.render (0.5);
    EXPECT_TRUE (rig.engine->clockRunning);
    EXPECT_NEAR (rig.engine->freeClock, 1.0, 0.01);
    EXPECT_EQ (rig.engine->lanes[0].pos, 3);

    // ... which runs through the release tail and stops when the last voice falls silent.
    rig.render (0.02);
    EXPECT_TRUE (rig.engine->clockRunning);
    rig.render (1.0);
    EXPECT_FALSE (rig.engine->clockRunning);
    const double stoppedAt = rig.engine->freeClock;
    rig.render (0.2);
    EXPECT_EQ (rig.engine->freeClock, stoppedAt);

    // KEY RESET: the next first key starts the lanes again from their first step.
    rig.noteOn (rig.position / rig.rate + 0.001, 62);
    rig.render (0.05);
    EXPECT_LT (rig.engine->freeClock, 0.2);
    EXPECT_EQ (rig.engine->lanes[0].pos, 0);
}

// While nothing sounds, the engine idles (its decimators skipped, its lanes still): silence
// comes out, and a note after a long silence plays exactly as one after a short one.
TEST (BlockProcess, IdlingLeavesNoTrace)
{
    BlockRig soon, late;
    soon.noteOn (1.0, 57);
    late.noteOn (4.0, 57);

    const auto idle = late.render (4.0);
    EXPECT_EQ (idle.left, std::vector<float> (idle.left.size(), 0.0f));
    EXPECT_EQ (idle.right, std::vector<float> (idle.right.size(), 0.0f));
    EXPECT_EQ (late.engine->activeVoices, 0);

    soon.render (1.0);
    const auto first = soon.render (1.0);
    const auto second = late.render (1.0);
    EXPECT_GT (vt::test::rms (first.left.data(), first.left.size()), 0.01);
    EXPECT_EQ (first.left, second.left);
    EXPECT_EQ (first.right, second.right);
}

struct PitchCase
{
    const char* what;
    std::function<void (BlockRig&)> set;
    double semitones;   // heard above note 57
};

// Modulation heard as pitch: lanes in knob space and through SCALE, lanes moving each other's
// AMOUNT, the wheel after the scale, ENV 3 per voice.
TEST (BlockProcess, ModulationMovesThePitch)
{
    const PitchCase cases[] = {
        { "lane PITCH at 0.5 in MINOR", [] (BlockRig& r) {
              r.values[row::seqOn] = 1.0f;
              r.values[row::laneDest (0)] = (float) findDest ("PITCH");
              r.values[row::laneAmount (0)] = 1.0f;
              r.values[row::scale] = (float) minorScale;
              r.fillLane (0, 0.5f);
          }, 12.0 },
        { "lane PITCH at 0.05 pulled to the scale", [] (BlockRig& r) {
              r.values[row::seqOn] = 1.0f;
              r.values[row::laneDest (0)] = (float) findDest ("OSC 1 PITCH");
              r.values[row::laneAmount (0)] = 1.0f;
              r.values[row::scale] = (float) minorScale;
              r.fillLane (0, 0.05f);
          }, 2.0 },
        { "lane PITCH at 0.05 FREE", [] (BlockRig& r) {
              r.values[row::seqOn] = 1.0f;
              r.values[row::laneDest (0)] = (float) findDest ("PITCH");
              r.values[row::laneAmount (0)] = 1.0f;
              r.values[row::scale] = (float) freeScale;
              r.fillLane (0, 0.05f);
          }, 1.2 },
        { "lane on another oscillator", [] (BlockRig& r) {
              r.values[row::seqOn] = 1.0f;
              r.values[row::laneDest (0)] = (float) findDest ("OSC 2 PITCH");
              r.values[row::laneAmount (0)] = 1.0f;
              r.fillLane (0, 0.5f);
          }, 0.0 },
        { "SEQ off", [] (BlockRig& r) {
              r.values[row::laneDest (0)] = (float) findDest ("PITCH");
              r.values[row::laneAmount (0)] = 1.0f;
              r.fillLane (0, 0.5f);
          }, 0.0 },
        { "lane 1 raises lane 2's AMOUNT", [] (BlockRig& r) {
              r.values[row::seqOn] = 1.0f;
              r.values[row::laneDest (0)] = (float) findDest ("LANE 2 AMOUNT");
              r.values[row::laneAmount (0)] = 1.0f;
              r.fillLane (0, 1.0f);
              r.values[row::laneDest (1)] = (float) findDest ("PITCH");
              r.values[row::laneAmount (1)] = 0.2f;   // 0.2 + 1, held at 1
              r.fillLane (1, 0.5f);
          }, 12.0 },
        { "wheel after the scale", [] (BlockRig& r) {
              r.values[row::scale] = (float) minorScale;
              r.values[row::wheelDest] = (float) findDest ("PITCH");
              r.values[row::wheelAmount] = 0.3f;
              r.at (0.0, juce::MidiMessage::controllerEvent (1, 1, 127));
          }, 7.2 },
        { "ENV 3 on each voice", [] (BlockRig& r) {
              r.values[row::env3On] = 1.0f;
              r.values[row::env3Attack] = 0.5f;
              r.values[row::env3Sustain] = 1.0f;
              r.values[row::env3Dest] = (float) findDest ("PITCH");
              r.values[row::env3Amount] = 0.25f;
          }, 6.0 },
        { "ENV 3 on with DEST OFF", [] (BlockRig& r) {
              r.values[row::env3On] = 1.0f;
              r.values[row::env3Dest] = 0.0f;
          }, 0.0 },
    };

    for (const auto& c : cases)
    {
        BlockRig rig;
        rig.plain();
        c.set (rig);
        rig.noteOn (0.0, 57);
        const auto out = rig.render (0.6);
        const double heard = vt::test::semitones (pitchOf (out, rig.rate, 0.3, 0.25), noteHz (57.0));
        EXPECT_NEAR (heard, c.semitones, 0.08) << c.what;
    }
}

TEST (BlockProcess, WhatTheCallsShareIsKeptOnlyWhileTheValuesStand)
{
    // The voices' shared settings are kept from slice to slice while the values stand, and
    // each voice keeps what its call worked out from inputs that stand (its oscillators'
    // increments, its pan, its filter settings). Against the old form, which works them all
    // out for every slice (here: each block a slice, the count of the values moved and what
    // the voices kept forgotten before each), it must sound the same bit for bit through lanes that
    // move the filter and an envelope time, the wheel, automation between blocks, ENV 3 on
    // each voice's own copy and a chord with a later note, at two rates.
    for (double sampleRate : { 48000.0, 44100.0 })
    {
        const auto play = [sampleRate] (bool everySlice, int& kept)
        {
            BlockRig rig (sampleRate, 16);
            rig.values[row::seqOn] = 1.0f;
            rig.values[row::laneDest (0)] = (float) findDest ("CUTOFF");
            rig.values[row::laneAmount (0)] = 0.6f;
            rig.values[row::laneDest (1)] = (float) findDest ("RESONANCE");
            rig.values[row::laneAmount (1)] = 0.5f;
            for (int k = 0; k < 32; ++k)
                rig.values[(size_t) row::stepValue (0, k)] = (float) (k % 4) / 3.0f;
            rig.values[row::wheelDest] = (float) findDest ("CUTOFF");
            rig.values[row::wheelAmount] = 0.5f;
            rig.values[row::env3Dest] = (float) findDest ("RESONANCE");
            rig.values[row::env3Amount] = 0.7f;
            rig.values[row::slop] = sampleRate == 48000.0 ? 0.0f : 0.35f;   // without drift the pitches stand
            for (int note : { 48, 55, 60 })
                rig.noteOn (0.01, note);
            rig.at (0.2, juce::MidiMessage::controllerEvent (1, 1, 90));
            rig.noteOn (0.3, 67);
            rig.noteOff (0.5, 48);

            // A block without ENV 3 (which makes its own for each voice) kept the shared
            // settings when they are still those kept before it.
            const KeptSharedCall* const memo = rig.engine->keptSharedCall.get();
            std::uint64_t lastCount = 0;
            bool lastShared = false;
            rig.beforeBlock = [&, everySlice] (BlockRig& r)
            {
                kept += lastShared && memo->valid && memo->valuesCount == lastCount ? 1 : 0;
                if (everySlice)
                {
                    ++r.engine->valuesCount;
                    for (auto& v : r.engine->voices)
                        v.kept = {};
                }
                const double t = (double) r.position / r.rate;
                if (std::abs (t - 0.25) < 0.5 / 1000.0)
                    r.values[row::env2Decay] = 900.0f, r.values[row::filterDrive] = 0.7f;
                r.values[row::env3On] = t > 0.35 && t < 0.55 ? 1.0f : 0.0f;
                lastShared = r.values[row::env3On] == 0.0f && t > 0.05;
                lastCount = memo->valuesCount;
            };
            return rig.render (0.7, 16);
        };

        int keptSlices = 0, keptEverySlice = 0;
        const auto kept = play (false, keptSlices);
        const auto anew = play (true, keptEverySlice);
        EXPECT_GT (keptSlices, 100) << "the shared settings were kept for some slices";
        EXPECT_EQ (keptEverySlice, 0);
        ASSERT_EQ (kept.size(), anew.size());
        for (size_t i = 0; i < kept.size(); ++i)
        {
            ASSERT_EQ (std::bit_cast<std::uint32_t> (kept.left[i]), std::bit_cast<std::uint32_t> (anew.left[i])) << i;
            ASSERT_EQ (std::bit_cast<std::uint32_t> (kept.right[i]), std::bit_cast<std::uint32_t> (anew.right[i])) << i;
        }
        EXPECT_GT (vt::test::rms (kept.left.data(), kept.size()), 0.01);
    }
}

TEST (BlockProcess, AmpAndPan)
{
    auto level = [] (float amount, float step, const char* dest = "AMP")
    {
        BlockRig rig;
        rig.plain();
        rig.values[row::seqOn] = 1.0f;
        rig.values[row::laneDest (0)] = (float) findDest (dest);
        rig.values[row::laneAmount (0)] = amount;
        rig.fillLane (0, step);
        rig.noteOn (0.0, 57);
        const auto out = rig.render (0.4);
        const auto l = vt::test::window (out.left, rig.rate, 0.2, 0.2);
        const auto r = vt::test::window (out.right, rig.rate, 0.2, 0.2);
        return std::pair { vt::test::rms (l.data(), l.size()), vt::test::rms (r.data(), r.size()) };
    };

    const double full = level (0.0f, 0.0f).first;
    EXPECT_GT (full, 0.05);
    EXPECT_LT (level (1.0f, 0.0f).first, 1.0e-4 * full);     // AMP +1 at output 0: muted
    EXPECT_LT (level (-1.0f, 1.0f).first, 1.0e-4 * full);    // AMP −1 at output 1: muted
    EXPECT_NEAR (level (1.0f, 1.0f).first, full, 0.01 * full);
    EXPECT_NEAR (level (0.5f, 0.0f).first, 0.5 * full, 0.02 * full);

    // PAN: a lane at 1 with AMOUNT 1 moves the voice hard right.
    const auto [l, r] = level (1.0f, 1.0f, "PAN");
    EXPECT_LT (l, 0.01 * r);
}

TEST (BlockProcess, WindRowDeltas)
{
    BlockRig rig;
    rig.values[row::seqOn] = 1.0f;
    rig.values[row::laneDest (0)] = (float) findDest ("NORTE LEVEL");
    rig.values[row::laneAmount (0)] = 0.5f;
    rig.fillLane (0, 1.0f);
    rig.values[row::wheelDest] = (float) findDest ("SUR PAN");
    rig.values[row::wheelAmount] = -0.4f;
    rig.values[row::env3On] = 1.0f;
    rig.values[row::env3Dest] = (float) findDest ("ORIENTE CUTOFF");
    rig.at (0.0, juce::MidiMessage::controllerEvent (1, 1, 127));
    rig.noteOn (0.0, 60);
    rig.hostPlaying = true;
    rig.render (0.2);

    EXPECT_FLOAT_EQ (rig.engine->rowDelta[414], 0.5f);
    EXPECT_FLOAT_EQ (rig.engine->rowDelta[463], -0.4f);
    EXPECT_EQ (rig.engine->rowDelta[532], 0.0f);   // ENV 3 moves voices only, never the winds
    EXPECT_EQ (rig.engine->rowDelta[436], 0.0f);
}

TEST (BlockProcess, MonoBufferIsTheMeanOfBothSides)
{
    BlockRig stereo, mono;
    for (auto* rig : { &stereo, &mono })
    {
        rig->values[row::spread] = 1.0f;
        rig->noteOn (0.0, 60);
        rig->noteOn (0.0, 67);
    }
    const auto a = stereo.render (0.3, 64, 2);
    const auto b = mono.render (0.3, 64, 1);
    for (size_t i = 0; i < a.size(); ++i)
        ASSERT_NEAR (b.left[i], 0.5f * (a.left[i] + a.right[i]), 1.0e-5f) << i;
    EXPECT_GT (vt::test::rms (b.left.data(), b.size()), 0.01);

    // A buffer with more channels: the third stays silent.
    BlockRig three;
    three.noteOn (0.0, 60);
    juce::AudioBuffer<float> buffer (3, 256);
    juce::MidiBuffer midi;
    midi.addEvent (juce::MidiMessage::noteOn (1, 60, (juce::uint8) 100), 0);
    three.engine->process (three.values, buffer, midi, Transport {});
    EXPECT_GT (buffer.getMagnitude (0, 0, 256), 0.0f);
    EXPECT_EQ (buffer.getMagnitude (2, 0, 256), 0.0f);
}

TEST (BlockProcess, ScopeGlowAndView)
{
    BlockRig rig;
    rig.values[row::filterDrive] = 0.8f;
    rig.noteOn (0.0, 57);
    const auto out = rig.render (0.2);

    View view;
    rig.engine->copyView (view);
    EXPECT_GT (vt::test::peak (view.scope, 1024), 0.01);
    EXPECT_GT (view.scopePeak, 0.01f);
    EXPECT_EQ (view.activeVoices, 1);
    EXPECT_NEAR (view.glow, 0.2f, 0.01f);   // 0.25 × DRIVE, approached by a fifth per block
    EXPECT_GT (view.level, 0.01f);

    // The scope holds the mean of both sides, newest last.
    const int newest = (rig.engine->scopeWrite + Engine::scopeSize - 1) % Engine::scopeSize;
    EXPECT_FLOAT_EQ (rig.engine->scope[newest], 0.5f * (out.left.back() + out.right.back()));
}

// The scope's ring holds the mean of both sides of every sample, newest last, across its
// end too: blocks of 13 samples cut slices that wrap around it.
TEST (BlockProcess, TheScopeHoldsEverySampleAcrossItsEnd)
{
    BlockRig rig;
    rig.noteOn (0.0, 45);
    const auto out = rig.render (0.2, 13);
    ASSERT_GT (out.size(), (size_t) Engine::scopeSize);

    const auto& e = *rig.engine;
    for (int k = 1; k <= Engine::scopeSize; ++k)
    {
        const size_t i = out.size() - (size_t) k;
        const float expected = (out.left[i] + out.right[i]) * 0.5f;
        ASSERT_TRUE (sameBits (e.scope[(e.scopeWrite - k + Engine::scopeSize) % Engine::scopeSize], expected))
            << k << " samples back";
    }
    EXPECT_GT (vt::test::peak (e.scope, Engine::scopeSize), 0.01);
}

TEST (BlockProcess, RecoversFromANonFiniteWindSample)
{
    BlockRig rig;
    rig.values[row::echoOn] = rig.values[row::spaceOn] = rig.values[row::tapsOn] = 1.0f;
    rig.noteOn (0.0, 60);
    std::vector<float> wind (64, 0.0f);
    wind[10] = std::nanf ("");
    rig.engine->windInL = rig.engine->windInR = wind.data();
    rig.render (64.0 / rig.rate);
    wind[10] = 0.0f;
    const auto out = rig.render (0.3);
    EXPECT_FALSE (vt::test::hasBadSamples (out.left.data(), out.size()));
    EXPECT_GT (vt::test::rms (out.left.data() + out.size() / 2, out.size() / 2), 0.01);
}

// The road runs with no allocation (and so no lock that could allocate) on a busy block: every
// effect, lanes striking, ENV 3 per voice, the wheel and all 32 voices.
TEST (BlockProcess, AllocatesNothing)
{
    BlockRig rig (48000.0, 256);
    for (int r : { row::echoOn, row::spaceOn, row::tapsOn, row::heatOn, row::env3On })
        rig.values[(size_t) r] = 1.0f;
    rig.values[row::trig] = 2.0f;
    rig.values[row::env3Dest] = (float) findDest ("TAPS LEVEL");
    for (int n = 0; n < 4; ++n)
        rig.values[row::laneDirection (n)] = (float) n + 1.0f;   // every direction but FORWARD
    for (int note = 40; note < 72; ++note)
        rig.noteOn (0.0, note);
    rig.at (0.001, juce::MidiMessage::controllerEvent (1, 1, 100));
    rig.render (0.05, 256);   // JUCE's MIDI buffer grows in the rig, not in the engine

    juce::AudioBuffer<float> buffer (2, 256);
    juce::MidiBuffer midi;
    midi.addEvent (juce::MidiMessage::noteOn (1, 80, (juce::uint8) 100), 3);
    midi.addEvent (juce::MidiMessage::pitchWheel (1, 10000), 40);
    Transport transport;
    transport.playing = transport.positionValid = true;

    vt::test::AllocationCounter counter;
    for (int block = 0; block < 50; ++block)
    {
        transport.ppq = block * 0.01;
        rig.engine->process (rig.values, buffer, midi, transport);
    }
    EXPECT_EQ (counter.count(), 0u);
    EXPECT_EQ (rig.engine->activeVoices, 32);
}
} // namespace

// The block road sees two calls share a road by their inputs alone when these are the same bit
// for bit. A change of any input that moves the road must make them differ, or voices on other
// roads would be rendered in one quad: each road input moved on its own, across its road's
// edges (each morph, silence, a NaN wave, a width outside 0..1), from each of several calls.
TEST (BlockProcess, EveryInputThatMovesARoadIsLookedAt)
{
    const auto callOf = [] (float wave, float width, float level, bool sync, bool waves, bool fourPole)
    {
        VoiceCall call;
        for (int k = 0; k < 2; ++k)
            call.wave[k] = wave, call.pulseWidth[k] = width, call.level[k] = level;
        call.sync = sync, call.wavesOn = waves, call.filter.fourPole = fourPole;
        return call;
    };
    const std::vector<VoiceCall> bases { callOf (0.0f, 0.5f, 1.0f, false, false, true),
                                         callOf (1.5f, 0.2f, 0.0f, true, true, false),
                                         callOf (2.5f, 1.0f, 0.7f, false, true, true) };

    const float waves[] { 0.0f, 0.001f, 0.5f, 1.0f, 1.5f, 2.0f, 2.9f, std::nanf ("") };
    const float widths[] { 0.0f, 0.5f, 1.0f, -0.1f, 1.1f };
    const float levels[] { 0.0f, -0.0f, 0.3f, 1.0f };
    int moved = 0;
    for (const auto& base : bases)
    {
        EXPECT_TRUE (VoiceQuad::sameRoadInputs (base, base));
        std::vector<VoiceCall> changed;
        for (int k = 0; k < 2; ++k)
        {
            for (float w : waves)
                changed.push_back (base), changed.back().wave[k] = w;
            for (float w : widths)
                changed.push_back (base), changed.back().pulseWidth[k] = w;
            for (float l : levels)
                changed.push_back (base), changed.back().level[k] = l;
        }
        changed.push_back (base), changed.back().sync = ! base.sync;
        changed.push_back (base), changed.back().wavesOn = ! base.wavesOn;
        changed.push_back (base), changed.back().filter.fourPole = ! base.filter.fourPole;

        for (const auto& other : changed)
        {
            if (VoiceQuad::road (other) == VoiceQuad::road (base))
                continue;
            ++moved;
            EXPECT_FALSE (VoiceQuad::sameRoadInputs (base, other));
            EXPECT_FALSE (VoiceQuad::sameRoadInputs (other, base));
        }
    }
    EXPECT_GT (moved, 30);   // the table crosses the roads' edges
}
