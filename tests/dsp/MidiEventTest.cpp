/*
 * Runs readMidi over a table of raw messages and compares all four fields of each result exactly;
 * the row's text names the case when a check fails.
 */
#include "dsp/MidiEvent.h"

#include <gtest/gtest.h>

#include <vector>

using vuro::MidiEvent;

TEST (MidiEvent, ReadsWhatBothEnginesPlay)
{
    const struct Case
    {
        const char* what;
        // The length matters as much as the bytes: a note-off is read from two bytes, while a
        // note-on, controller or bend of two gives none. Data bytes count with their top bit
        // removed, so 0x80 | 60 is note 60.
        std::vector<std::uint8_t> bytes;
        MidiEvent::Kind kind;
        int number, value;
        // The low seven bits come first: { 0, 64 } is 64 * 128 = 8192, the middle, and { 0x7f,
        // 0x7f } is 16383, giving (16383 - 8192) / 8192. These fractions are exact in a float, so
        // equality can be tested.
        float bend;
    } cases[] = {
        { "note-on, any channel", { 0x93, 60, 100 }, MidiEvent::noteOn, 60, 100, 0.0f },
        { "note-on at velocity 0", { 0x90, 61, 0 }, MidiEvent::noteOff, 61, 0, 0.0f },
        { "note-off", { 0x80, 62, 64 }, MidiEvent::noteOff, 62, 0, 0.0f },
        { "note-off without velocity", { 0x80, 63 }, MidiEvent::noteOff, 63, 0, 0.0f },
        { "controller", { 0xb5, 74, 127 }, MidiEvent::controller, 74, 127, 0.0f },
        { "key pressure", { 0xa0, 60, 90 }, MidiEvent::pressure, 60, 90, 0.0f },
        { "channel pressure", { 0xd0, 80 }, MidiEvent::pressure, 0, 80, 0.0f },
        { "bend at the bottom", { 0xe0, 0, 0 }, MidiEvent::pitchBend, 0, 0, -1.0f },
        { "bend in the middle", { 0xe0, 0, 64 }, MidiEvent::pitchBend, 0, 0, 0.0f },
        { "bend at the top", { 0xe0, 0x7f, 0x7f }, MidiEvent::pitchBend, 0, 0, 8191.0f / 8192.0f },
        { "data bytes above seven bits", { 0x90, 0x80 | 60, 0x80 | 100 }, MidiEvent::noteOn, 60, 100, 0.0f },
        { "bend from bytes above seven bits", { 0xe0, 0xff, 0xff }, MidiEvent::pitchBend, 0, 0, 8191.0f / 8192.0f },
        { "note-on without velocity", { 0x90, 60 }, MidiEvent::none, 0, 0, 0.0f },
        { "controller without value", { 0xb0, 1 }, MidiEvent::none, 0, 0, 0.0f },
        { "bend with one byte", { 0xe0, 0 }, MidiEvent::none, 0, 0, 0.0f },
        { "pressure without value", { 0xd0 }, MidiEvent::none, 0, 0, 0.0f },
        { "a status byte alone", { 0x90 }, MidiEvent::none, 0, 0, 0.0f },
        { "program change", { 0xc0, 5 }, MidiEvent::none, 0, 0, 0.0f },
        { "system message", { 0xf0, 0x7e, 0x01 }, MidiEvent::none, 0, 0, 0.0f },
        { "nothing", {}, MidiEvent::none, 0, 0, 0.0f },
    };

    for (const auto& c : cases)
    {
        // data() of an empty vector may or may not be null, so the empty case passes null itself.
        const auto event = vuro::readMidi (c.bytes.empty() ? nullptr : c.bytes.data(), (int) c.bytes.size());
        EXPECT_EQ (event.kind, c.kind) << c.what;
        EXPECT_EQ (event.number, c.number) << c.what;
        EXPECT_EQ (event.value, c.value) << c.what;
        EXPECT_EQ (event.bend, c.bend) << c.what;
    }
}
