#pragma once

#include <juce_graphics/juce_graphics.h>

/** The two faces the program carries inside it, made from their font data. */
namespace vuro::torvella::typefaces
{
/** Saira Condensed SemiBold, the body face; a new typeface object on each call (the
    look-and-feel keeps the one it makes). Null when the data cannot be read. */
juce::Typeface::Ptr condensed();

/** Syncopate Bold, the NOCHE headings; made on first use and kept to the end of the program.
    Null when the data cannot be read. */
juce::Typeface::Ptr display();

/** The plain style of the system's monospaced family: fonts on Linux name it "Book" or
    "Regular", and the framework falls back to the family's first style (which may be the bold
    or the oblique one) when asked for a style it does not have. */
const juce::String& monospacedPlainStyle();
} // namespace vuro::torvella::typefaces
