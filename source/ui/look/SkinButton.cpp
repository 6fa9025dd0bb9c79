/*
 * Draws a round button in the current palette, looked up again at each paint.
 */
#include "ui/look/SkinButton.h"

#include "ui/look/Palette.h"

namespace vuro::torvella::ui
{
SkinButton::SkinButton()
    : juce::Button ("skin")
{
}

void SkinButton::paintButton (juce::Graphics& g, bool highlighted, bool)
{
    const auto& p = currentPalette();
    const auto circle = getLocalBounds().toFloat().withSizeKeepingCentre (14.0f, 14.0f);

    g.setColour (highlighted ? p.ink : p.dimText);
    g.drawEllipse (circle, 1.3f);

    juce::Path half;
    // Angles run clockwise from twelve o'clock, so 0 to pi covers the right half.
    half.addPieSegment (circle, 0.0f, juce::MathConstants<float>::pi, 0.0f);
    g.fillPath (half);
}
} // namespace vuro::torvella::ui
