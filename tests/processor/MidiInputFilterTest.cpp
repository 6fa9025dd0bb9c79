/*
 * Checks which MIDI events the input filter lets through, working on raw message bytes without a
 * processor. Small builders make messages for a channel, bufferOf turns a list of them into a JUCE
 * buffer, and filter walks that buffer through an InputFilter, copying out what passes for
 * comparison with an expected list. Further tests cover channel settings outside the range,
 * reading without allocation, and a large burst in which nothing that should pass may go missing.
 */
#include "processor/MidiFilter.h"
#include "support/Allocations.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

// The listen channel and the program-change switch, on a block's MIDI buffer as a host hands it.
namespace
{
using Bytes = std::vector<juce::uint8>;

// A message and its sample position. Equality takes in both, so comparing two lists checks bytes,
// timing and order at once.
struct Event
{
    Bytes bytes;
    int at = 0;

    bool operator== (const Event&) const = default;
};

// GoogleTest finds this by name and calls it to print events when a comparison fails. Bytes are
// cast to int because they would otherwise print as characters, and the stream returns to decimal
// for the position.
void PrintTo (const Event& e, std::ostream* os)
{
    *os << "{";
    for (auto b : e.bytes)
        *os << std::hex << (int) b << " ";
    *os << std::dec << "@" << e.at << "}";
}

// JUCE keeps a buffer sorted by sample position, with events at one position in the order they
// were added, so the result may be ordered differently from the list.
juce::MidiBuffer bufferOf (const std::vector<Event>& events)
{
    juce::MidiBuffer midi;
    for (const auto& e : events)
        midi.addEvent (e.bytes.data(), (int) e.bytes.size(), e.at);
    return midi;
}

std::vector<Event> eventsOf (const juce::MidiBuffer& midi)
{
    std::vector<Event> events;
    // The data pointer leads into the buffer, so the bytes are copied out into each event.
    for (const auto m : midi)
        events.push_back ({ Bytes (m.data, m.data + m.numBytes), m.samplePosition });
    return events;
}

/** The events of a host's buffer that the block reads, in the order it reads them. */
std::vector<Event> filter (const std::vector<Event>& in, int channel, bool letPrograms)
{
    const auto midi = bufferOf (in);
    const vuro::midi::InputFilter settings (channel, letPrograms);

    std::vector<Event> passed;
    for (const auto m : midi)
        if (settings.passes (m))
            passed.push_back ({ Bytes (m.data, m.data + m.numBytes), m.samplePosition });
    return passed;
}

// Messages by kind, on a channel 1..16.
Bytes noteOn (int ch, int note = 60) { return { (juce::uint8) (0x90 + ch - 1), (juce::uint8) note, 100 }; }
// The low four bits of the status carry the channel less one: a note-off on channel 6 starts with
// 0x80 + 5 = 0x85.
Bytes noteOff (int ch, int note = 60) { return { (juce::uint8) (0x80 + ch - 1), (juce::uint8) note, 0 }; }
Bytes cc (int ch, int number, int value) { return { (juce::uint8) (0xB0 + ch - 1), (juce::uint8) number, (juce::uint8) value }; }
Bytes program (int ch, int number) { return { (juce::uint8) (0xC0 + ch - 1), (juce::uint8) number }; }
Bytes bend (int ch) { return { (juce::uint8) (0xE0 + ch - 1), 0, 0x50 }; }
Bytes pressure (int ch) { return { (juce::uint8) (0xD0 + ch - 1), 90 }; }
// Status bytes from 0xF0 up concern the whole system and name no channel, so a listen channel
// cannot shut them out.
const Bytes clock { 0xF8 };
const Bytes sysex { 0xF0, 0x7D, 0x01, 0x02, 0xF7 };

TEST (MidiInputFilter, EveryChannelWithProgramsLetInPassesTheBufferAsItCame)
{
    // The system-exclusive message at sample 2 is listed last but sorts ahead of the clock at 17,
    // so the result is compared with the buffer read back, not with this list.
    const std::vector<Event> in { { noteOn (4), 0 }, { program (9, 3), 0 }, { clock, 17 }, { cc (16, 1, 5), 600 }, { sysex, 2 } };
    EXPECT_TRUE (vuro::midi::InputFilter (0, true).everything);
    EXPECT_EQ (filter (in, 0, true), eventsOf (bufferOf (in)));
}

TEST (MidiInputFilter, ChannelsAndProgramChangesPassAsTheSettingsSay)
{
    struct Case
    {
        int channel;
        bool letPrograms;
        Bytes message;
        bool passes;
    };

    // Controller 0 is the bank select. It often travels with a program change but is an ordinary
    // controller here, so it passes while programs are shut out. When both settings are active a
    // message must satisfy both: program (12, 1) is on the right channel and still stays out.
    const Case cases[] {
        // Listen channel 5.
        { 5, true, noteOn (4), false },
        { 5, true, noteOn (5), true },
        { 5, true, noteOff (6), false },
        { 5, true, noteOff (5), true },
        { 5, true, cc (5, 64, 127), true },
        { 5, true, cc (16, 64, 127), false },
        { 5, true, bend (5), true },
        { 5, true, pressure (1), false },
        { 5, true, program (5, 7), true },
        { 5, true, program (4, 7), false },
        { 5, true, clock, true },
        { 5, true, sysex, true },
        { 5, true, Bytes { 0xFF, 0x2F, 0x00 }, true },
        // Every channel, program changes shut out.
        { 0, false, program (1, 0), false },
        { 0, false, program (16, 127), false },
        { 0, false, noteOn (1), true },
        { 0, false, noteOn (16), true },
        { 0, false, cc (9, 0, 3), true },
        { 0, false, clock, true },
        // Both.
        { 12, false, program (12, 1), false },
        { 12, false, noteOn (12), true },
        { 12, false, noteOn (11), false },
        { 16, true, noteOn (16), true },
        { 1, true, noteOn (16), false },
        // A byte without a status passes whatever the settings.
        { 3, false, Bytes { 0x40 }, true },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE ("channel " + std::to_string (c.channel) + (c.letPrograms ? ", programs in" : ", programs out")
                      + ", status " + std::to_string ((int) c.message[0]));
        // The bare function is asked first and InputFilter afterwards, so the two have to agree.
        EXPECT_EQ (vuro::midi::passesFilter (c.message.data(), (int) c.message.size(), c.channel, c.letPrograms), c.passes);

        // The same event in a block, between two system events that always pass.
        const std::vector<Event> in { { clock, 0 }, { c.message, 5 }, { sysex, 9 } };
        auto out = filter (in, c.channel, c.letPrograms);
        // JUCE's buffer adds no event for bytes that do not begin with a status, so the lone 0x40
        // is checked by the direct call alone.
        if (c.message[0] >= 0x80)
        {
            const std::vector<Event> expected = c.passes ? in : std::vector<Event> { in[0], in[2] };
            EXPECT_EQ (out, expected);
        }
    }
}

TEST (MidiInputFilter, WhatPassesKeepsItsOrderAndItsSamplePositions)
{
    // Several at one position, one stamped past the block, one at its first sample.
    const std::vector<Event> in {
        { noteOn (2, 40), 0 },  { noteOn (5, 41), 0 },   { program (5, 9), 0 }, { noteOn (5, 42), 0 },
        { cc (5, 7, 90), 31 },  { clock, 31 },            { cc (3, 7, 90), 31 }, { noteOff (5, 41), 200 },
        { sysex, 200 },         { noteOff (2, 40), 200 }, { bend (5), 700 },
    };

    // Four of the eleven are gone: both notes on channel 2, the controller on channel 3, and the
    // program change on channel 5, which the switch keeps out.
    const std::vector<Event> expected {
        { noteOn (5, 41), 0 }, { noteOn (5, 42), 0 }, { cc (5, 7, 90), 31 }, { clock, 31 },
        { noteOff (5, 41), 200 }, { sysex, 200 }, { bend (5), 700 },
    };

    EXPECT_EQ (filter (in, 5, false), expected);

    auto withPrograms = expected;
    // The program change sat between the two channel 5 notes at sample 0, so it returns to index
    // 1.
    withPrograms.insert (withPrograms.begin() + 1, { program (5, 9), 0 });
    EXPECT_EQ (filter (in, 5, true), withPrograms);
}

TEST (MidiInputFilter, AListenChannelOutOfRangeIsClampedIntoIt)
{
    const std::vector<Event> in { { noteOn (1), 0 }, { noteOn (16), 1 } };
    // Both 17 and 400 are taken as 16, so the note on channel 16 passes alone.
    EXPECT_EQ (filter (in, 17, true), (std::vector<Event> { in[1] }));
    EXPECT_EQ (filter (in, 400, true), (std::vector<Event> { in[1] }));
    // Below the range, -3 is taken as 0, which means every channel.
    EXPECT_EQ (filter (in, -3, true), in);
}

TEST (MidiInputFilter, ReadingThroughTheFilterAllocatesNothing)
{
    // A host buffer of the size hosts use, reused block after block.
    juce::MidiBuffer midi;
    midi.ensureSize (4096);

    size_t allocations = 0;
    int passed = 0;
    for (int block = 0; block < 200; ++block)
    {
        midi.clear();
        for (int i = 0; i < 300; ++i)
        {
            const auto m = i % 7 == 0 ? program (1 + i % 16, i % 128) : noteOn (1 + (i + block) % 16, i % 128);
            midi.addEvent (m.data(), (int) m.size(), i);
        }

        // Counting starts once the buffer is filled, since each message built above is a vector
        // with memory of its own.
        vt::test::AllocationCounter counter;
        const vuro::midi::InputFilter settings (1 + block % 16, block % 2 == 0);
        for (const auto m : midi)
            passed += settings.passes (m) ? 1 : 0;
        allocations += counter.count();
    }

    EXPECT_EQ (allocations, 0u);
    // A filter that let nothing through would pass the allocation check as well.
    EXPECT_GT (passed, 0);
}

// Filtering copies nothing, so there is no room to run out of: a system-exclusive message of
// any size, then a panic, all pass in order, whatever the listen channel.
TEST (MidiInputFilter, NothingThatPassesIsLostHoweverMuchComes)
{
    // The filler 0x11 lies below 0x80, so the message runs on to its closing 0xF7 and does not end
    // sooner.
    Bytes longSysex (8182, 0x11);
    longSysex.front() = 0xF0;
    longSysex.back() = 0xF7;

    std::vector<Event> in { { cc (2, 7, 100), 0 }, { longSysex, 0 } };
    for (int ch = 1; ch <= 16; ++ch)
        for (int note = 0; note < 128; ++note)
            in.push_back ({ noteOff (ch, note), 8 });

    const auto out = filter (in, 1, true);
    // Of the 16 * 128 = 2048 note-offs the 128 on channel 1 remain, after the long message; the
    // controller on channel 2 is dropped.
    ASSERT_EQ (out.size(), 1u + 128u);
    EXPECT_EQ (out[0], in[1]);
    for (int note = 0; note < 128; ++note)
        EXPECT_EQ (out[(size_t) note + 1], (Event { noteOff (1, note), 8 }));
}
} // namespace
