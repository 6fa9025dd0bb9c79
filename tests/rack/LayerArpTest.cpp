#include "rack/LayerEngine.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

using namespace vuro::tolvane;

namespace
{
constexpr double kRate = 48000.0;
constexpr double kBpm = 120.0;
constexpr int kSlice = 16;

/** Drives the arpeggiators the way the block processing does, slice by slice, against a
    transport at a known tempo, and records every note the wind starts and ends. */
struct ArpRig
{
    struct Event
    {
        double beat;
        int note;
        float velocity;
    };

    std::unique_ptr<Engine> engine = std::make_unique<Engine>();
    ParamSet block = makeDefaultParamSet();
    double beat = 0.0;
    std::vector<Event> starts, ends;
    std::int64_t seenOrder = 0;
    bool gateBefore[kNumVoices] {};

    explicit ArpRig (int mode = arpUp, int octaves = 1, int rate = 3, float gate = 0.5f)
    {
        engine->params = &block;
        engine->beatsPerSample = kBpm / 60.0 / kRate;
        set (rowArp, 1.0f);
        set (rowArpMode, (float) mode);
        set (rowArpOctaves, (float) octaves);
        set (rowArpRate, (float) rate);
        set (rowArpGate, gate);
    }

    void set (int row, float value) { block[(size_t) row] = value; }

    double sliceBeats() const { return kSlice * engine->beatsPerSample; }

    /** A key's note-on as the block processing routes it to an arpeggiating wind. */
    void key (int note, float velocity = 0.8f)
    {
        engine->sliceBeat = beat;
        engine->keyDown[(size_t) note] = true;
        engine->addArpNote (0, note, velocity);
    }

    void release (int note) { engine->noteOff (note); }

    void slice()
    {
        engine->sliceBeat = beat;
        engine->runArp (0, kSlice);

        for (int i = 0; i < kNumVoices; ++i)
        {
            const auto& v = engine->voices[(size_t) i];
            if (v.active && v.startOrder > seenOrder)
                starts.push_back ({ beat, v.note, v.velocity });
            if (gateBefore[i] && ! v.gate)
                ends.push_back ({ beat, v.note, 0.0f });
            gateBefore[i] = v.active && v.gate;
        }
        seenOrder = engine->startCounter;
        beat += sliceBeats();
    }

    void runUntil (double untilBeat)
    {
        while (beat < untilBeat - 1.0e-12)
            slice();
    }

    std::vector<int> startedNotes() const
    {
        std::vector<int> notes;
        for (const auto& e : starts)
            notes.push_back (e.note);
        return notes;
    }
};

struct Pattern
{
    int mode;
    int octaves;
    std::vector<int> expected;
};

TEST (LayerArp, ModesAndOctavesPlayTheirSequences)
{
    // Keys played in the order 64, 60, 67.
    const Pattern patterns[] = {
        { arpUp, 1, { 60, 64, 67, 60, 64, 67, 60 } },
        { arpUp, 2, { 60, 64, 67, 72, 76, 79, 60, 64 } },
        { arpDown, 1, { 67, 64, 60, 67, 64, 60 } },
        { arpDown, 2, { 79, 76, 72, 67, 64, 60, 79 } },
        { arpUpDown, 1, { 60, 64, 67, 64, 60, 64, 67, 64, 60 } },
        { arpUpDown, 2, { 60, 64, 67, 72, 76, 79, 76, 72, 67, 64, 60, 64 } },
        { arpAsPlayed, 1, { 64, 60, 67, 64, 60, 67 } },
        { arpAsPlayed, 3, { 64, 60, 67, 76, 72, 79, 88, 84, 91, 64 } },
        { 9, 2, { 60, 60, 60 } },   // an unknown mode stays on the lowest note
    };

    for (const auto& p : patterns)
    {
        ArpRig rig (p.mode, p.octaves);
        rig.key (64);
        rig.key (60);
        rig.key (67);
        rig.runUntil (0.25 * (double) p.expected.size() - 0.01);
        EXPECT_EQ (rig.startedNotes(), p.expected) << "mode " << p.mode << ", " << p.octaves << " octaves";
    }
}

TEST (LayerArp, RandomDrawsFromTheWindsSeededGenerator)
{
    ArpRig rig (arpRandom, 2);
    rig.key (64);
    rig.key (60);
    rig.key (67);
    rig.runUntil (0.25 * 40 - 0.01);

    // Wind 0's generator is seeded 2577; each step draws an index below 3 notes x 2 octaves.
    juce::Random reference (2577);
    const int sorted[] = { 60, 64, 67 };
    std::vector<int> expected;
    for (int s = 0; s < 40; ++s)
    {
        const int i = reference.nextInt (6);
        expected.push_back (sorted[i % 3] + 12 * (i / 3));
    }
    EXPECT_EQ (rig.startedNotes(), expected);

    ArpRig single (arpRandom, 1);
    single.key (62);
    single.runUntil (4.0);
    EXPECT_EQ (single.startedNotes(), std::vector<int> (16, 62));
}

TEST (LayerArp, TwoEnginesGivenTheSameNotesMakeTheSameChoices)
{
    ArpRig a (arpRandom, 3), b (arpRandom, 3);
    for (auto* rig : { &a, &b })
    {
        rig->key (50);
        rig->key (57);
        rig->key (53);
        rig->key (62);
        rig->runUntil (16.0);
    }

    EXPECT_EQ (a.startedNotes(), b.startedNotes());
    EXPECT_EQ (a.startedNotes().size(), 64u);

    for (int i = 0; i < kNumVoices; ++i)
        EXPECT_EQ (a.engine->voices[(size_t) i].random, b.engine->voices[(size_t) i].random);
}

TEST (LayerArp, StepsAndGatesFollowRateAndTempo)
{
    struct Case
    {
        int rate;
        double step;
        float gate;
    };

    const Case cases[] = {
        { 0, 1.0, 0.5f },       { 1, 0.5, 0.5f },         { 2, 1.0 / 3.0, 0.25f },
        { 3, 0.25, 0.5f },      { 4, 1.0 / 6.0, 1.0f },   { 5, 0.125, 0.05f },
        { 3, 0.25, 0.01f },     // gate below its range counts as 0.05
        { -4, 1.0, 0.5f },      { 17, 0.125, 0.5f },   // rates clamp to 1/4 .. 1/32
    };

    for (const auto& c : cases)
    {
        ArpRig rig (arpUp, 1, c.rate, c.gate);
        rig.beat = 3.0;   // the arpeggiator starts wherever the song is
        rig.key (60);
        rig.key (63);
        rig.runUntil (3.0 + 8.0);

        const double slice = rig.sliceBeats();
        const double gate = std::max (0.05, (double) c.gate);
        const int steps = (int) std::round (8.0 / c.step);
        ASSERT_GE ((int) rig.starts.size(), steps - 1) << "rate " << c.rate;

        for (size_t k = 0; k < rig.starts.size(); ++k)
        {
            // Each step sounds at the first slice start at or after its time; no drift.
            const double due = 3.0 + (double) k * c.step;
            EXPECT_GE (rig.starts[k].beat, due - 1.0e-9) << "rate " << c.rate << " step " << k;
            EXPECT_LT (rig.starts[k].beat, due + slice) << "rate " << c.rate << " step " << k;
            EXPECT_EQ (rig.starts[k].note, k % 2 == 0 ? 60 : 63);
        }

        ASSERT_GE (rig.ends.size(), rig.starts.size() - 1);
        for (size_t k = 0; k + 1 < rig.starts.size(); ++k)
        {
            // A note ends at the first slice at or after its gate time (or at the next step).
            const double off = 3.0 + ((double) k + std::min (gate, 1.0)) * c.step;
            EXPECT_GE (rig.ends[k].beat, off - 1.0e-9) << "rate " << c.rate << " step " << k;
            EXPECT_LT (rig.ends[k].beat, off + slice) << "rate " << c.rate << " step " << k;
        }
    }
}

TEST (LayerArp, SixteenthsAtAKnownTempoLandOnTheSampleGrid)
{
    // 120 BPM at 48 kHz: a 1/16 step is 6000 samples, 375 slices; the gate of 0.5 ends each
    // note 3000 samples later.
    ArpRig rig (arpUp, 1, 3, 0.5f);
    rig.key (60);
    rig.key (64);
    rig.runUntil (2.0);

    ASSERT_EQ (rig.starts.size(), 8u);
    for (size_t k = 0; k < rig.starts.size(); ++k)
    {
        EXPECT_NEAR (rig.starts[k].beat * 60.0 / kBpm * kRate, 6000.0 * (double) k, 1.0e-6);
        EXPECT_NEAR (rig.ends[k].beat * 60.0 / kBpm * kRate, 6000.0 * (double) k + 3008.0, 1.0e-6)
            << "3000 samples rounded up to the next slice";
        EXPECT_FLOAT_EQ (rig.starts[k].velocity, 0.8f);
    }
}

TEST (LayerArp, AJumpOfTheSongIsFollowed)
{
    // A jump of more than 8 beats: the next step comes at the new position.
    {
        ArpRig rig;
        rig.key (60);
        rig.runUntil (1.0);
        rig.beat = 40.0;
        rig.slice();
        EXPECT_DOUBLE_EQ (rig.starts.back().beat, 40.0);
        rig.runUntil (41.0);
        EXPECT_EQ (rig.starts.size(), 4u + 4u);
        EXPECT_NEAR (rig.starts.back().beat, 40.75, rig.sliceBeats());
    }

    // Forward by 2 beats: caught up one step per slice, then back on the grid.
    {
        ArpRig rig;
        rig.key (60);
        rig.runUntil (1.0);
        const size_t before = rig.starts.size();
        rig.beat = 3.0;
        for (int i = 0; i < 9; ++i)
            rig.slice();
        EXPECT_EQ (rig.starts.size(), before + 9) << "8 missed steps and the one due at 3.0, one per slice";
        rig.runUntil (3.25 - 1.0e-6);
        EXPECT_EQ (rig.starts.size(), before + 9);
        rig.runUntil (3.3);
        EXPECT_EQ (rig.starts.size(), before + 10);
    }

    // Back by 2 beats: it waits until the song reaches its next step time again.
    {
        ArpRig rig;
        rig.key (60);
        rig.runUntil (4.0);
        const size_t before = rig.starts.size();
        rig.beat = 2.0;
        rig.runUntil (4.0 - 1.0e-6);
        EXPECT_EQ (rig.starts.size(), before);
        rig.runUntil (4.01);
        EXPECT_EQ (rig.starts.size(), before + 1);
    }
}

TEST (LayerArp, ReleasedKeysLeaveTheListAndTheArpStops)
{
    ArpRig rig;
    rig.key (60, 0.3f);
    rig.key (64, 0.9f);
    rig.runUntil (1.0);
    EXPECT_FLOAT_EQ (rig.starts[0].velocity, 0.3f);
    EXPECT_FLOAT_EQ (rig.starts[1].velocity, 0.9f);

    rig.release (60);
    rig.starts.clear();
    rig.runUntil (2.0);
    EXPECT_EQ (rig.startedNotes(), std::vector<int> (4, 64));

    rig.release (64);
    EXPECT_EQ (rig.engine->layers[0].arpCount, 0);
    rig.slice();
    EXPECT_EQ (rig.engine->layers[0].arpNote, -1);
    EXPECT_FALSE (rig.engine->layers[0].arpRunning);
    for (const auto& v : rig.engine->voices)
        EXPECT_FALSE (v.gate);

    // A new key starts it again in the slice it arrives in, from the first step.
    rig.starts.clear();
    rig.key (67);
    rig.slice();
    ASSERT_EQ (rig.starts.size(), 1u);
    EXPECT_EQ (rig.starts[0].note, 67);
}

TEST (LayerArp, HoldKeepsReleasedKeysInTheList)
{
    ArpRig rig;
    rig.block[rowHold] = 1.0f;
    rig.key (60);
    rig.key (64);
    rig.runUntil (0.5);
    rig.release (60);
    rig.release (64);
    EXPECT_EQ (rig.engine->layers[0].arpCount, 2);

    rig.starts.clear();
    rig.runUntil (1.5);
    EXPECT_EQ (rig.startedNotes(), (std::vector<int> { 60, 64, 60, 64 }));

    // HOLD off: the block processing passes the sustained keys to noteOff.
    rig.block[rowHold] = 0.0f;
    for (int note = 0; note < 128; ++note)
        if (rig.engine->sustained[(size_t) note] && ! rig.engine->keyDown[(size_t) note])
            rig.engine->noteOff (note);

    EXPECT_EQ (rig.engine->layers[0].arpCount, 0);
    rig.starts.clear();
    rig.runUntil (3.0);
    EXPECT_TRUE (rig.starts.empty());
    EXPECT_FALSE (rig.engine->layers[0].arpRunning);
}

TEST (LayerArp, SwitchingTheArpOffEndsItsNoteAndForgetsTheKeys)
{
    ArpRig rig;
    rig.key (60);
    rig.key (64);
    rig.runUntil (0.3);
    ASSERT_GE (rig.engine->layers[0].arpNote, 0);

    rig.set (rowArp, 0.0f);
    rig.slice();
    EXPECT_EQ (rig.engine->layers[0].arpNote, -1);
    EXPECT_EQ (rig.engine->layers[0].arpCount, 0);
    for (const auto& v : rig.engine->voices)
        EXPECT_FALSE (v.gate);

    rig.slice();
    EXPECT_FALSE (rig.engine->layers[0].arpRunning);

    // Back on: the keys still down are not arpeggiated until they are played again.
    rig.set (rowArp, 1.0f);
    rig.starts.clear();
    rig.runUntil (2.0);
    EXPECT_TRUE (rig.starts.empty());
}

TEST (LayerArp, StepsPassThroughTheWindsVoiceMode)
{
    ArpRig rig;
    rig.set (rowVoiceMode, voiceMono);
    rig.set (rowArpGate, 1.0f);
    rig.key (60);
    rig.key (64);
    rig.key (67);
    rig.runUntil (2.0);

    // A gate of 1 lets each note run into the next step: the one mono voice carries them all.
    int active = 0;
    for (const auto& v : rig.engine->voices)
        active += v.active ? 1 : 0;
    EXPECT_EQ (active, 1);
    EXPECT_EQ (rig.startedNotes(), (std::vector<int> { 60, 64, 67, 60, 64, 67, 60, 64 }));
}

TEST (LayerArp, ListHoldsThirtyTwoDistinctNotes)
{
    ArpRig rig;
    for (int note = 40; note < 80; ++note)
        rig.key (note);
    rig.key (41);
    EXPECT_EQ (rig.engine->layers[0].arpCount, kMaxArpNotes);
    EXPECT_EQ (rig.engine->layers[0].arpNotes[kMaxArpNotes - 1], 71);
}
} // namespace
