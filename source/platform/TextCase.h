#pragma once

#include <juce_core/juce_core.h>

namespace vuro::compat
{
/** The text in capitals, accented and other non-Latin letters included ("Åse" becomes
    "ÅSE"). JUCE's own `toUpperCase` goes through the C library's `towupper`, which under
    Linux's default "C" locale only knows the 26 ASCII letters; this one asks the C.UTF-8
    locale's tables, and falls back to JUCE's when that locale is missing. */
juce::String upperCase (const juce::String& text);

/** `text` without its control characters (U+0000..U+001F and U+007F). */
juce::String printable (const juce::String& text);

/** A name as a status line or a label shows it: control characters left out, in capitals. */
juce::String shownName (const juce::String& name);
} // namespace vuro::compat
