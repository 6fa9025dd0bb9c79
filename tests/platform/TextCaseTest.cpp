/*
 * Checks that upper-casing reaches Latin, Greek and Cyrillic letters beyond ASCII and leaves
 * digits, signs and the empty string as they are.
 */
#include "platform/TextCase.h"

#include <gtest/gtest.h>

namespace
{
TEST (TextCase, CapitalsReachBeyondAscii)
{
    // Both columns hold raw UTF-8 bytes, so each passes through fromUTF8 before the compare:
    // \xc3\xa5 (U+00E5) must become \xc3\x85 (U+00C5).
    const struct
    {
        const char* in;
        const char* out;
    } cases[] = {
        { "Zelda Rainsford", "ZELDA RAINSFORD" },
        { "\xc3\x85se Fjellg\xc3\xa5rd", "\xc3\x85SE FJELLG\xc3\x85RD" },                  // Åse Fjellgård
        { "Zo\xc3\xab Ru\xc3\xadz", "ZO\xc3\x8b RU\xc3\x8dZ" },                             // Zoë Ruíz
        { "\xc5\x82\xc3\xb3\xc5\xba", "\xc5\x81\xc3\x93\xc5\xb9" },                         // łóź
        { "\xce\xb1\xce\xb2\xce\xb3", "\xce\x91\xce\x92\xce\x93" },                         // αβγ
        { "\xd0\xb6\xd1\x83\xd0\xba", "\xd0\x96\xd0\xa3\xd0\x9a" },                         // жук
        { "x2 + 1/16T", "X2 + 1/16T" },
        { "", "" },
    };
    for (const auto& c : cases)
        EXPECT_EQ (vuro::compat::upperCase (juce::String::fromUTF8 (c.in)), juce::String::fromUTF8 (c.out)) << c.in;
}
} // namespace
