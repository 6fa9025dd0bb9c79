#pragma once

#include "platform/ByteText.h"

#include <juce_core/juce_core.h>

#include <string>
#include <vector>

// Texts whose bytes every writer must carry through unchanged, shared by the writers' tests and
// the fuzzers' first corpus.
namespace vt::test
{
/** A text holding exactly `bytes` (no zero byte among them), whether or not they are UTF-8. */
inline juce::String textOfBytes (const std::string& bytes)
{
    return vuro::text::fromBytes (bytes.data(), bytes.data() + bytes.size());
}

/** The bytes a text holds, exactly, whether or not they are UTF-8. */
inline std::string bytesOf (const juce::String& text)
{
    return text.toRawUTF8();
}

/** Not UTF-8 (Latin-1, lead bytes alone, surrogate halves, cut sequences), every byte from 1 to
    255 (those JUCE reads as 0 alone in their place), every character XML escapes or forbids (control characters, U+FFFE), the private
    characters that stand for bytes and their neighbours, and plain international text. Each
    is a text JUCE holds without harm (vuro::text::juceHoldsSafely). */
inline std::vector<juce::String> hardTexts()
{
    // Every byte: ASCII, every lead byte alone (but those JUCE's decoder reads as 0 alone), and
    // every byte 0x80..0xBF after a lead byte whose character it does not finish.
    std::string everyByte;
    for (int b = 1; b < 0x80; ++b)
        everyByte += (char) b;
    for (int b = 0xC1; b < 0x100; ++b)
        if (b != 0xE0 && b != 0xF0)
            everyByte += std::string (1, (char) b) + " ";
    for (int b = 0x80; b < 0xC0; ++b)
        everyByte += std::string ("\xE2") + (char) b + " ";

    const std::string texts[] = {
        "Se\xF1or.to",   // Latin-1, as JUCE cuts the name of "Se\xF1or.torvella" from an old disk
        everyByte,
        "& < > \" ' ^ ` ~ { } | \\ ]]> &amp; &#1; <!-- -->",
        "tab\tline\ncarriage\r\x01\x02\x1f\x7f end",
        "\xED\xA0\x80 surrogate, \xF4\x90\x80\x80 beyond, \xF8\x88\x80\x80, \xFF\xFE, \xE2\x82 cut",
        "\xEF\xBF\xBE\xEF\xBF\xBF not characters",
        "\xEE\xBC\x81 \xEE\xBC\x9F \xEE\xBE\x80 \xEE\xBF\xBF stand for bytes; \xEE\xBC\x80 \xEE\xBC\xA0 \xEE\xBD\xBF do not",
        "\xC3\x85se \xE2\x80\x94 \xC3\xB1 \xE6\x97\xA5\xE6\x9C\xAC \xF0\x9F\x8E\xB9",
        "cut \xE2\x82 short",
        "  blanks around  ",
    };

    std::vector<juce::String> result;
    for (const auto& text : texts)
        result.push_back (textOfBytes (text));
    return result;
}
} // namespace vt::test
