#include "platform/Base64Text.h"

#include "platform/ByteText.h"

#include <array>

namespace vuro::text
{
namespace
{
constexpr std::string_view kAlphabet = ".ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+";

/** JUCE's reader looks a character up from '+' on, over 80 places; those in the range that are
    not in the alphabet stand for 0, those outside it are passed over. */
constexpr int kFirst = '+';
constexpr int kRange = 80;
constexpr int kSkipped = -1;

constexpr std::array<int, 256> makeSixBits()
{
    std::array<int, 256> table {};
    for (auto& entry : table)
        entry = kSkipped;
    for (int c = kFirst; c < kFirst + kRange; ++c)
        table[(size_t) c] = 0;
    for (size_t i = 0; i < kAlphabet.size(); ++i)
        table[(size_t) (unsigned char) kAlphabet[i]] = (int) i;
    return table;
}

constexpr auto kSixBits = makeSixBits();

/** Most digits the size may have: ten reach past the largest text the program reads. */
constexpr size_t kMostDigits = 10;
} // namespace

bool readBase64 (std::string_view text, juce::MemoryBlock& out, size_t maxBytes)
{
    const auto dot = text.find ('.');
    if (dot == std::string_view::npos || dot == 0 || dot > kMostDigits)
        return false;

    juce::uint64 size = 0;
    for (size_t i = 0; i < dot; ++i)
    {
        const char c = text[i];
        if (c < '0' || c > '9')
            return false;
        size = size * 10 + (juce::uint64) (c - '0');
    }

    const auto characters = text.substr (dot + 1);
    juce::uint64 counted = 0;
    for (const char c : characters)
        if (kSixBits[(size_t) (unsigned char) c] != kSkipped)
            ++counted;

    if (size > (juce::uint64) maxBytes || size > counted * 6 / 8)
        return false;

    // Six bits a character, least significant first; every byte asked for is whole, as the
    // characters hold at least that many.
    juce::MemoryBlock block ((size_t) size, true);
    auto* bytes = static_cast<juce::uint8*> (block.getData());
    size_t made = 0;
    juce::uint32 pending = 0;
    int bits = 0;
    for (const char c : characters)
    {
        if (made == (size_t) size)
            break;
        const int value = kSixBits[(size_t) (unsigned char) c];
        if (value == kSkipped)
            continue;
        pending |= (juce::uint32) value << bits;
        bits += 6;
        if (bits >= 8)
        {
            bytes[made++] = (juce::uint8) (pending & 0xff);
            pending >>= 8;
            bits -= 8;
        }
    }

    out = std::move (block);
    return true;
}

bool readBase64 (const juce::String& text, juce::MemoryBlock& out, size_t maxBytes)
{
    return readBase64 (bytesOf (text), out, maxBytes);
}
} // namespace vuro::text
