/*
 * Reads a number from the start of a text without overflow, or tests whether a text is a number as
 * a whole. leadingNumber and leadingWhole begin with takeBlanksAndSign, which hands on the sign
 * and the rest of the view. leadingNumber then measures the decimal prefix with shapeOf, lets
 * std::from_chars convert just that prefix and applies the sign last. isPlainNumber skips no
 * blanks and converts nothing.
 */
#include "platform/NumberText.h"

#include "platform/ByteText.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <system_error>

namespace vuro::text
{
namespace
{
bool isBlank (char c) noexcept
{
    return c == ' ' || (c >= '\t' && c <= '\r');
}

bool isDigit (char c) noexcept
{
    return c >= '0' && c <= '9';
}

bool startsWithWord (std::string_view text, std::string_view lowerWord) noexcept
{
    if (text.size() < lowerWord.size())
        return false;
    // Setting bit 0x20 turns "N" (0x4E) into "n" (0x6E), so both cases match; this works only
    // while lowerWord holds lower-case letters.
    for (size_t i = 0; i < lowerWord.size(); ++i)
        if ((text[i] | 0x20) != lowerWord[i])
            return false;
    return true;
}

struct Sign
{
    bool negative = false;
    std::string_view rest;
};

/** Blanks skipped, then a minus, or (when `plusToo`) a plus. */
Sign takeBlanksAndSign (std::string_view text, bool plusToo) noexcept
{
    size_t i = 0;
    while (i < text.size() && isBlank (text[i]))
        ++i;

    Sign sign;
    if (i < text.size() && (text[i] == '-' || (plusToo && text[i] == '+')))
        sign.negative = text[i++] == '-';
    sign.rest = text.substr (i);
    return sign;
}

/** The length of the longest prefix of `text` that reads as a decimal number (digits with at
    most one point, at least one digit, then an exponent only when it has digits), and whether
    its value is at least 1 in magnitude order: the decimal exponent of its first significant
    digit is positive. Used only to tell an overflow from an underflow. */
struct Shape
{
    size_t length = 0;
    bool large = false;
};

Shape shapeOf (std::string_view text) noexcept
{
    Shape shape;
    size_t i = 0;
    juce::int64 order = 0;          // decimal exponent of the first significant digit, before the exponent part
    bool seenSignificant = false;
    bool seenDigit = false;
    bool afterPoint = false;

    for (; i < text.size(); ++i)
    {
        const char c = text[i];
        if (isDigit (c))
        {
            seenDigit = true;
            if (! seenSignificant && c != '0')
                seenSignificant = true;
            // Zeros before the first significant digit do not count, so "007" gives 1 and "250"
            // gives 3. The bound stops the counter on very long texts.
            if (! afterPoint && seenSignificant && order < kWholeLimit)
                ++order;
            if (afterPoint && ! seenSignificant && order > -kWholeLimit)
                --order;
        }
        else if (c == '.' && ! afterPoint)
        {
            afterPoint = true;
        }
        else
        {
            break;
        }
    }

    if (! seenDigit)
        return shape;

    juce::int64 exponent = 0;
    if (i < text.size() && (text[i] == 'e' || text[i] == 'E'))
    {
        size_t j = i + 1;
        bool negative = false;
        if (j < text.size() && (text[j] == '-' || text[j] == '+'))
            negative = text[j++] == '-';
        // Without a digit here, i still points at the "e", so "2e+" has length 1 and no exponent.
        if (j < text.size() && isDigit (text[j]))
        {
            // Digits beyond the bound are still consumed, so they belong to the length, but the
            // exponent stops growing and cannot overflow.
            for (; j < text.size() && isDigit (text[j]); ++j)
                if (exponent < kWholeLimit)
                    exponent = exponent * 10 + (text[j] - '0');
            if (negative)
                exponent = -exponent;
            i = j;
        }
    }

    shape.length = i;
    // 1 for "1", 0 for "0.5", -1 for "0.05": the value lies in 10^(order - 1) .. 10^order.
    shape.large = seenSignificant && order + exponent > 0;
    return shape;
}
} // namespace

double leadingNumber (std::string_view text) noexcept
{
    const auto [negative, rest] = takeBlanksAndSign (text, true);
    constexpr double inf = std::numeric_limits<double>::infinity();

    // Only three letters are compared, so "infinity" reads as infinity too; a sign before "nan" is
    // dropped.
    if (startsWithWord (rest, "nan"))
        return std::numeric_limits<double>::quiet_NaN();
    if (startsWithWord (rest, "inf"))
        return negative ? -inf : inf;

    const Shape shape = shapeOf (rest);
    if (shape.length == 0)
        return 0.0;

    double value = 0.0;
    // from_chars reports overflow and underflow with the same error and leaves value alone, so the
    // shape decides: "1e400" has order 1 plus 400 and gives infinity, "1e-400" gives zero.
    const auto result = std::from_chars (rest.data(), rest.data() + shape.length, value, std::chars_format::general);
    if (result.ec == std::errc::result_out_of_range)
        value = shape.large ? inf : 0.0;
    else if (result.ec != std::errc())
        value = 0.0;

    // Negating at the end keeps the sign of a zero: "-0" gives -0.0.
    return negative ? -value : value;
}

double leadingNumber (const juce::String& text) noexcept
{
    return leadingNumber (bytesOf (text));
}

bool isPlainNumber (std::string_view text) noexcept
{
    size_t i = 0;
    // Consumes a whole run of digits even when it is too long, and fails on an empty one. Hence
    // ".5" and "1." are not plain, though leadingNumber reads both.
    auto digits = [&text, &i] (size_t most)
    {
        const size_t first = i;
        while (i < text.size() && isDigit (text[i]))
            ++i;
        return i > first && i - first <= most;
    };

    if (i < text.size() && text[i] == '-')
        ++i;
    if (! digits (20))
        return false;
    if (i < text.size() && text[i] == '.')
    {
        ++i;
        if (! digits (20))
            return false;
    }
    if (i < text.size() && (text[i] == 'e' || text[i] == 'E'))
    {
        ++i;
        if (i < text.size() && (text[i] == '-' || text[i] == '+'))
            ++i;
        if (! digits (3))
            return false;
    }
    return i == text.size();
}

bool isPlainNumber (const juce::String& text) noexcept
{
    return isPlainNumber (bytesOf (text));
}

juce::int64 leadingWhole (std::string_view text) noexcept
{
    // A plus stays in rest, where it is no digit, so "+5" gives 0.
    const auto [negative, rest] = takeBlanksAndSign (text, false);

    juce::int64 value = 0;
    for (size_t i = 0; i < rest.size() && isDigit (rest[i]); ++i)
        if (value < kWholeLimit)
            value = value * 10 + (rest[i] - '0');

    // The loop's last step can pass the limit, since a value just below it still takes one more
    // digit, up to about ten times the limit; that fits in 64 bits and is cut back here.
    value = std::min (value, kWholeLimit);
    return negative ? -value : value;
}

juce::int64 leadingWhole (const juce::String& text) noexcept
{
    return leadingWhole (bytesOf (text));
}
} // namespace vuro::text
