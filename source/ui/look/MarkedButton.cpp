/*
 * Adds a small dot in the palette's glow colour to a text button, painted last so that it lies
 * over the button's face and text.
 */
#include "ui/look/MarkedButton.h"

#include "ui/look/Palette.h"

namespace vuro::torvella
{
void MarkedButton::setMarked (bool shouldBeMarked)
{
    if (marked == shouldBeMarked)
        return;
    marked = shouldBeMarked;
    repaint();
}

juce::Rectangle<float> MarkedButton::markArea (int width) noexcept
{
    // At width 60 the dot spans x 50 to 55, 5 units from the right edge.
    return { (float) width - 10.0f, 5.0f, 5.0f, 5.0f };
}

void MarkedButton::paintButton (juce::Graphics& g, bool highlighted, bool down)
{
    juce::TextButton::paintButton (g, highlighted, down);
    if (! marked)
        return;
    g.setColour (currentPalette().glow);
    g.fillEllipse (markArea (getWidth()));
}
} // namespace vuro::torvella
