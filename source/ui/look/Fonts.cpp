/*
 * Builds the look's fonts and its tooltip layout. heading and tooltipLayout read the current
 * palette on each call, so a result kept across a palette change goes stale.
 */
#include "ui/look/LookAndFeel.h"

#include "ui/look/Typefaces.h"

namespace vuro::torvella
{
juce::Font LookAndFeel::font (float h)
{
    return juce::Font (juce::jmax (14.0f, h)).withExtraKerningFactor (0.06f);
}

juce::Font LookAndFeel::heading (float h)
{
    // A null display face falls through to the plain font below.
    if (currentPalette().isNoche)
        if (auto face = typefaces::display())
            return juce::Font (face).withHeight (juce::jmax (8.658009f, 0.72f * h)).withExtraKerningFactor (0.2f);

    // h = 12 gives 15.6; h = 10 gives 13, which font then raises to its floor of 14.
    return font (h < 16.0f ? 1.3f * h : h);
}

juce::Font LookAndFeel::data (float h)
{
    return juce::Font (juce::Font::getDefaultMonospacedFontName(), typefaces::monospacedPlainStyle(), juce::jmax (10.0f, h))
        .withExtraKerningFactor (0.04f);
}

juce::TextLayout LookAndFeel::tooltipLayout (const juce::String& text, float maxWidth)
{
    juce::AttributedString s;
    s.setJustification (juce::Justification::topLeft);
    s.setWordWrap (juce::AttributedString::byWord);
    s.append (text, font (13.5f), currentPalette().ink);

    juce::TextLayout layout;
    layout.createLayoutWithBalancedLineLengths (s, maxWidth);
    return layout;
}
} // namespace vuro::torvella
