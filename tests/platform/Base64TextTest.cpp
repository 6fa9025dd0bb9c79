#include "platform/Base64Text.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

// The program's reader of JUCE's base64 form: it gives what JUCE's own reader gives for every
// text JUCE writes, and refuses a size the text cannot hold instead of allocating it.
namespace
{
using vuro::text::readBase64;

constexpr size_t kLarge = 64 << 20;

juce::MemoryBlock juceReads (const juce::String& text)
{
    juce::MemoryBlock block;
    EXPECT_TRUE (block.fromBase64Encoding (text));
    return block;
}

TEST (Base64Text, ReadsEveryBlockJuceWritesAsJuceReadsIt)
{
    juce::Random random (65);
    for (int size = 0; size < 300; ++size)
    {
        juce::MemoryBlock block ((size_t) size);
        random.fillBitsRandomly (block.getData(), block.getSize());
        const auto text = block.toBase64Encoding();

        juce::MemoryBlock read;
        ASSERT_TRUE (readBase64 (text, read, kLarge)) << text;
        EXPECT_EQ (read, block) << size;
        EXPECT_EQ (read, juceReads (text)) << size;
    }
}

TEST (Base64Text, PassesOverWhatJucePassesOverAndTakesASizeShortOfTheText)
{
    juce::MemoryBlock block ("VC2!0123456789", 14);
    const auto text = block.toBase64Encoding();
    const auto dot = text.indexOfChar ('.');

    const juce::String variants[] = {
        // Line breaks, blanks and characters beyond the alphabet's range are passed over.
        text.substring (0, dot + 5) + "\r\n  " + text.substring (dot + 5),
        text + juce::String (juce::CharPointer_UTF8 ("\xC3\xA9~~")),
        // A size below what the text holds reads the first bytes only.
        "4" + text.substring (dot),
    };
    for (const auto& variant : variants)
    {
        juce::MemoryBlock read;
        ASSERT_TRUE (readBase64 (variant, read, kLarge)) << variant;
        EXPECT_EQ (read, juceReads (variant)) << variant;
    }
}

TEST (Base64Text, RefusesASizeThatIsNoPlainNumberOrMoreThanTheTextHolds)
{
    // "-1.AAAA" made JUCE's reader ask for 16 exabytes at every start; "1500000000." before a
    // small state zero-filled 1.5 GB.
    juce::MemoryBlock state ("VC2!0123456789", 14);
    const auto small = state.toBase64Encoding();
    const auto after = small.fromFirstOccurrenceOf (".", true, false);

    const struct
    {
        const char* why;
        juce::String text;
    } cases[] = {
        { "a minus", "-1.AAAA" },
        { "the largest 32-bit number", "4294967295.AAAA" },
        { "forty nines", juce::String::repeatedString ("9", 40) + ".AAAA" },
        { "a size far past its text", "1500000000" + after },
        { "one byte more than four characters hold", "4.AAAA" },
        { "a blank first", " 3.AAAA" },
        { "a plus", "+3.AAAA" },
        { "a hexadecimal size", "0x3.AAAA" },
        { "no size", ".AAAA" },
        { "no dot", "3AAAA" },
        { "nothing", "" },
        { "eleven digits", "00000000003.AAAA" },
    };
    for (const auto& c : cases)
    {
        juce::MemoryBlock read ("kept", 4);
        EXPECT_FALSE (readBase64 (c.text, read, kLarge)) << c.why;
        EXPECT_EQ (read, juce::MemoryBlock ("kept", 4)) << c.why;
    }

    // Three bytes are what four characters hold; the caller's cap holds too.
    juce::MemoryBlock read;
    EXPECT_TRUE (readBase64 (juce::String ("3.AAAA"), read, kLarge));
    EXPECT_EQ (read.getSize(), 3u);
    EXPECT_FALSE (readBase64 (small, read, 13));
    EXPECT_TRUE (readBase64 (small, read, 14));
    EXPECT_TRUE (readBase64 (juce::String ("0."), read, 0));
    EXPECT_EQ (read.getSize(), 0u);
}
} // namespace
