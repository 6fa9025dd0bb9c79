/*
 * Checks the text form of an undo step's name: a label, one control character as separator, then
 * the time in milliseconds. name builds it, and labelOf and timeOf take it apart again.
 */
#include "processor/HistoryNames.h"

#include <gtest/gtest.h>

using vuro::torvella::HistoryNames;

TEST (HistoryNames, NameCarriesLabelAndTime)
{
    const auto before = juce::Time::currentTimeMillis();
    const auto name = HistoryNames::name ("HOLD  ON");
    const auto after = juce::Time::currentTimeMillis();

    EXPECT_EQ (HistoryNames::labelOf (name), "HOLD  ON");
    const auto time = HistoryNames::timeOf (name);
    EXPECT_GE (time, before);
    EXPECT_LE (time, after);
    // The time is plain decimal digits with nothing after them.
    EXPECT_EQ (name.fromFirstOccurrenceOf (juce::String::charToString (0x1f), false, false), juce::String (time));
}

// A name without a usable label reads as CHANGE, so labelOf returned no empty text for these
// inputs.
TEST (HistoryNames, LabelOfCases)
{
    const juce::String sep = juce::String::charToString (0x1f);
    const struct
    {
        juce::String name, label;
    } cases[] = {
        { "PLAIN", "PLAIN" },                 // no separator: the whole name
        { "", "CHANGE" },                     // nothing at all
        { sep + "123", "CHANGE" },            // empty label
        { "A" + sep + "1" + sep + "2", "A" }, // the first separator counts
    };
    for (const auto& c : cases)
        EXPECT_EQ (HistoryNames::labelOf (c.name), c.label) << c.name;
}
