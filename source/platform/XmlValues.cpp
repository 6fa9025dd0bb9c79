#include "platform/XmlValues.h"

#include "platform/ByteText.h"

#include <cstring>

namespace vuro::xml
{
namespace
{
using Byte = unsigned char;

/** The private characters U+EF00 + byte stand for single bytes: 0x01..0x1F and 0x80..0xFF. */
constexpr juce::uint32 kByteBase = 0xEF00;

bool standsForAByte (juce::uint32 c) noexcept
{
    return (c >= kByteBase + 0x01 && c <= kByteBase + 0x1F) || (c >= kByteBase + 0x80 && c <= kByteBase + 0xFF);
}

bool isXmlCharacter (juce::uint32 c) noexcept
{
    return c == 0x09 || c == 0x0A || c == 0x0D || (c >= 0x20 && c <= 0xD7FF) || (c >= 0xE000 && c <= 0xFFFD)
           || (c >= 0x10000 && c <= 0x10FFFF);
}

/** The length of the well-formed UTF-8 sequence of more than one byte at `p` (shortest form,
    no surrogate half, at most U+10FFFF) and its character in `c`; 0 when none starts there. */
int sequenceAt (const Byte* p, const Byte* end, juce::uint32& c) noexcept
{
    const Byte lead = p[0];
    int length = 0;
    juce::uint32 lowest = 0;
    if (lead >= 0xC2 && lead <= 0xDF)
    {
        length = 2;
        c = lead & 0x1Fu;
        lowest = 0x80;
    }
    else if (lead >= 0xE0 && lead <= 0xEF)
    {
        length = 3;
        c = lead & 0x0Fu;
        lowest = 0x800;
    }
    else if (lead >= 0xF0 && lead <= 0xF4)
    {
        length = 4;
        c = lead & 0x07u;
        lowest = 0x10000;
    }
    else
    {
        return 0;
    }

    if (end - p < length)
        return 0;
    for (int i = 1; i < length; ++i)
    {
        if ((p[i] & 0xC0) != 0x80)
            return 0;
        c = (c << 6) | (p[i] & 0x3Fu);
    }
    const bool wellFormed = c >= lowest && c <= 0x10FFFF && (c < 0xD800 || c > 0xDFFF);
    return wellFormed ? length : 0;
}

void appendByteCharacter (std::string& out, Byte b)
{
    const juce::uint32 c = kByteBase + b;
    out += (char) (0xE0 | (c >> 12));
    out += (char) (0x80 | ((c >> 6) & 0x3F));
    out += (char) (0x80 | (c & 0x3F));
}

void appendAscii (std::string& out, Byte b)
{
    switch (b)
    {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '"': out += "&quot;"; break;
        case '\t': out += "&#9;"; break;
        case '\n': out += "&#10;"; break;
        case '\r': out += "&#13;"; break;
        default:
            if (b < 0x20)
                appendByteCharacter (out, b);
            else
                out += (char) b;
            break;
    }
}
} // namespace

void appendValue (std::string& out, const juce::String& value)
{
    const auto* p = reinterpret_cast<const Byte*> (value.toRawUTF8());
    const auto* const end = p + std::strlen (value.toRawUTF8());

    while (p < end)
    {
        if (*p < 0x80)
        {
            appendAscii (out, *p++);
            continue;
        }

        juce::uint32 c = 0;
        const int length = sequenceAt (p, end, c);
        if (length == 0)
        {
            appendByteCharacter (out, *p++);
            continue;
        }

        if (isXmlCharacter (c) && ! standsForAByte (c))
            out.append (reinterpret_cast<const char*> (p), (size_t) length);
        else
            for (int i = 0; i < length; ++i)
                appendByteCharacter (out, p[i]);
        p += length;
    }
}

juce::String valueFromXml (const char* utf8)
{
    // Every character that stands for a byte starts with 0xEE; most values hold none.
    const auto* first = std::strchr (utf8, (char) 0xEE);
    if (first == nullptr)
        return juce::String (juce::CharPointer_UTF8 (utf8));

    std::string bytes (utf8, first);
    for (const auto* p = reinterpret_cast<const Byte*> (first); *p != 0;)
    {
        // The parser hands over valid UTF-8 only: 0xEE leads a sequence of three bytes.
        if (p[0] == 0xEE && p[1] != 0 && p[2] != 0)
        {
            const juce::uint32 c = 0xE000u | ((p[1] & 0x3Fu) << 6) | (p[2] & 0x3Fu);
            if (standsForAByte (c))
            {
                bytes += (char) (c - kByteBase);
                p += 3;
                continue;
            }
        }
        bytes += (char) *p++;
    }

    // Bytes JUCE could not hold without harm stay the characters they were written as.
    if (! text::juceHoldsSafely (bytes.c_str()))
        return juce::String (juce::CharPointer_UTF8 (utf8));
    return text::fromBytes (bytes.data(), bytes.data() + bytes.size());
}
} // namespace vuro::xml
