#include "processor/MidiFilter.h"

namespace vuro::midi
{
namespace
{
constexpr int kProgramChange = 0xC0;

// What a MidiBuffer keeps per event besides the message: its sample position and its length.
constexpr int kEventHeaderBytes = (int) (sizeof (juce::int32) + sizeof (juce::uint16));
} // namespace

bool passesFilter (const juce::uint8* data, int numBytes, int listenChannel, bool letPrograms) noexcept
{
    if (data == nullptr || numBytes < 1)
        return true;

    const int status = data[0];
    if (status >= 0xF0 || status < 0x80)
        return true;

    const int channel = (status & 0x0F) + 1;
    if (listenChannel != 0 && listenChannel != channel)
        return false;

    return letPrograms || (status & 0xF0) != kProgramChange;
}

void filterInput (juce::MidiBuffer& midi, juce::MidiBuffer& scratch, int scratchBytes, int listenChannel,
                  bool letPrograms) noexcept
{
    listenChannel = juce::jlimit (0, 16, listenChannel);
    if (listenChannel == 0 && letPrograms)
        return;

    bool anyDropped = false;
    for (const auto event : midi)
    {
        if (! passesFilter (event.data, event.numBytes, listenChannel, letPrograms))
        {
            anyDropped = true;
            break;
        }
    }

    if (! anyDropped)
        return;

    scratch.clear();
    for (const auto event : midi)
    {
        if (! passesFilter (event.data, event.numBytes, listenChannel, letPrograms))
            continue;
        if (scratch.data.size() + kEventHeaderBytes + event.numBytes > scratchBytes)
            continue;

        scratch.addEvent (event.data, event.numBytes, event.samplePosition);
    }

    // Copied back rather than swapped: the host's buffer keeps its own storage, which held more
    // than this, and the reserved scratch stays ours for the next block.
    midi.clear();
    for (const auto event : scratch)
        midi.addEvent (event.data, event.numBytes, event.samplePosition);
}
} // namespace vuro::midi
