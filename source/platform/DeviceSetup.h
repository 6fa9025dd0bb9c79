#pragma once

#include <juce_core/juce_core.h>

#include <memory>

/** The audio and MIDI device set-up as the standalone window stores it: the element JUCE's
    AudioDeviceManager writes (createStateXml) and reads (initialiseFromXML), kept as a text.

    The device manager reads every value of it without a bound: a channel mask with JUCE's
    BigInteger, whose reading takes the square of its digits (two million digits froze every
    start), the rate and buffer size as numbers that wrap, and it copies the whole element.
    So a stored set-up reaches it only when it is one the device manager itself could have
    written, give or take: the tag DEVICESETUP; channel masks of binary digits, at most
    kMaxChannelDigits; a rate that is a plain decimal number from 0 to kMaxRate, and a buffer
    size of plain digits up to kMaxBufferSize; every other value (device type and names, the default
    MIDI output) at most kMaxTextBytes; at most kMaxInputs inner elements (the MIDI inputs),
    none with elements of its own, their values at most kMaxTextBytes each.

    The text is written by the program's own writer, so a device or MIDI input whose name is
    not UTF-8 keeps its bytes (in the reversible form of XmlValues) and is found again. */
namespace vuro::devices
{
inline constexpr size_t kMaxTextBytes = 1024;
inline constexpr int kMaxChannelDigits = 256;
inline constexpr double kMaxRate = 1.0e6;
inline constexpr int kMaxBufferSize = 1 << 16;
inline constexpr int kMaxInputs = 256;

/** Largest stored text read: the most inputs, each with the longest name and identifier. */
inline constexpr size_t kMaxSetupBytes = 1024 * 1024;

/** True when `setup` is a set-up as described above. */
bool isSane (const juce::XmlElement& setup);

/** The set-up a stored text holds, read by the safe reader; null when the reader refuses the
    text or the set-up is not sane. */
std::unique_ptr<juce::XmlElement> read (const juce::String& text);

/** The text the program stores for `setup`, which `read` gives back whole; empty when the
    set-up is not sane or could not be written. */
juce::String write (const juce::XmlElement& setup);
} // namespace vuro::devices
