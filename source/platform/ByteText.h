#pragma once

#include <juce_core/juce_core.h>

#include <string_view>

/** Texts as bytes. A juce::String holds whatever bytes it was made from: on Linux a file's name
    is any bytes but '/' and 0, so a name from an old disk or a copied archive ("Se\xF1or",
    Latin-1) is held as those bytes, not as UTF-8. JUCE walks such bytes three ways that do not
    agree: its decoder reads a lead byte with the continuation bytes that follow it, its step
    forward skips as many bytes as the lead byte announces whatever they are, and its step back
    passes over every byte 0x80..0xBF; some of its copies are sized by one walk and filled by
    another. The texts JUCE makes itself (a name it lists, cut where its own step forward
    lands) keep those walks within their bytes; a text made of any other bytes might not. */
namespace vuro::text
{
/** A text holding exactly the bytes from `begin` to `end` (no zero among them), UTF-8 or not. */
juce::String fromBytes (const char* begin, const char* end);

/** The bytes `text` holds, as they are: a view into it, good while it lives unchanged. */
std::string_view bytesOf (const juce::String& text);

/** True when JUCE walks `bytes` (up to their zero) within them and copies them whole:
    - each character its decoder reads takes as many bytes as JUCE writes for that character,
      and reads as something other than 0 (no lone 0x80, no overlong form);
    - no byte 0x80..0xBF stands without a lead byte before it (alone it reads as an ASCII
      character, 0xAF as '/', and the step back passes over it and the byte before);
    - no lead byte announces more bytes than are left (the step forward would pass the end).
    Every valid UTF-8 text is such a text, and so is every file name JUCE lists and cuts. */
bool juceHoldsSafely (const char* bytes) noexcept;

/** True when `bytes` (up to their zero) are valid UTF-8: no overlong form, no surrogate half,
    nothing past U+10FFFF. */
bool isUtf8 (const char* bytes) noexcept;

/** `bytes` (up to their zero) as a person can read them, always valid UTF-8: each valid UTF-8
    character as itself, each other byte as its Windows-1252 character (its Latin-1 one from
    0xA0 up; U+FFFD for the five bytes Windows-1252 leaves out). Names from old disks and
    Windows archives are mostly Latin-1 or Windows-1252, so "Bass \xBD" shows as "Bass ½" and
    "Lead \x80" as "Lead €"; a name in another code page at least keeps its place and length. */
juce::String readableText (const char* bytes);
} // namespace vuro::text
