/*
 * Checks how numbers are read from the start of a text, and how tree properties of mixed types are
 * read through the same rules. leadingNumber gives a double and is compared with strtod or with
 * fixed values; leadingWhole gives a 64-bit whole number held within plus or minus kWholeLimit.
 * The property readers take a fallback for what is missing. Throughout, values too large must end
 * at infinity or at the limit, not wrap round to a small number.
 */
#include "platform/NumberText.h"
#include "platform/TreeProperties.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <cstdlib>
#include <limits>

namespace
{
using vuro::text::leadingNumber;
using vuro::text::leadingWhole;

constexpr double inf = std::numeric_limits<double>::infinity();

TEST (NumberText, ReadsWhatTheCLibraryReadsForOrdinaryNumbers)
{
    // strtod in the C locale is the reference for every text both read the same way.
    const char* const texts[] = { "0", "1", "-1", "+2.5", "  7.25xyz", "\t\n-0.001", "1234.57", "1e-05", "2e+06",
                                  "6.02214076e23", ".5", "5.", "-.75e1", "1e", "1e+", "3.4028235e38",
                                  "0.000000000000000000000000000000000000000000001", "12345678901234567890123",
                                  "1.7976931348623157e308", "4.9e-324" };
    // strtod takes its decimal point from the locale: under one with a comma it would stop at the
    // point and read "7.25xyz" as 7.
    ASSERT_NE (std::setlocale (LC_NUMERIC, "C"), nullptr);
    // The comparison is exact, so a result one rounding step away from strtod fails. An exponent
    // without digits is ignored: "1e+" reads as 1.
    for (const char* text : texts)
        EXPECT_EQ (leadingNumber (juce::String (text)), std::strtod (text, nullptr)) << text;
}

TEST (NumberText, LandsOnInfinityOrZeroWhereJuceWouldOverflow)
{
    // The digits and the exponent must be weighed together. In "0.0000001e309" the exponent alone
    // is past the range of a double, yet 1e-7 times 1e309 is 1e302, which fits; cutting off at the
    // exponent would wrongly give infinity.
    const struct
    {
        const char* text;
        double expected;
    } cases[] = {
        { "1e4294967297", inf },     // JUCE's int exponent wraps to 1: it reads 10
        { "-1e4294967297", -inf },
        { "1e-4294967297", 0.0 },
        { "1e400", inf },
        { "-2e99999999999999999999", -inf },
        { "0.0000001e309", 1.0e302 },
        { "100e-310", 1.0e-308 },
        { "1e-400", 0.0 },
        { "nan", std::numeric_limits<double>::quiet_NaN() },
        { "-NaN(1)", std::numeric_limits<double>::quiet_NaN() },
        { "inf", inf },
        { "-Infinity", -inf },
        { "", 0.0 },
        { "abc", 0.0 },
        { "-", 0.0 },
        { ".", 0.0 },
        { "e5", 0.0 },
        { "0x10", 0.0 },
    };

    for (const auto& c : cases)
    {
        const double read = leadingNumber (juce::String (c.text));
        // NaN is unequal even to itself, so EXPECT_EQ could not pass for it.
        if (std::isnan (c.expected))
            EXPECT_TRUE (std::isnan (read)) << c.text;
        else
            EXPECT_EQ (read, c.expected) << c.text;
    }

    // A long run of digits is exact in magnitude, not wrapped.
    EXPECT_EQ (leadingNumber (juce::String::repeatedString ("9", 400)), inf);
    // A run of 301 digits may gather a little rounding, so a few units in the last place are
    // allowed here.
    EXPECT_DOUBLE_EQ (leadingNumber ("1" + juce::String::repeatedString ("0", 300)), 1.0e300);
    // The value is 1e-401, far below the smallest double of about 4.9e-324, so zero is the right
    // reading.
    EXPECT_EQ (leadingNumber ("0." + juce::String::repeatedString ("0", 400) + "1"), 0.0);
}

TEST (NumberText, WholeNumbersSaturateInsteadOfWrapping)
{
    const juce::int64 limit = vuro::text::kWholeLimit;
    // Reading stops at the first character that is no digit, so "3.9" gives 3. A leading plus is
    // not accepted here and "+8" gives 0, unlike leadingNumber, which reads "+2.5" as 2.5.
    const struct
    {
        const char* text;
        juce::int64 expected;
    } cases[] = {
        { "42", 42 }, { "  -17abc", -17 }, { "+8", 0 }, { "3.9", 3 }, { "", 0 }, { "x1", 0 }, { "-", 0 },
        { "4294967297", 4294967297 },                 // JUCE's int reading gives 1
        { "-2147483648", -2147483648LL },             // and negates INT_MIN here
        { "99999999999999999999999999", limit },
        { "-99999999999999999999999999", -limit },
    };
    for (const auto& c : cases)
        EXPECT_EQ (leadingWhole (juce::String (c.text)), c.expected) << c.text;
}

TEST (TreeProperties, ReadTextAndNumbersAlikeWithoutOverflow)
{
    // The same readers must cope with values held as int, double and text, as a tree may carry any
    // of these. The nullptr is the undo manager: these changes are not recorded.
    juce::ValueTree tree ("T");
    tree.setProperty ("int", 7, nullptr)
        .setProperty ("double", 2.75, nullptr)
        .setProperty ("huge", 1.0e300, nullptr)
        .setProperty ("nan", std::numeric_limits<double>::quiet_NaN(), nullptr)
        .setProperty ("text", " -12xyz", nullptr)
        .setProperty ("wrap", "4294967296", nullptr)
        .setProperty ("yes", " Yes ", nullptr)
        .setProperty ("true", "TRUE", nullptr)
        .setProperty ("zero", "0", nullptr)
        .setProperty ("word", "on", nullptr)
        .setProperty ("big", "1e4294967297", nullptr);

    using namespace vuro::tree;
    EXPECT_EQ (whole (tree, "int", 0), 7);
    EXPECT_EQ (whole (tree, "double", 0), 2);
    EXPECT_EQ (whole (tree, "huge", 0), vuro::text::kWholeLimit);
    // NaN has no whole value, so the fallback is returned although the property is there; the huge
    // double above saturates instead.
    EXPECT_EQ (whole (tree, "nan", -5), -5);
    EXPECT_EQ (whole (tree, "text", 0), -12);
    EXPECT_EQ (whole (tree, "wrap", 0), 4294967296);
    EXPECT_EQ (whole (tree, "missing", 99), 99);
    // Clamping comes after the 64-bit reading: 4294967296 is above 3 and gives 3, where a cut to
    // 32 bits first would give 0.
    EXPECT_EQ (clampedWhole (tree, "wrap", 0, 0, 3), 3);
    // The fallback is clamped as well: 12 is brought down to 7.
    EXPECT_EQ (clampedWhole (tree, "missing", 12, 0, 7), 7);

    EXPECT_EQ (number (tree, "double", 0.0), 2.75);
    EXPECT_EQ (number (tree, "text", 0.0), -12.0);
    EXPECT_EQ (number (tree, "big", 0.0), inf);
    EXPECT_EQ (number (tree, "missing", 0.5), 0.5);

    // For the properties that exist, the fallback is the opposite of the answer expected, so a
    // reader that merely returned it would fail.
    EXPECT_TRUE (flag (tree, "wrap", false));   // 4294967296 is not 0, though it wraps to 0 as an int
    EXPECT_TRUE (flag (tree, "yes", false));
    EXPECT_TRUE (flag (tree, "true", false));
    EXPECT_TRUE (flag (tree, "int", false));
    EXPECT_FALSE (flag (tree, "zero", true));
    // A word that is not recognised counts as false; the fallback is for a missing property.
    EXPECT_FALSE (flag (tree, "word", true));
    EXPECT_TRUE (flag (tree, "missing", true));

    EXPECT_EQ (text (tree, "int"), "7");
    EXPECT_EQ (text (tree, "missing"), "");
}
} // namespace
