#include "platform/ByteText.h"

#include "support/HardTexts.h"

#include <gtest/gtest.h>

#include <cstring>

// Texts as bytes: held exactly, and told apart from bytes JUCE cannot walk within.
namespace
{
using vt::test::bytesOf;
using vt::test::textOfBytes;

TEST (ByteText, ATextHoldsExactlyItsBytesAndCopiesShareThem)
{
    for (const char* bytes : { "", "plain", "Se\xF1or", "\xFF\xFE", "cut \xE2\x82", "\xC3\xA9t\xC3\xA9" })
    {
        const auto text = vuro::text::fromBytes (bytes, bytes + std::strlen (bytes));
        EXPECT_EQ (bytesOf (text), bytes);
        const juce::String copy (text);
        EXPECT_EQ (copy.toRawUTF8(), text.toRawUTF8());
    }
}

TEST (ByteText, JuceHoldsSafelyWhatItsWalksReadAlike)
{
    const struct
    {
        const char* bytes;
        bool safe;
    } cases[] = {
        { "plain ASCII", true },
        { "\xC3\xA9 \xE2\x80\x94 \xF0\x9F\x8E\xB9", true },   // UTF-8
        { "Se\xF1or.to", true },                               // a lead byte alone, as JUCE cuts names
        { "\xED\xA0\x80", true },                              // a surrogate half
        { "cut \xE2\x82 short", true },                        // a character cut short
        { "Se\xF1or", false },                                 // announces more bytes than are left
        { "cut \xE2\x82", false },
        { "\x80", false },                                     // read as 0
        { "a\xAF" "b", false },                                // alone, read as '/'
        { "\xC0\xAF", false },                                 // overlong
        { "\xE1\x80 x", false },                               // cut, and read as one byte
        { "\xC0 x", false },                                   // read as 0
    };
    for (const auto& c : cases)
        EXPECT_EQ (vuro::text::juceHoldsSafely (c.bytes), c.safe) << c.bytes;

    for (const auto& text : vt::test::hardTexts())
        EXPECT_TRUE (vuro::text::juceHoldsSafely (text.toRawUTF8()));
}

} // namespace
