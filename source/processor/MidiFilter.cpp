/*
 * Tests events one at a time against the block's settings; the constructor works out beforehand
 * when no test is needed.
 */
#include "processor/MidiFilter.h"

namespace vuro::midi
{
namespace
{
constexpr int kProgramChange = 0xC0;
} // namespace

bool passesFilter (const juce::uint8* data, int numBytes, int listenChannel, bool letPrograms) noexcept
{
    if (data == nullptr || numBytes < 1)
        return true;

    const int status = data[0];
    if (status >= 0xF0 || status < 0x80)
        return true;

    // The low four bits count from 0: status 0x93 is channel 4.
    const int channel = (status & 0x0F) + 1;
    if (listenChannel != 0 && listenChannel != channel)
        return false;

    return letPrograms || (status & 0xF0) != kProgramChange;
}

// `everything` reads the clamped `channel`, declared and so initialised before it: -3 becomes 0,
// every channel.
InputFilter::InputFilter (int listenChannel, bool letPrograms) noexcept
    : channel (juce::jlimit (0, 16, listenChannel)),
      programs (letPrograms),
      everything (channel == 0 && letPrograms)
{
}
} // namespace vuro::midi
