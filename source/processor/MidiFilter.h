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

/** The MIDI settings of one block, read once: the listen channel (held to 0..16) and whether
    program changes are let in.

    The block never copies its MIDI to filter it: it reads the host's buffer as it came and
    skips, wherever it reads, the events that do not pass. A copy would need room for whatever
    the host sends, however large; skipping needs none, so nothing that passes is ever lost. */
struct InputFilter
{
    InputFilter (int listenChannel, bool letPrograms) noexcept;

    bool passes (const juce::MidiMessageMetadata& event) const noexcept
    {
        return everything || passesFilter (event.data, event.numBytes, channel, programs);
    }

    int channel = 0;
    bool programs = true;
    bool everything = true;   // every channel and program changes: every event passes
};
} // namespace vuro::midi
