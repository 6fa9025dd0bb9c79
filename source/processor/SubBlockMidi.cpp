/*
 * Collects the channel messages for one sub-block in a byte-limited buffer and carries releases
 * over when it runs out. An event passes the engine filter, then is either appended or, from the
 * first refusal on, kept only if it is a release. Once the engines have played the buffer,
 * played() empties it and puts the kept releases back at sample 0, so they precede whatever is
 * added next.
 */
#include "processor/SubBlockMidi.h"

#include "dsp/MidiEvent.h"

#include <algorithm>

namespace vuro::midi
{
namespace
{
// What a MidiBuffer keeps per event besides the message: its sample position and its length.
constexpr int kEventHeaderBytes = (int) (sizeof (juce::int32) + sizeof (juce::uint16));

constexpr int kSustainPedal = 64;
constexpr int kAllSoundOff = 120;
constexpr int kAllNotesOff = 123;

// Everything that may be held back fits an emptied buffer, so putting it back never fails.
static_assert (SubBlockMidi::capacityBytes >= (128 + 2) * (kEventHeaderBytes + 3));

int kindOf (const juce::uint8* data) noexcept
{
    return data[0] & 0xf0;
}
} // namespace

bool isForEngines (const juce::uint8* data, int numBytes) noexcept
{
    // A first byte below 0x80 is a data byte without its status, and from 0xf0 up the messages are
    // system ones.
    if (data == nullptr || numBytes < 1 || data[0] < 0x80 || data[0] >= 0xf0)
        return false;

    return kindOf (data) != 0xc0;
}

bool isRelease (const juce::uint8* data, int numBytes) noexcept
{
    const auto event = readMidi (data, numBytes);
    if (event.kind == MidiEvent::noteOff)
        return true;

    return event.kind == MidiEvent::controller
           && ((event.number == kSustainPedal && event.value < 64) || event.number == kAllSoundOff
               || event.number == kAllNotesOff);
}

//==============================================================================
void SubBlockMidi::prepare()
{
    buffer.ensureSize ((size_t) capacityBytes);
    buffer.clear();
    full = false;
    heldNotes.reset();
    pedalHeld = false;
    allOffHeld = false;
}

bool SubBlockMidi::fits (int numBytes) const noexcept
{
    // A three-byte message takes 4 + 2 + 3 = 9 bytes, so 32768 bytes hold 3640 of them.
    return buffer.data.size() + kEventHeaderBytes + numBytes <= capacityBytes;
}

void SubBlockMidi::append (const juce::uint8* data, int numBytes, int position) noexcept
{
    buffer.addEvent (data, numBytes, position);
}

void SubBlockMidi::add (const juce::uint8* data, int numBytes, int position) noexcept
{
    if (! isForEngines (data, numBytes))
        return;

    // Testing the flag as well stops a later, shorter message from slipping into the last bytes
    // ahead of a release already held back.
    if (! full && fits (numBytes))
    {
        append (data, numBytes, position);
        return;
    }

    full = true;
    if (isRelease (data, numBytes))
        holdBack (data, numBytes);
}

void SubBlockMidi::holdBack (const juce::uint8* data, int numBytes) noexcept
{
    Message message {};
    std::copy_n (data, std::min (numBytes, 3), message.begin());

    // Only releases get here, so whatever is not a controller is a note's release.
    if (kindOf (data) != 0xb0)
    {
        const int note = data[1] & 0x7f;
        heldNoteOffs[(size_t) note] = message;
        heldNotes.set ((size_t) note);
    }
    else if ((data[1] & 0x7f) == kSustainPedal)
    {
        heldPedal = message;
        pedalHeld = true;
    }
    else
    {
        heldAllOff = message;
        allOffHeld = true;
    }
}

void SubBlockMidi::played() noexcept
{
    buffer.clear();
    full = false;

    if (! holdsReleasesBack())
        return;

    for (size_t note = 0; note < heldNoteOffs.size(); ++note)
        if (heldNotes.test (note))
            append (heldNoteOffs[note].data(), 3, 0);

    if (pedalHeld)
        append (heldPedal.data(), 3, 0);
    if (allOffHeld)
        append (heldAllOff.data(), 3, 0);

    // Without this reset the same releases would be queued again after every sub-block.
    heldNotes.reset();
    pedalHeld = false;
    allOffHeld = false;
}
} // namespace vuro::midi
