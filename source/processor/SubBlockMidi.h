#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <array>
#include <bitset>

namespace vuro::midi
{
/** True for the messages the engines read: note-offs, note-ons, key pressure, controllers,
    channel pressure and pitch bend. System messages (system-exclusive, clock, ...) and program
    changes mean nothing to them. */
bool isForEngines (const juce::uint8* data, int numBytes) noexcept;

/** True for a message that lets sound go: a note-off or a note-on of velocity 0, the sustain
    pedal going up, all notes off or all sound off. */
bool isRelease (const juce::uint8* data, int numBytes) noexcept;

/** The MIDI that one engine plays in one sub-block, in storage reserved once: on the audio
    thread it never grows. Only what the engines read takes room, and the room holds several
    panics at once (every note of every channel let go, with the pedal and all-off messages).

    Should still more arrive in one sub-block than it holds, what comes after is left out, with
    one exception: the releases. They are held back, the last one of each key, of the pedal and
    of all-off, and are played first in the next sub-block, so a key that went down always comes
    up again. Nothing that came after a held-back release is played before it.

    Events that wait in it (those of a block of no samples) stay until it is played. */
class SubBlockMidi
{
public:
    /** Storage for 3640 three-byte messages: a whole panic (2048 note-offs and 48 controllers)
        leaves room for as much again. */
    static constexpr int capacityBytes = 32768;

    /** Reserves the storage (allocates: call from prepare-to-play) and forgets what it held,
        releases held back included. */
    void prepare();

    /** Adds one event at sample `position`, when it is for the engines. Allocates nothing. */
    void add (const juce::uint8* data, int numBytes, int position) noexcept;

    /** What the engines play. */
    const juce::MidiBuffer& events() const noexcept { return buffer; }

    /** After the engines have played it: empties it, then puts the releases held back at its
        first sample, for the next sub-block. */
    void played() noexcept;

    /** Whether releases wait for the next sub-block. */
    bool holdsReleasesBack() const noexcept { return heldNotes.any() || pedalHeld || allOffHeld; }

private:
    using Message = std::array<juce::uint8, 3>;

    bool fits (int numBytes) const noexcept;
    void append (const juce::uint8* data, int numBytes, int position) noexcept;
    void holdBack (const juce::uint8* data, int numBytes) noexcept;

    juce::MidiBuffer buffer;
    bool full = false;   // something was refused: everything after it waits or is left out

    std::array<Message, 128> heldNoteOffs {};
    std::bitset<128> heldNotes;
    Message heldPedal {};
    bool pedalHeld = false;
    Message heldAllOff {};
    bool allOffHeld = false;
};
} // namespace vuro::midi
