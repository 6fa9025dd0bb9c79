/*
 * Creates typefaces from the embedded font data and finds a style name that the system's
 * monospaced family really has.
 */
#include "ui/look/Typefaces.h"

#include <FontData.h>

namespace vuro::torvella::typefaces
{
juce::Typeface::Ptr condensed()
{
    return juce::Typeface::createSystemTypefaceFor (BinaryData::SairaCondensedSemiBold_ttf,
                                                    (size_t) BinaryData::SairaCondensedSemiBold_ttfSize);
}

juce::Typeface::Ptr display()
{
    // Callers share this one object, unlike those of `condensed`.
    static const juce::Typeface::Ptr syncopate = juce::Typeface::createSystemTypefaceFor (
        BinaryData::SyncopateBold_ttf, (size_t) BinaryData::SyncopateBold_ttfSize);
    return syncopate;
}

const juce::String& monospacedPlainStyle()
{
    static const juce::String style = [] {
        const juce::Font probe (juce::Font::getDefaultMonospacedFontName(), "Regular", 10.0f);
        // The default name is a placeholder in JUCE, so the resolved typeface supplies the real
        // family name to look up.
        if (auto face = probe.getTypefacePtr())
        {
            const auto styles = juce::Font::findAllTypefaceStyles (face->getName());
            // Earlier names win: a family with "Book" and "Medium" gives "Book".
            for (const char* plain : { "Regular", "Book", "Normal", "Roman", "Medium" })
                if (styles.contains (plain))
                    return juce::String (plain);
        }
        return juce::String ("Regular");
    }();
    return style;
}
} // namespace vuro::torvella::typefaces
