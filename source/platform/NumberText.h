#pragma once

#include <juce_core/juce_core.h>

#include <string_view>

/** Numbers read from text that comes from outside (saved states, preset files, the MIDI map,
    values strings, module parameters). They follow the way JUCE reads text as a number, so
    that what the program wrote reads back the same, but nothing can overflow: JUCE's own
    reader counts an exponent or a whole number in an int, so that "1e4294967297" reads as 10
    and a long run of digits wraps around. */
namespace vuro::text
{
/** Bound of the whole numbers `leadingWhole` gives: far beyond every range a caller checks
    against, and exact in a double. */
inline constexpr juce::int64 kWholeLimit = (juce::int64) 1 << 52;

/** The number at the start of `text`: blanks skipped, an optional sign, then "nan" or "inf"
    in any letter case, or digits with at most one decimal point and an optional exponent;
    reading stops at the first character that cannot continue the number. Text without one
    gives 0. A magnitude beyond the range of a double gives an infinity of its sign, one
    below the smallest a double holds gives a zero of its sign; the decimal point is "."
    whatever the locale. */
double leadingNumber (std::string_view text) noexcept;
double leadingNumber (const juce::String& text) noexcept;

/** True when `text` is nothing but a plain decimal number: an optional minus, at most 20
    digits before and after an optional point, and an optional exponent of at most three
    digits. Every reader of numbers, JUCE's included, reads such text alike and without
    overflow; it is what the program itself writes. */
bool isPlainNumber (std::string_view text) noexcept;
bool isPlainNumber (const juce::String& text) noexcept;

/** The whole number at the start of `text`: blanks skipped, an optional minus (a plus is no
    sign here, as for JUCE), the digits that follow, saturated at plus or minus kWholeLimit.
    Text without digits gives 0. */
juce::int64 leadingWhole (std::string_view text) noexcept;
juce::int64 leadingWhole (const juce::String& text) noexcept;
} // namespace vuro::text
