#include "processor/SubBlockMidi.h"
#include "support/Allocations.h"

#include <gtest/gtest.h>

#include <array>
#include <bitset>
#include <random>
#include <string>
#include <vector>

// The MIDI of one engine's sub-block: only what the engines read takes room, and when more
// comes than the room holds, releases are held back for the next sub-block rather than lost.
namespace
{
using vuro::midi::SubBlockMidi;
using Bytes = std::vector<juce::uint8>;

Bytes noteOn (int ch, int note, int velocity = 100) { return { (juce::uint8) (0x90 + ch - 1), (juce::uint8) note, (juce::uint8) velocity }; }
Bytes noteOff (int ch, int note) { return { (juce::uint8) (0x80 + ch - 1), (juce::uint8) note, 64 }; }
Bytes cc (int ch, int number, int value) { return { (juce::uint8) (0xB0 + ch - 1), (juce::uint8) number, (juce::uint8) value }; }

/** The keys and pedal as an engine would leave them after these messages: an independent
    model of what matters for stuck notes (the channel does not matter to the engines). */
struct Keys
{
    std::bitset<128> down;
    std::bitset<128> sustained;
    bool pedal = false;

    void apply (const juce::uint8* d, int n)
    {
        const int kind = d[0] & 0xf0;
        if (kind == 0x90 && n >= 3 && d[2] > 0)
        {
            down.set (d[1]);
            sustained.reset (d[1]);
        }
        else if ((kind == 0x80 && n >= 2) || (kind == 0x90 && n >= 3))
        {
            if (down.test (d[1]) && pedal)
                sustained.set (d[1]);
            down.reset (d[1]);
        }
        else if (kind == 0xb0 && n >= 3 && d[1] == 64)
        {
            pedal = d[2] >= 64;
            if (! pedal)
                sustained.reset();
        }
        else if (kind == 0xb0 && n >= 3 && (d[1] == 120 || d[1] == 123))
        {
            down.reset();
            sustained.reset();
        }
    }

    std::bitset<128> sounding() const { return down | sustained; }
};

std::vector<Bytes> eventsOf (const SubBlockMidi& midi)
{
    std::vector<Bytes> out;
    for (const auto m : midi.events())
        out.emplace_back (m.data, m.data + m.numBytes);
    return out;
}

TEST (SubBlockMidi, OnlyWhatTheEnginesReadTakesRoom)
{
    struct Case
    {
        const char* what;
        Bytes message;
        bool forEngines;
        bool release;
    };

    const Case cases[] {
        { "note-on", noteOn (1, 60), true, false },
        { "note-on of velocity 0", noteOn (3, 60, 0), true, true },
        { "note-off", noteOff (16, 0), true, true },
        { "key pressure", { 0xA2, 60, 40 }, true, false },
        { "mod wheel", cc (1, 1, 90), true, false },
        { "pedal down", cc (1, 64, 64), true, false },
        { "pedal up", cc (5, 64, 63), true, true },
        { "all sound off", cc (1, 120, 0), true, true },
        { "all notes off", cc (9, 123, 0), true, true },
        { "reset controllers", cc (1, 121, 0), true, false },
        { "channel pressure", { 0xD0, 90 }, true, false },
        { "pitch bend", { 0xE4, 0, 0x50 }, true, false },
        { "program change", { 0xC0, 5 }, false, false },
        { "system-exclusive", { 0xF0, 0x7D, 1, 2, 0xF7 }, false, false },
        { "clock", { 0xF8 }, false, false },
        { "a data byte without a status", { 0x40 }, false, false },
    };

    SubBlockMidi midi;
    midi.prepare();
    int expectedEvents = 0;
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        const auto* d = c.message.data();
        const int n = (int) c.message.size();
        EXPECT_EQ (vuro::midi::isForEngines (d, n), c.forEngines);
        EXPECT_EQ (vuro::midi::isRelease (d, n), c.release);

        midi.add (d, n, 3);
        expectedEvents += c.forEngines ? 1 : 0;
        EXPECT_EQ (midi.events().getNumEvents(), expectedEvents);
    }
}

TEST (SubBlockMidi, HoldsAWholePanicWithRoomToSpare)
{
    SubBlockMidi midi;
    midi.prepare();

    for (int round = 0; round < 2; ++round)   // a sub-block, played, then the next one
    {
        for (int ch = 1; ch <= 16; ++ch)
        {
            for (int note = 0; note < 128; ++note)
                midi.add (noteOff (ch, note).data(), 3, 5);
            midi.add (cc (ch, 64, 0).data(), 3, 5);
            midi.add (cc (ch, 120, 0).data(), 3, 5);
            midi.add (cc (ch, 123, 0).data(), 3, 5);
        }
        for (int note = 0; note < 128; ++note)
            midi.add (noteOn (1, note).data(), 3, 6);   // and a whole keyboard struck after it

        EXPECT_EQ (midi.events().getNumEvents(), 2048 + 48 + 128);
        EXPECT_FALSE (midi.holdsReleasesBack());
        midi.played();
        EXPECT_EQ (midi.events().getNumEvents(), 0);
    }
}

TEST (SubBlockMidi, WhenFullReleasesWaitForTheNextSubBlockAndNothingOvertakesThem)
{
    SubBlockMidi midi;
    midi.prepare();

    // Fill the room with note-ons (9 bytes each in the buffer), then more of everything.
    const int fitting = SubBlockMidi::capacityBytes / 9;
    for (int i = 0; i < fitting; ++i)
        midi.add (noteOn (1, i % 128).data(), 3, 0);
    ASSERT_EQ (midi.events().getNumEvents(), fitting);

    midi.add (noteOff (2, 61).data(), 3, 10);
    midi.add (noteOn (1, 70).data(), 3, 11);         // after a held release: left out
    midi.add (noteOff (1, 61).data(), 3, 12);        // the later release of a key is the one kept
    midi.add (cc (1, 64, 0).data(), 3, 13);
    midi.add (cc (1, 1, 3).data(), 3, 14);           // left out
    midi.add (cc (4, 123, 0).data(), 3, 15);
    EXPECT_EQ (midi.events().getNumEvents(), fitting);
    EXPECT_TRUE (midi.holdsReleasesBack());

    midi.played();
    EXPECT_EQ (eventsOf (midi), (std::vector<Bytes> { noteOff (1, 61), cc (1, 64, 0), cc (4, 123, 0) }));
    for (const auto m : midi.events())
        EXPECT_EQ (m.samplePosition, 0);
    EXPECT_FALSE (midi.holdsReleasesBack());

    // The next sub-block's own events follow them, and room is there again.
    midi.add (noteOn (1, 70).data(), 3, 2);
    EXPECT_EQ (midi.events().getNumEvents(), 4);

    midi.prepare();
    EXPECT_EQ (midi.events().getNumEvents(), 0);
    midi.played();
    EXPECT_EQ (midi.events().getNumEvents(), 0) << "prepare forgets the releases too";
}

// Against a model of the keys: whatever storm comes, once it is over and one more sub-block
// has played, no key sounds that the whole stream, played without loss, would not leave
// sounding.
TEST (SubBlockMidi, NoStormOfEventsLeavesAKeyDown)
{
    std::mt19937 random (77);
    SubBlockMidi midi;
    midi.prepare();

    Keys heard, meant;
    const auto play = [&] {
        for (const auto m : midi.events())
            heard.apply (m.data, m.numBytes);
        midi.played();
    };

    size_t allocations = 0;
    std::vector<Bytes> batch;
    for (int subBlock = 0; subBlock < 200; ++subBlock)
    {
        const bool storm = subBlock % 10 == 3;
        const int count = storm ? 9000 : (int) (random() % 300);
        batch.clear();
        for (int i = 0; i < count; ++i)
        {
            const int ch = 1 + (int) (random() % 16);
            const int note = (int) (random() % 128);
            switch (random() % 10)
            {
                case 0: batch.push_back (cc (ch, 64, (int) (random() % 128))); break;
                case 1: batch.push_back (i % 50 == 0 ? cc (ch, 123, 0) : Bytes { 0xE0, 0, (juce::uint8) (random() % 128) }); break;
                case 2: case 3: case 4: batch.push_back (noteOff (ch, note)); break;
                case 5: batch.push_back (noteOn (ch, note, 0)); break;
                default: batch.push_back (noteOn (ch, note, 1 + (int) (random() % 127))); break;
            }
            meant.apply (batch.back().data(), (int) batch.back().size());
        }

        {
            vt::test::AllocationCounter counter;
            for (size_t i = 0; i < batch.size(); ++i)
                midi.add (batch[i].data(), (int) batch[i].size(), (int) (i * 64 / batch.size()));
            play();
            allocations += counter.count();
        }

        // A storm may leave releases for the next sub-block; once that has played, nothing
        // sounds that the stream let go (a note-on left out only leaves a key up).
        if (! storm)
        {
            EXPECT_TRUE ((heard.sounding() & ~meant.sounding()).none()) << "sub-block " << subBlock;
        }
    }

    EXPECT_EQ (allocations, 0u);
}
} // namespace
