/*
 * Turns names into display text, first dropping control characters and then capitalising one
 * character at a time, with a locale that is looked up once and shared by later calls.
 */
#include "platform/TextCase.h"

#include <locale>
#include <memory>
#include <stdexcept>

namespace vuro::compat
{
namespace
{
/** The first Unicode-aware locale the system has, or none. */
std::unique_ptr<std::locale> makeUnicodeLocale()
{
    for (const char* name : { "C.UTF-8", "C.utf8", "en_US.UTF-8" })
    {
        try
        {
            // The constructor throws for a name the system does not have, which moves the loop on
            // to the next one.
            return std::make_unique<std::locale> (name);
        }
        catch (const std::runtime_error&)
        {
        }
    }
    return nullptr;
}
} // namespace

juce::String upperCase (const juce::String& text)
{
    static const auto locale = makeUnicodeLocale();
    if (locale == nullptr)
        return text.toUpperCase();

    const auto& letters = std::use_facet<std::ctype<wchar_t>> (*locale);
    juce::String result;
    result.preallocateBytes (text.getNumBytesAsUTF8() + 8);
    // One character gives exactly one character, so "ß" cannot become "SS".
    for (auto p = text.getCharPointer(); ! p.isEmpty();)
        result += (juce::juce_wchar) letters.toupper ((wchar_t) p.getAndAdvance());
    return result;
}

juce::String printable (const juce::String& text)
{
    juce::String kept;
    kept.preallocateBytes (text.getNumBytesAsUTF8());
    for (auto c : text)
        if (c >= 0x20 && c != 0x7f)
            kept += juce::String::charToString (c);
    return kept;
}

juce::String shownName (const juce::String& name)
{
    return upperCase (printable (name));
}
} // namespace vuro::compat
