#include "params/MainParams.h"
#include "params/MainRows.h"
#include "processor/Crossfade.h"
#include "support/Signal.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <set>
#include <vector>

// The second engine taken over from the main one: the notes, the pedal and HOLD, the clock;
// and the crossing of the two outputs. Two bare engines, without the processor around them.
namespace
{
namespace row = vuro::torvella::row;
using vuro::torvella::Engine;
using vuro::torvella::ParamSet;

constexpr double kRate = 48000.0;
constexpr int kBlock = 256;

enum Mode : int
{
    mono = 0,
    legato = 1,
    poly4 = 3,
    poly8 = 4,
    poly32 = 6,
    unison = 7
};

/** A set of the main voice with VOICES `mode`, UNISON `unisonCount` and a long release, so
    that a note let go stays visible. */
ParamSet voiceSet (int mode, int unisonCount = 1)
{
    auto values = vuro::torvella::makeDefaultParamSet();
    values[(size_t) row::voiceMode] = (float) mode;
    values[(size_t) row::unison] = (float) unisonCount;
    values[(size_t) row::env2Release] = 2000.0f;
    return values;
}

class CrossfadeStart : public ::testing::Test
{
protected:
    CrossfadeStart()
    {
        first->prepare (kRate, kBlock);
        second->prepare (kRate, kBlock);
        buffer.setSize (2, kBlock);
    }

    /** One block of `engine` with these MIDI messages at its start. */
    void play (Engine& engine, const ParamSet& values, std::initializer_list<juce::MidiMessage> messages = {})
    {
        juce::MidiBuffer midi;
        int at = 0;
        for (const auto& m : messages)
            midi.addEvent (m, at++);
        engine.process (values, buffer, midi, transport);
    }

    /** Sets of notes that sound (voice active and gated), and of voices' notes. */
    static std::set<int> sounding (const Engine& engine)
    {
        std::set<int> notes;
        for (const auto& v : engine.voices)
            if (v.active && v.gate)
                notes.insert (v.note);
        return notes;
    }

    static std::vector<int> heldStack (const Engine& engine)
    {
        return { engine.held, engine.held + engine.heldCount };
    }

    static juce::MidiMessage on (int note, float velocity = 0.8f) { return juce::MidiMessage::noteOn (1, note, velocity); }
    static juce::MidiMessage off (int note) { return juce::MidiMessage::noteOff (1, note); }

    // Engines are large: on the heap.
    std::unique_ptr<Engine> first = std::make_unique<Engine>();
    std::unique_ptr<Engine> second = std::make_unique<Engine>();
    juce::AudioBuffer<float> buffer;
    vuro::torvella::Transport transport;
};

TEST_F (CrossfadeStart, AHeldChordKeepsSoundingWhateverVoicesTheSecondSetAsksFor)
{
    struct Case
    {
        const char* what;
        int firstMode, firstUnison;
        int secondMode, secondUnison;
        std::set<int> secondSounds;   // notes the second engine sounds
        std::vector<int> secondStack; // its held stack
    };

    const std::set<int> chord { 60, 64, 67 };
    const Case cases[] = {
        { "same poly", poly8, 1, poly8, 1, chord, {} },
        { "fewer poly voices", poly8, 1, poly4, 2, chord, {} },
        { "poly into mono", poly32, 1, mono, 1, { 67 }, { 60, 64, 67 } },
        { "mono into poly", mono, 1, poly8, 1, chord, {} },
        { "legato into unison", legato, 2, unison, 3, { 67 }, { 60, 64, 67 } },
        { "unison into poly 32", unison, 4, poly32, 4, chord, {} },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        first->prepare (kRate, kBlock);
        const auto a = voiceSet (c.firstMode, c.firstUnison);
        const auto b = voiceSet (c.secondMode, c.secondUnison);

        play (*first, a, { on (60), on (64), on (67) });
        for (int i = 0; i < 8; ++i)
            play (*first, a);

        vuro::balunda::startSecondEngine (*first, *second, b);

        // Both engines go on for a second; neither lets the chord go.
        double secondLevel = 0.0;
        for (int i = 0; i < 190; ++i)
        {
            play (*first, a);
            play (*second, b);
            secondLevel = vt::test::rms (buffer.getReadPointer (0), (size_t) kBlock);
        }

        EXPECT_EQ (sounding (*second), c.secondSounds);
        EXPECT_EQ (heldStack (*second), c.secondStack);
        EXPECT_GT (secondLevel, 0.01) << "the second engine is heard";
        EXPECT_FALSE (sounding (*first).empty());
        for (int note : chord)
        {
            EXPECT_TRUE (second->keyDown[note]) << note;
        }
    }
}

TEST_F (CrossfadeStart, MonoKeysEnterTheStackOldestFirstAndTheSoundingKeyLast)
{
    const auto a = voiceSet (mono);

    // Pressed 64, 55, 71, then 71 let go: 55 sounds, 64 waits under it.
    play (*first, a, { on (64, 0.3f), on (55, 0.6f), on (71, 0.9f), off (71) });
    ASSERT_EQ (heldStack (*first), (std::vector<int> { 64, 55 }));
    ASSERT_EQ (sounding (*first), (std::set<int> { 55 }));

    vuro::balunda::startSecondEngine (*first, *second, a);
    EXPECT_EQ (heldStack (*second), (std::vector<int> { 64, 55 }));
    EXPECT_EQ (sounding (*second), (std::set<int> { 55 }));
    EXPECT_FLOAT_EQ (second->voices[0].velocity, first->voices[0].velocity);

    // Letting 55 go brings 64 back in both, with its own velocity.
    play (*first, a, { off (55) });
    play (*second, a, { off (55) });
    EXPECT_EQ (sounding (*first), (std::set<int> { 64 }));
    EXPECT_EQ (sounding (*second), (std::set<int> { 64 }));
    EXPECT_FLOAT_EQ (second->voices[0].velocity, first->keyVelocity[64]);
}

TEST_F (CrossfadeStart, PedalHoldWheelBendAndClockComeAlong)
{
    auto a = voiceSet (poly8);
    play (*first, a, { on (48, 0.5f), on (52, 1.0f), juce::MidiMessage::controllerEvent (1, 64, 127),
                       juce::MidiMessage::controllerEvent (1, 1, 100), juce::MidiMessage::pitchWheel (1, 12000) });
    play (*first, a, { off (48), off (52) });   // sustained by the pedal
    for (int i = 0; i < 20; ++i)
        play (*first, a);

    // Something left over in the second engine from an earlier crossing.
    play (*second, a, { on (90) });

    vuro::balunda::startSecondEngine (*first, *second, a);

    EXPECT_TRUE (second->sustain);
    EXPECT_EQ (second->holdSeen, first->holdSeen);
    EXPECT_EQ (second->wheel, first->wheel);
    EXPECT_EQ (second->bend, first->bend);
    EXPECT_EQ (sounding (*second), (std::set<int> { 48, 52 }));
    EXPECT_FALSE (second->keyDown[48]) << "the sustained keys are up";
    EXPECT_FALSE (second->keyDown[90]) << "nothing of the old crossing stays";
    EXPECT_EQ (second->noteOnCount.load(), first->noteOnCount.load());
    EXPECT_EQ (second->freeClock, first->freeClock);
    EXPECT_EQ (second->lastBeat, first->lastBeat);
    EXPECT_EQ (second->clockRunning, first->clockRunning);
    for (size_t n = 0; n < first->lanes.size(); ++n)
    {
        EXPECT_EQ (second->lanes[n].pos, first->lanes[n].pos) << n;
        EXPECT_EQ (second->lanes[n].lastCounter, first->lanes[n].lastCounter) << n;
    }

    // Each note keeps the velocity it was struck with.
    for (const auto& v : second->voices)
    {
        if (v.active)
        {
            EXPECT_FLOAT_EQ (v.velocity, first->keyVelocity[v.note]) << v.note;
        }
    }
    EXPECT_LT (first->keyVelocity[48], first->keyVelocity[52]);

    // The pedal let up in both: both let the notes go.
    play (*first, a, { juce::MidiMessage::controllerEvent (1, 64, 0) });
    play (*second, a, { juce::MidiMessage::controllerEvent (1, 64, 0) });
    EXPECT_TRUE (sounding (*first).empty());
    EXPECT_TRUE (sounding (*second).empty());
}

TEST_F (CrossfadeStart, HoldCarriesOverAndLetsGoInBoth)
{
    // A key pressed, HOLD turned on, the key let go: HOLD keeps the note.
    auto free = voiceSet (poly8);
    auto held = free;
    held[(size_t) row::hold] = 1.0f;
    play (*first, free, { on (62) });
    play (*first, held, { off (62) });
    ASSERT_TRUE (first->holdSeen);
    ASSERT_EQ (sounding (*first), (std::set<int> { 62 }));

    // The second engine keeps the note without a low C of HOLD's own on top...
    vuro::balunda::startSecondEngine (*first, *second, held);
    play (*second, held);
    play (*first, held);
    EXPECT_EQ (sounding (*second), (std::set<int> { 62 }));
    EXPECT_TRUE (second->holdSeen);

    // ...and knows the key is up: HOLD off lets it go in both.
    play (*first, free);
    play (*second, free);
    EXPECT_TRUE (sounding (*first).empty());
    EXPECT_TRUE (sounding (*second).empty());
}

TEST_F (CrossfadeStart, TheShareRampsInAStraightLineAcrossTheBlock)
{
    // With the main output at 0 and the second at 1 the result is the share itself.
    struct Case
    {
        float from, to;
        int blockStart, blockLength;
        std::vector<float> shares;
    };
    const Case cases[] = {
        { 0.0f, 1.0f, 0, 4, { 0.0f, 0.25f, 0.5f, 0.75f } },
        { 0.0f, 1.0f, 2, 4, { 0.5f, 0.75f } },          // the second half of the block
        { 1.0f, 0.0f, 0, 4, { 1.0f, 0.75f, 0.5f, 0.25f } },
        { 1.0f, 1.0f, 0, 3, { 1.0f, 1.0f, 1.0f } },     // a share of 1 all through
        { 0.3f, 0.3f, 5, 8, { 0.3f, 0.3f, 0.3f } },
    };

    for (const auto& c : cases)
    {
        const int n = (int) c.shares.size();
        juce::AudioBuffer<float> out (2, n), other (2, n);
        out.clear();
        for (int ch = 0; ch < 2; ++ch)
            juce::FloatVectorOperations::fill (other.getWritePointer (ch), 1.0f, n);

        vuro::balunda::crossInto (out, other, c.blockStart, c.blockLength, c.from, c.to);
        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < n; ++i)
            {
                EXPECT_NEAR (out.getSample (ch, i), c.shares[(size_t) i], 1e-6f) << c.from << " to " << c.to << " at " << i;
            }
    }

    // Real signals: (1 − g) main + g second.
    juce::AudioBuffer<float> out (1, 2), other (1, 2);
    out.setSample (0, 0, 0.8f);
    out.setSample (0, 1, -0.4f);
    other.setSample (0, 0, -0.2f);
    other.setSample (0, 1, 0.6f);
    vuro::balunda::crossInto (out, other, 1, 4, 0.0f, 1.0f);
    EXPECT_NEAR (out.getSample (0, 0), 0.75f * 0.8f + 0.25f * -0.2f, 1e-6f);
    EXPECT_NEAR (out.getSample (0, 1), 0.5f * -0.4f + 0.5f * 0.6f, 1e-6f);
}
} // namespace
