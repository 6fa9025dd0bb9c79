#pragma once

#include <juce_core/juce_core.h>

#include <string_view>

/** Blocks stored as text in JUCE's own base64 form, as juce::MemoryBlock::toBase64Encoding
    writes it (what JUCE's standalone wrapper stores as the sound in its settings): the block's
    size in decimal, a dot, then six bits a character from the alphabet
    ".ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+", least significant bits
    first.

    JUCE's own reader sizes the block by the number before the dot, whatever it is and whatever
    follows: "-1.AAAA" asks for 16 exabytes (an abort), "1500000000.AAAA" zero-fills 1.5 GB. This
    one takes the number only when it is plain digits and no larger than what the characters
    after the dot can hold, so the block it makes is never larger than the text. */
namespace vuro::text
{
/** The block `text` holds, into `out`; false (and `out` left as it was) when the text has no
    dot, the number before it is not plain digits (no sign, no blank, at most ten digits), or it
    is larger than `maxBytes` or than the characters after the dot hold. Those characters are
    read as JUCE reads them: a character outside the alphabet's range is passed over. Time and
    memory linear in the text. */
bool readBase64 (std::string_view text, juce::MemoryBlock& out, size_t maxBytes);
bool readBase64 (const juce::String& text, juce::MemoryBlock& out, size_t maxBytes);
} // namespace vuro::text
