#include "engine/Engine.h"

#include <algorithm>

// The block road: the block's settings, then slices of at most 16 host samples in which the
// MIDI events that fall before the slice's end are played.
namespace vuro::torvella
{
namespace
{
constexpr int rowHold = 352;
constexpr int rowLaneLength = 7;   // + 7 per lane
} // namespace

void Engine::handleMidi (const std::uint8_t* data, int numBytes)
{
    if (data == nullptr || numBytes < 3)
        return;   // every message the engine reads has two data bytes

    const int status = data[0] & 0xf0;
    const int first = data[1] & 0x7f;
    const int second = data[2] & 0x7f;

    switch (status)
    {
        case 0x90:
            if (second > 0)
                noteOn (first, (float) second / 127.0f);
            else
                noteOff (first);
            break;

        case 0x80:
            noteOff (first);
            break;

        case 0xb0:
            if (first == 1)
                wheel = (float) second / 127.0f;
            else if (first == 64)
                sustainPedal (second);
            else if (first == 120 || first == 123)
                allNotesOff();
            break;

        case 0xe0:
            bend = (float) (((second << 7) | first) - 8192) / 8192.0f;
            break;

        default:
            break;
    }
}

void Engine::process (const ParamSet& values, juce::AudioBuffer<float>& buffer, const juce::MidiBuffer& midi,
                      const Transport& transport)
{
    juce::ignoreUnused (transport);

    params = &values;
    buffer.clear();

    const int numSamples = buffer.getNumSamples();
    if (numSamples <= 0 || buffer.getNumChannels() <= 0)
        return;

    // Before `prepare` nothing is sized: the block stays silent and no state moves.
    if (! isPrepared())
        return;

    blockStartChecks();

    auto event = midi.begin();
    const auto lastEvent = midi.end();

    for (int offset = 0; offset < numSamples; offset += sliceLength)
    {
        const int length = std::min (numSamples - offset, sliceLength);

        for (; event != lastEvent && (*event).samplePosition < offset + length; ++event)
        {
            const auto meta = *event;
            handleMidi (meta.data, meta.numBytes);
        }
    }

    for (int n = 0; n < numLanes; ++n)
    {
        const float length = values[(size_t) (rowLaneLength + 7 * n)];
        laneLength[n] = length >= 32.0f ? 32 : (length >= 1.0f ? (int) length : 1);
    }

    holdShown = values[rowHold] > 0.5f;
}
} // namespace vuro::torvella
