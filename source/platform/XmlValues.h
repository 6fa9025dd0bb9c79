#pragma once

#include <juce_core/juce_core.h>

#include <string>

/** How the bytes of a text the program holds travel through the XML it writes, and come back.

    A juce::String holds whatever bytes it was made from: on Linux a file's name is any bytes
    but '/' and 0, so a name from an old disk or a copied archive ("Se\xF1or", Latin-1) is held
    as those bytes, not as UTF-8. XML allows only UTF-8 here, and of the characters only tab,
    line feed, carriage return and U+0020 upwards (not U+FFFE, U+FFFF or surrogate halves);
    the reader refuses a whole document for one byte beyond that.

    So every byte that cannot stand as itself is written as the character U+EF00 + byte, from
    the Unicode private use area: a byte that is no part of valid UTF-8 (0x80..0xFF), a control
    character (0x01..0x1F other than tab, line feed and carriage return), and each byte of a
    character XML does not allow. A character of those two ranges that a text really holds
    (U+EF01..U+EF1F, U+EF80..U+EFFF) is written byte by byte the same way, so reading back
    turns every such character into its byte again and gives exactly the bytes that were
    written: the form is reversible, and a file name still finds its file (but for the bytes
    JUCE itself cannot hold safely, see `valueFromXml`).

    Everything else is written as it is; only what XML requires is escaped: & and < as
    entities, the double quote that encloses the value, and tab, line feed and carriage return
    as character references (the parser would turn them into blanks). Files written before
    this form read the same, unless a value held one of those private characters, which is
    then read as its byte. */
namespace vuro::xml
{
/** Appends the bytes of `value` to `out` in the form above, for an attribute value between
    double quotes. */
void appendValue (std::string& out, const juce::String& value);

/** The text whose bytes `appendValue` wrote, from a value as the parser hands it over (valid
    UTF-8, references already replaced): a text holding exactly those bytes when JUCE can hold
    them without harm (vuro::text::juceHoldsSafely), as it holds a Latin-1 name it listed and
    cut. Other bytes (a lone 0x80..0xBF, an overlong form, a lead byte announcing more bytes
    than are left) make JUCE's own text functions write or read past the text's end wherever
    it is used, even as a name JUCE listed from a disk; from a file they would hand anyone who
    makes the file that power. Such a value stays the characters it was written as: valid
    UTF-8, which writes and reads back the same, though as a name it no longer finds its file. */
juce::String valueFromXml (const char* utf8);
} // namespace vuro::xml
