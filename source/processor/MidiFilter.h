#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

/** The first thing a block does with its incoming MIDI: the listen channel and the
    program-change switch. Runs on the audio thread: it allocates nothing and takes no lock. */
namespace vuro::midi
{
/** Whether one raw event passes. System messages (status 0xF0 and above: clock, sysex...) and
    anything without a status byte always pass. A channel message passes when the listen channel
    is 0 (every channel) or its own, and, while program changes are shut out, it is not one. */
bool passesFilter (const juce::uint8* data, int numBytes, int listenChannel, bool letPrograms) noexcept;

/** Leaves in `midi` only the events that pass, in their order and at their sample positions.
    With every channel heard and program changes let in, or when every event passes, the buffer
    is not touched at all.

    `scratch` is a buffer of the caller's with `scratchBytes` reserved: the passing events are
    gathered there, then copied back into `midi`, whose own storage always has room for fewer
    events than it held. Events that would make `scratch` grow past its reserve (more than a
    block can sensibly carry) are left out rather than allocated for; `scratch` keeps the passed
    events until the caller empties it. */
void filterInput (juce::MidiBuffer& midi, juce::MidiBuffer& scratch, int scratchBytes, int listenChannel,
                  bool letPrograms) noexcept;
} // namespace vuro::midi
