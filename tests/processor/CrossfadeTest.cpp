#include "BlockRoadRig.h"

#include "params/MainParams.h"
#include "processor/Ferry.h"
#include "support/Allocations.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>

// The crossfade of the main voice inside the block road: the second engine starts once with
// the notes that sound, hears the same MIDI, and its output is crossed in by the ferry's share.
namespace
{
using namespace vt::test::processor;
using Slots = VuroTorvellaProcessor::ShoreSlots;

constexpr int kBlock = 256;
constexpr double kRate = 48000.0;

std::set<int> soundingNotes (const vuro::torvella::Engine& engine)
{
    std::set<int> notes;
    for (const auto& v : engine.voices)
        if (v.active && v.gate)
            notes.insert (v.note);
    return notes;
}

juce::MidiMessage on (int note, float velocity = 0.8f)
{
    return juce::MidiMessage::noteOn (1, note, velocity);
}

juce::MidiMessage off (int note)
{
    return juce::MidiMessage::noteOff (1, note);
}

juce::MidiMessage pedal (bool down)
{
    return juce::MidiMessage::controllerEvent (1, 64, down ? 127 : 0);
}

class Crossfade : public BlockRoadFixture
{
protected:
    void SetUp() override
    {
        // THE TORVELLA alone, a hand-made ferry that goes where its position says at once.
        forBoth ([] (auto& f) {
            f.windsOn ({});
            f.setOn (row::env2Release, 1500.0f);
            f.setOn (vuro::balunda::rowCrossing, 0.0f);
            f.setOn (vuro::balunda::rowPosition, 0.0f);
        });
        processor->prepareToPlay (kRate, kBlock);
        reference->prepareToPlay (kRate, kBlock);
    }

    /** Sets a row on one processor. */
    struct Setter
    {
        VuroTorvellaProcessor& p;

        void setOn (int r, float value) const
        {
            auto* parameter = p.params[(size_t) r];
            parameter->setValueNotifyingHost (parameter->convertTo0to1 (value));
        }

        void windsOn (std::initializer_list<int> winds) const
        {
            for (int w = 0; w < 4; ++w)
                setOn (row::wind (w, 0), 0.0f);
            for (const int w : winds)
                setOn (row::wind (w, 0), 1.0f);
        }
    };

    /** The same settings on the processor under test and on the reference, whose ferry stays
        off: what it plays is the main engine alone. */
    template <typename Fn>
    void forBoth (Fn&& fn)
    {
        Setter a { *processor }, b { *reference };
        fn (a);
        fn (b);
    }

    /** Shore B: the knobs as they stand, with `changes` made. */
    void storeB (std::initializer_list<std::pair<int, float>> changes)
    {
        VuroTorvellaProcessor::Shore b { "B", {} };
        for (int r = 0; r < VuroTorvellaProcessor::numParams; ++r)
        {
            const auto* p = processor->params[(size_t) r];
            b.values[(size_t) r] = p->convertFrom0to1 (p->getValue());
        }
        for (const auto& [r, value] : changes)
            b.values[(size_t) r] = value;

        Slots slots;
        slots[1] = b;
        processor->putShores (slots);
    }

    void ferry (bool on) { set (row::balundaOn, on ? 1.0f : 0.0f); }
    void position (float pos) { set (vuro::balunda::rowPosition, pos); }

    /** One block on both processors with the same MIDI at its start; `last` and `heard`
        keep the outputs. */
    void both (std::initializer_list<juce::MidiMessage> messages = {}, int numSamples = kBlock)
    {
        juce::MidiBuffer midi;
        int at = 0;
        for (const auto& m : messages)
            midi.addEvent (m, at++);
        juce::MidiBuffer midiCopy (midi);

        last.setSize (2, numSamples);
        heard.setSize (2, numSamples);
        processor->processBlock (last, midi);
        reference->processBlock (heard, midiCopy);
    }

    /** The largest difference, over both channels, between the output and `(1 − g) main +
        g second`, g ramped from `from` to `to`; main is the reference's output, second the
        second engine's. */
    double mismatch (float from, float to) const
    {
        const int n = last.getNumSamples();
        double worst = 0.0;
        for (int ch = 0; ch < 2; ++ch)
            for (int k = 0; k < n; ++k)
            {
                const double g = from + (to - from) * (double) k / (double) n;
                const double expected = (1.0 - g) * heard.getSample (ch, k) + g * processor->fadeBuffer.getSample (ch, k);
                worst = std::max (worst, std::abs (last.getSample (ch, k) - expected));
            }
        return worst;
    }

    double levelOf (const juce::AudioBuffer<float>& b) const { return vt::test::rms (b.getReadPointer (0), (size_t) b.getNumSamples()); }

    std::unique_ptr<VuroTorvellaProcessor> reference = std::make_unique<VuroTorvellaProcessor>();
    juce::AudioBuffer<float> heard;
};

TEST_F (Crossfade, AChordHeldWhileTheFerryTurnsOnSoundsInBothEngines)
{
    // B asks for fewer voices, unison pairs and the other poles: its VOICES and UNISON are not
    // the main engine's, and the second engine must not let the chord go for that.
    set (row::voiceMode, 4.0f);   // POLY 8
    set (row::unison, 1.0f);
    storeB ({ { row::voiceMode, 3.0f }, { row::unison, 2.0f }, { row::poles, 0.0f } });

    const std::set<int> chord { 60, 64, 67 };
    both ({ on (60), on (64), on (67) });
    for (int i = 0; i < 10; ++i)
        both();

    ferry (true);
    both();
    ASSERT_TRUE (processor->fadeSynced);
    EXPECT_EQ (soundingNotes (processor->fadeEngine), chord) << "from the first block on";
    EXPECT_EQ (processor->fadeMix, 0.0f);

    // A second later, parked on B: only the second engine is heard, and it plays the chord.
    for (int i = 0; i < 180; ++i)
        both();
    position (1.0f);
    both();
    both();
    EXPECT_EQ (soundingNotes (processor->engine), chord);
    EXPECT_EQ (soundingNotes (processor->fadeEngine), chord);
    EXPECT_EQ (processor->fadeEngine.heldCount, 0);

    juce::AudioBuffer<float> tail (2, 8192);
    for (int start = 0; start < 8192; start += kBlock)
    {
        both();
        tail.copyFrom (0, start, last, 0, 0, kBlock);
    }

    const auto* x = tail.getReadPointer (0);
    const double between = vt::test::toneLevel (x, 8192, 290.0, kRate);
    for (const double hz : { 261.63, 329.63, 392.0 })
    {
        EXPECT_GT (vt::test::toneLevel (x, 8192, hz, kRate), 10.0 * between) << hz << " Hz";
    }
    EXPECT_EQ (soundingNotes (processor->fadeEngine), chord);
}

TEST_F (Crossfade, NotesPedalAndReleasesWhileOnReachBothEngines)
{
    both ({ pedal (true), on (48) });
    both ({ off (48) });   // held by the pedal
    ferry (true);
    both();
    EXPECT_TRUE (processor->fadeEngine.sustain);
    EXPECT_EQ (soundingNotes (processor->fadeEngine), (std::set<int> { 48 }));

    both ({ on (72) });
    EXPECT_EQ (soundingNotes (processor->engine), (std::set<int> { 48, 72 }));
    EXPECT_EQ (soundingNotes (processor->fadeEngine), (std::set<int> { 48, 72 }));
    EXPECT_EQ (processor->fadeEngine.noteOnCount.load(), processor->engine.noteOnCount.load());

    both ({ off (72), pedal (false) });
    EXPECT_TRUE (soundingNotes (processor->engine).empty());
    EXPECT_TRUE (soundingNotes (processor->fadeEngine).empty());
}

TEST_F (Crossfade, TheOutputIsTheTwoEnginesCrossedByTheShare)
{
    storeB ({ { row::poles, 0.0f }, { row::heatOn, 1.0f } });   // switched rows only
    both ({ on (57), on (64) });
    for (int i = 0; i < 4; ++i)
        both();
    ASSERT_GT (levelOf (heard), 0.01);

    // Parked on A: the second engine plays but is not heard.
    ferry (true);
    for (int i = 0; i < 4; ++i)
    {
        both();
        EXPECT_LT (mismatch (0.0f, 0.0f), 1.0e-4) << "block " << i;
    }

    // A jump to B: one block of straight crossfade, then B alone.
    position (1.0f);
    both();
    EXPECT_LT (mismatch (0.0f, 1.0f), 1.0e-4);
    EXPECT_GT (mismatch (0.0f, 0.0f), 1.0e-2) << "the second engine sounds otherwise";
    both();
    EXPECT_LT (mismatch (1.0f, 1.0f), 1.0e-4);

    // Off: the main engine alone from the very first block, no ramp.
    ferry (false);
    both();
    EXPECT_FALSE (processor->fadeSynced);
    EXPECT_LT (mismatch (0.0f, 0.0f), 1.0e-4);

    // On again, straight onto B: the first block starts at the share it has, without a ramp.
    ferry (true);
    both();
    EXPECT_EQ (processor->fadeMix, 1.0f);
    EXPECT_LT (mismatch (1.0f, 1.0f), 1.0e-4);
    EXPECT_EQ (soundingNotes (processor->fadeEngine), (std::set<int> { 57, 64 }));
}

TEST_F (Crossfade, ABlockTheSecondEngineCannotHoldIsPlayedByTheMainEngineAlone)
{
    storeB ({ { row::poles, 0.0f } });
    position (0.5f);
    both ({ on (60) });
    ferry (true);
    both();
    ASSERT_TRUE (processor->fadeSynced);

    // Longer than announced, or more channels than two: stopped for that block.
    both ({}, 2 * kBlock);
    EXPECT_FALSE (processor->fadeSynced);
    EXPECT_EQ (processor->fadeMix, 0.0f);

    both();
    EXPECT_TRUE (processor->fadeSynced) << "the next fitting block starts it afresh";
    EXPECT_EQ (soundingNotes (processor->fadeEngine), (std::set<int> { 60 }));

    juce::AudioBuffer<float> wide (3, kBlock);
    juce::MidiBuffer midi;
    processor->processBlock (wide, midi);
    EXPECT_FALSE (processor->fadeSynced);
    EXPECT_FALSE (vt::test::hasBadSamples (wide.getReadPointer (0), kBlock));
    EXPECT_GT (vt::test::rms (wide.getReadPointer (0), kBlock), 0.001);

    // A mono output fits: both engines play into its one channel.
    juce::AudioBuffer<float> mono (1, kBlock);
    processor->processBlock (mono, midi);
    EXPECT_TRUE (processor->fadeSynced);
    EXPECT_FALSE (vt::test::hasBadSamples (mono.getReadPointer (0), kBlock));
    EXPECT_GT (vt::test::rms (mono.getReadPointer (0), kBlock), 0.001);
}

TEST_F (Crossfade, BlocksWithTheFerryOnAllocateNothing)
{
    // Every path of the ferry and the crossfade: starts, route and pad, hand-made moves and
    // the tide, new shores between blocks, notes and the pedal.
    storeB ({ { row::poles, 0.0f }, { row::voiceMode, 7.0f }, { row::cutoff, 300.0f } });
    set (row::echoOn, 1.0f);
    set (row::spaceOn, 1.0f);
    set (vuro::balunda::rowCrossing, 2.0f);
    set (vuro::balunda::rowRoute, 3.0f);
    ferry (true);

    juce::AudioBuffer<float> buffer (2, kBlock);
    juce::MidiBuffer midi;
    midi.ensureSize (4096);
    std::vector<Slots> shoreSets (4);
    for (size_t k = 0; k < shoreSets.size(); ++k)
    {
        for (int s = 1; s <= (int) k + 1; ++s)
        {
            VuroTorvellaProcessor::Shore shore { "S", vuro::torvella::makeDefaultParamSet() };
            shore.values[(size_t) row::cutoff] = 200.0f * (float) (s + (int) k);
            shore.values[(size_t) row::voiceMode] = (float) ((s + (int) k) % 8);
            shore.values[(size_t) row::poles] = (float) (s % 2);
            shoreSets[k][(size_t) s] = shore;
        }
    }

    size_t allocations = 0;
    for (int b = 0; b < 400; ++b)
    {
        // The message thread's part, outside the count.
        if (b % 37 == 0)
            processor->putShores (shoreSets[(size_t) (b / 37) % shoreSets.size()]);
        set (vuro::balunda::rowPosition, (float) ((b / 10) % 5) / 4.0f);
        set (vuro::balunda::rowPad, (b / 100) % 2 == 1 ? 1.0f : 0.0f);
        set (vuro::balunda::rowTide, (b / 50) % 2 == 1 ? 1.0f : 0.0f);
        set (vuro::balunda::rowPadX, (float) (b % 7) / 6.0f);
        if (b % 60 == 59)
            ferry (false);
        if (b % 60 == 0)
            ferry (true);

        midi.clear();
        if (b % 3 == 0)
            midi.addEvent (on (48 + b % 24), b % kBlock);
        if (b % 3 == 1)
            midi.addEvent (off (48 + (b - 1) % 24), 7);
        if (b % 40 == 5)
            midi.addEvent (pedal ((b / 40) % 2 == 0), 0);

        const vt::test::AllocationCounter counter;
        processor->processBlock (buffer, midi);
        allocations += counter.count();
    }

    EXPECT_EQ (allocations, 0u);
    EXPECT_TRUE (cleanSamples (buffer));
}
} // namespace
