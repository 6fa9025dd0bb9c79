#pragma once

#include <cstdint>

namespace vuro
{
/** One MIDI message as both engines read it: what it does, on which note or controller, with
    what value. The channel is not looked at. */
struct MidiEvent
{
    enum Kind : int
    {
        none,         // anything else, or a message without the bytes its kind needs
        noteOn,       // `number` the note, `value` the velocity 1..127
        noteOff,      // `number` the note; a note-on of velocity 0 reads as one
        controller,   // `number` the controller, `value` its value
        pressure,     // `value` the pressure, of the channel or of one key
        pitchBend     // `bend` the wheel, -1 .. 8191/8192
    };

    Kind kind = none;
    int number = 0;
    int value = 0;
    float bend = 0.0f;
};

/** Reads `numBytes` bytes of one message. Data bytes are read as seven bits. A note-off and a
    channel pressure need two bytes, every other kind three; anything shorter reads as none. */
inline MidiEvent readMidi (const std::uint8_t* data, int numBytes) noexcept
{
    MidiEvent event;
    if (data == nullptr || numBytes < 2)
        return event;

    const int status = data[0] & 0xf0;
    const int first = data[1] & 0x7f;
    const int second = numBytes > 2 ? data[2] & 0x7f : 0;
    const bool full = numBytes > 2;

    switch (status)
    {
        case 0x80:
            event = { MidiEvent::noteOff, first, 0, 0.0f };
            break;

        case 0x90:
            if (full)
                event = { second > 0 ? MidiEvent::noteOn : MidiEvent::noteOff, first, second, 0.0f };
            break;

        case 0xa0:
            if (full)
                event = { MidiEvent::pressure, first, second, 0.0f };
            break;

        case 0xb0:
            if (full)
                event = { MidiEvent::controller, first, second, 0.0f };
            break;

        case 0xd0:
            event = { MidiEvent::pressure, 0, first, 0.0f };
            break;

        case 0xe0:
            if (full)
                event = { MidiEvent::pitchBend, 0, 0, (float) (((second << 7) | first) - 8192) / 8192.0f };
            break;

        default:
            break;   // program changes and system messages
    }
    return event;
}
} // namespace vuro
