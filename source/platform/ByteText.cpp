/*
 * Judges and converts the raw bytes of names. fromBytes and bytesOf carry bytes into and out of a
 * juce::String unchanged; juceHoldsSafely asks whether JUCE's own walks stay within a text, and
 * isUtf8 asks the stricter question of whether it is valid UTF-8. readableText uses the same
 * character test as isUtf8, but where that one stops at a bad byte it substitutes a character and
 * goes on.
 */
#include "platform/ByteText.h"

#include <cstring>
#include <string>

namespace vuro::text
{
namespace
{
/** How many bytes JUCE's step forward passes over from the byte `lead` (as CharPointer_UTF8's
    operator++ counts them). */
size_t stepFrom (unsigned char lead) noexcept
{
    size_t step = 1;
    // Each set bit after the top one adds a byte, down to 0x10: 0xC3 gives 2, 0xF1 gives 4, and
    // 0xFF also stops at 4.
    if ((lead & 0x80) != 0)
        for (unsigned char bit = 0x40; (lead & bit) != 0 && bit > 0x8; bit = (unsigned char) (bit >> 1))
            ++step;
    return step;
}

/** The length of the valid UTF-8 character at `p` (1 to 4), or 0 when the byte there starts
    none. Reads no further than a zero byte. */
size_t utf8CharacterAt (const unsigned char* p) noexcept
{
    // A zero byte fails every range here, and && stops at the first failure, so a character cut
    // short by the end is never read past it.
    auto follows = [p] (int i, unsigned lowest = 0x80, unsigned highest = 0xBF) { return p[i] >= lowest && p[i] <= highest; };
    const unsigned lead = p[0];

    if (lead < 0x80)
        return 1;
    if (lead >= 0xC2 && lead <= 0xDF)
        return follows (1) ? 2 : 0;
    if (lead == 0xE0)
        return follows (1, 0xA0) && follows (2) ? 3 : 0;
    // 0xED followed by 0xA0 or more would be a surrogate half, so the second byte ends at 0x9F.
    if (lead == 0xED)
        return follows (1, 0x80, 0x9F) && follows (2) ? 3 : 0;
    if (lead >= 0xE1 && lead <= 0xEF)
        return follows (1) && follows (2) ? 3 : 0;
    if (lead == 0xF0)
        return follows (1, 0x90) && follows (2) && follows (3) ? 4 : 0;
    if (lead >= 0xF1 && lead <= 0xF3)
        return follows (1) && follows (2) && follows (3) ? 4 : 0;
    if (lead == 0xF4)
        return follows (1, 0x80, 0x8F) && follows (2) && follows (3) ? 4 : 0;
    return 0;
}

/** Windows-1252 from 0x80 to 0x9F, where Latin-1 has only control characters. */
constexpr char32_t kWindows1252[32] = {
    0x20AC, 0xFFFD, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0xFFFD, 0x017D, 0xFFFD,
    0xFFFD, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0xFFFD, 0x017E, 0x0178,
};

char32_t windows1252 (unsigned char byte) noexcept
{
    return byte >= 0x80 && byte < 0xA0 ? kWindows1252[byte - 0x80] : (char32_t) byte;
}

void appendUtf8 (std::string& out, char32_t c)
{
    if (c < 0x80)
    {
        out += (char) c;
    }
    else if (c < 0x800)
    {
        out += (char) (0xC0 | (c >> 6));
        out += (char) (0x80 | (c & 0x3F));
    }
    else
    {
        // Three bytes are enough, as windows1252 gives nothing above 0xFFFD: 0x20AC becomes E2 82
        // AC.
        out += (char) (0xE0 | (c >> 12));
        out += (char) (0x80 | ((c >> 6) & 0x3F));
        out += (char) (0x80 | (c & 0x3F));
    }
}
} // namespace

juce::String fromBytes (const char* begin, const char* end)
{
    // Made from its two ends, JUCE copies the bytes as they are.
    return juce::String (juce::CharPointer_UTF8 (begin), juce::CharPointer_UTF8 (end));
}

std::string_view bytesOf (const juce::String& text)
{
    return { text.toRawUTF8(), text.getNumBytesAsUTF8() };
}

bool juceHoldsSafely (const char* bytes) noexcept
{
    // Every lead byte is tested, wherever the decoder would land: in "Se\xF1or" the byte at 2
    // announces 4 bytes, and 2 + 4 passes the length 5, so the text is refused.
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
        // C0 AF shows why the sizes are compared: it decodes to '/', which JUCE writes in one
        // byte, though two were read.
        if (c == 0 || juce::CharPointer_UTF8::getBytesRequiredFor (c) != (size_t) (p.getAddress() - start))
            return false;
    }
    return true;
}

bool isUtf8 (const char* bytes) noexcept
{
    for (auto* p = reinterpret_cast<const unsigned char*> (bytes); *p != 0;)
    {
        const auto length = utf8CharacterAt (p);
        if (length == 0)
            return false;
        p += length;
    }
    return true;
}

juce::String readableText (const char* bytes)
{
    std::string out;
    for (auto* p = reinterpret_cast<const unsigned char*> (bytes); *p != 0;)
    {
        if (const auto length = utf8CharacterAt (p); length > 0)
        {
            out.append (reinterpret_cast<const char*> (p), length);
            p += length;
        }
        else
        {
            // Only one byte is consumed, so a broken sequence is retried from its next byte: E2 82
            // before a letter becomes two characters and the letter survives.
            appendUtf8 (out, windows1252 (*p++));
        }
    }
    return juce::String::fromUTF8 (out.data(), (int) out.size());
}
} // namespace vuro::text
