#include "platform/ByteText.h"

#include <cstring>

namespace vuro::text
{
namespace
{
/** How many bytes JUCE's step forward passes over from the byte `lead` (as CharPointer_UTF8's
    operator++ counts them). */
size_t stepFrom (unsigned char lead) noexcept
{
    size_t step = 1;
    if ((lead & 0x80) != 0)
        for (unsigned char bit = 0x40; (lead & bit) != 0 && bit > 0x8; bit = (unsigned char) (bit >> 1))
            ++step;
    return step;
}
} // namespace

juce::String fromBytes (const char* begin, const char* end)
{
    // Made from its two ends, JUCE copies the bytes as they are.
    return juce::String (juce::CharPointer_UTF8 (begin), juce::CharPointer_UTF8 (end));
}

bool juceHoldsSafely (const char* bytes) noexcept
{
    const auto length = std::strlen (bytes);
    for (size_t i = 0; i < length; ++i)
        if (static_cast<unsigned char> (bytes[i]) >= 0xC0 && i + stepFrom (static_cast<unsigned char> (bytes[i])) > length)
            return false;

    juce::CharPointer_UTF8 p (bytes);
    while (! p.isEmpty())
    {
        const auto* start = p.getAddress();
        if ((static_cast<unsigned char> (*start) & 0xC0) == 0x80)
            return false;
        const auto c = p.getAndAdvance();
        if (c == 0 || juce::CharPointer_UTF8::getBytesRequiredFor (c) != (size_t) (p.getAddress() - start))
            return false;
    }
    return true;
}
} // namespace vuro::text
