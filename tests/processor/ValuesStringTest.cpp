/*
 * Checks the text form of a parameter set, blank-separated `id=value` tokens, in both directions.
 * Writing formats the rows a filter accepts. Reading applies tokens on top of the values already
 * in the set, so a row that no token names keeps what it had. The tests cover single numbers
 * first, then writing and reading apart, and end with a round trip through both. One test changes
 * the locale of the whole process and must put it back.
 */
#include "params/MainParams.h"
#include "params/MainRows.h"
#include "processor/ValuesString.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <limits>
#include <locale>

namespace
{
namespace row = vuro::torvella::row;
using vuro::torvella::formatStoredValue;
using vuro::torvella::readValuesString;
using vuro::torvella::writeValuesString;

// The filter that accepts every row, for tests that are not about filtering.
bool anyRow (int) noexcept
{
    return true;
}

// Accepts the rows from `firstWind` up to the last, which leaves out CUTOFF.
bool windRow (int r) noexcept
{
    return r >= row::firstWind;
}

TEST (ValuesString, NumbersKeepSixSignificantDigitsInPrintfsGeneralForm)
{
    struct Case
    {
        float value;
        const char* text;
    };

    // The exponent is judged after rounding to six digits: 99999.95 becomes 100000 and stays
    // plain, while 999999.5 rounds up to seven places and turns into 1e+06. At the small end
    // 0.0001 is still plain and 0.00001 is not.
    const Case cases[] = {
        { 1234.5678f, "1234.57" }, { 0.2f, "0.2" },        { 120.0f, "120" },       { 0.0f, "0" },
        { -0.5f, "-0.5" },         { 1.0e-5f, "1e-05" },   { 0.0001f, "0.0001" },   { 2.0e6f, "2e+06" },
        { 123456.0f, "123456" },   { 1234567.0f, "1.23457e+06" }, { 16000.0f, "16000" }, { 0.333333343f, "0.333333" },
        { -1.0e-7f, "-1e-07" },    { 99999.95f, "100000" },  { 999999.5f, "1e+06" },
    };

    for (const auto& c : cases)
        EXPECT_EQ (formatStoredValue (c.value), juce::String (c.text)) << c.value;
}

TEST (ValuesString, TheDecimalPointIsAPointWhateverTheLocale)
{
    // Several names are tried because systems differ in which locales they install and how they
    // spell them.
    const char* const commaLocales[] = { "de_DE.UTF-8", "de_DE.utf8", "fr_FR.UTF-8", "nl_NL.UTF-8" };
    const char* chosen = nullptr;
    // `setlocale` returns null and changes nothing when a name is unknown; on success the C locale
    // is already switched.
    for (const auto* name : commaLocales)
        if (std::setlocale (LC_ALL, name) != nullptr)
        {
            chosen = name;
            break;
        }

    if (chosen == nullptr)
        GTEST_SKIP() << "no locale with a decimal comma is installed";

    // This sets the C++ global locale too, so both kinds of number conversion are put under the
    // comma.
    std::locale::global (std::locale (chosen));
    const auto text = formatStoredValue (1234.5678f);
    vuro::torvella::ParamSet values = vuro::torvella::makeDefaultParamSet();
    // A reader that followed the locale would stop at the point and give 2345 instead of 2345.5.
    readValuesString ("cutoff=2345.5", values, anyRow);
    // The locale is put back before the checks, since it would otherwise carry over into later
    // tests in the same process.
    std::locale::global (std::locale::classic());
    std::setlocale (LC_ALL, "C");

    EXPECT_EQ (text, "1234.57");
    EXPECT_EQ (values[(size_t) row::cutoff], 2345.5f);
}

TEST (ValuesString, WritesTheCoveredRowsInRowOrderJoinedBySingleBlanks)
{
    auto values = vuro::torvella::makeDefaultParamSet();
    // The first and last covered rows get different values, so a missing or swapped end shows in
    // the text.
    values[(size_t) row::firstWind] = 0.25f;
    values[(size_t) row::morphSource (7)] = 0.75f;

    const auto text = writeValuesString (values, windRow);
    const auto tokens = juce::StringArray::fromTokens (text, " ", {});

    ASSERT_EQ (tokens.size(), vuro::torvella::kNumParams - row::firstWind);
    EXPECT_FALSE (text.contains ("  "));
    for (int i = 0; i < tokens.size(); ++i)
    {
        const int r = row::firstWind + i;
        EXPECT_EQ (tokens[i], vuro::torvella::getParamSpec (r).id + "=" + formatStoredValue (values[(size_t) r]));
    }
    EXPECT_EQ (tokens[0], vuro::torvella::getParamSpec (row::firstWind).id + "=0.25");
    EXPECT_EQ (tokens[tokens.size() - 1], vuro::torvella::getParamSpec (row::morphSource (7)).id + "=0.75");
}

TEST (ValuesString, ReadingClampsIgnoresStrangersAndLeavesNotANumberAlone)
{
    // CUTOFF runs 20 .. 16000 Hz with a default of 1400; the row starts at 777 in every case.
    struct Case
    {
        const char* text;
        float cutoff;
    };

    const Case cases[] = {
        { "cutoff=2500", 2500.0f },
        { "cutoff=abc", 20.0f },          // no digits read as 0, then clamped
        { "cutoff=-inf", 20.0f },         // an infinity lands on its bound
        { "cutoff=inf", 16000.0f },
        { "cutoff", 20.0f },              // a lone id reads an empty number: 0
        { "cutoff=", 20.0f },
        { "cutoff=1e9", 16000.0f },
        { "cutoff=1e999", 16000.0f },     // beyond a double: an infinity
        { "cutoff=nan", 777.0f },         // not a number: the row stays
        { "cutoff=-nan", 777.0f },
        { "cutoff=500hz", 500.0f },       // reading stops where the number ends
        { "cutoff=500=6", 500.0f },       // the id ends at the first "="
        { "CUTOFF=500", 777.0f },         // case counts
        { "nosuchrow=5", 777.0f },
        { "=500", 777.0f },
        { "", 777.0f },
        { "cutoff=300  cutoff=400", 400.0f },   // an empty token between two blanks; the later wins
        { " cutoff=600 ", 600.0f },
        { "cutoff=1e-30", 20.0f },
    };

    for (const auto& c : cases)
    {
        auto values = vuro::torvella::makeDefaultParamSet();
        // 777 is neither the default nor a bound, so an untouched row can be told from one that
        // was reset or clamped.
        values[(size_t) row::cutoff] = 777.0f;
        readValuesString (c.text, values, anyRow);
        EXPECT_EQ (values[(size_t) row::cutoff], c.cutoff) << c.text;

        // A token must move no row but its own, so all others are compared with their defaults.
        for (size_t r = 0; r < values.size(); ++r)
        {
            if (r != (size_t) row::cutoff)
            {
                ASSERT_EQ (values[r], vuro::torvella::getParamSpec ((int) r).def) << c.text << " moved row " << r;
            }
        }
    }
}

TEST (ValuesString, RowsOutsideTheAcceptedRangeAreIgnored)
{
    auto values = vuro::torvella::makeDefaultParamSet();
    const auto windId = vuro::torvella::getParamSpec (row::wind (1, 3)).id;
    const auto& windSpec = vuro::torvella::getParamSpec (row::wind (1, 3));

    // 5000 is a legal CUTOFF, so only the filter can refuse it. The refused token comes first,
    // which shows that reading goes on after it.
    readValuesString ("cutoff=5000 " + windId + "=" + juce::String (windSpec.max), values, windRow);

    EXPECT_EQ (values[(size_t) row::cutoff], 1400.0f);
    EXPECT_EQ (values[(size_t) row::wind (1, 3)], windSpec.max);
}

TEST (ValuesString, WhatIsWrittenReadsBackToTheSameText)
{
    // Every row at values spread over its range, odd fractions included: the text of a set
    // read back and written again is the same text, so a state saved twice does not drift.
    auto values = vuro::torvella::makeDefaultParamSet();
    for (int r = 0; r < vuro::torvella::kNumParams; ++r)
    {
        const auto& spec = vuro::torvella::getParamSpec (r);
        // The fraction wraps below 1: row 7 gets 0.969 and row 8 gets 1.106 - 1 = 0.106.
        // Neighbouring rows therefore land far apart within their ranges.
        const float fraction = std::fmod (0.137f * (float) r + 0.01f, 1.0f);
        values[(size_t) r] = spec.min + fraction * (spec.max - spec.min);
    }

    const auto first = writeValuesString (values, anyRow);
    auto back = vuro::torvella::makeDefaultParamSet();
    readValuesString (first, back, anyRow);

    EXPECT_EQ (writeValuesString (back, anyRow), first);
    // Six digits lose a little, so the values are compared with a tolerance although the texts
    // must match exactly. 1234.5678 comes back as 1234.57, off by about 0.002 where about 0.012 is
    // allowed.
    for (int r = 0; r < vuro::torvella::kNumParams; ++r)
        EXPECT_NEAR (back[(size_t) r], values[(size_t) r], 1.0e-5 * std::max (1.0f, std::abs (values[(size_t) r]))) << r;
}
} // namespace
