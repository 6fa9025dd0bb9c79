/*
 * Measures a tooltip's text to size and place its window, then lays the text out again to draw it
 * inside the width that window received.
 */
#include "ui/look/LookAndFeel.h"
#include "ui/look/TooltipPlacement.h"

#include <cmath>

namespace vuro::torvella
{
juce::Rectangle<int> LookAndFeel::getTooltipBounds (const juce::String& tipText, juce::Point<int> screenPos,
                                                    juce::Rectangle<int> parentArea)
{
    const auto layout = tooltipLayout (tipText, 300.0f);
    const juce::Point<int> size ((int) std::ceil (layout.getWidth()), (int) std::ceil (layout.getHeight()));
    return placeTooltip (size, screenPos, parentArea);
}

void LookAndFeel::drawTooltip (juce::Graphics& g, const juce::String& text, int width, int height)
{
    const auto& p = currentPalette();
    g.fillAll (p.well);

    g.setColour (p.ink.withAlpha ((juce::uint8) 0x66));
    g.drawRect (0, 0, width, height, 1);
    g.fillRect (0, 0, 3, height);

    // Takes off the margins `placeTooltip` added, 11 on both sides and 8 above and below; a window
    // smaller than its margins gives 0, not a negative size.
    const float textWidth = (float) juce::jmax (0, width - 22);
    tooltipLayout (text, textWidth).draw (g, { 11.0f, 8.0f, textWidth, (float) juce::jmax (0, height - 16) });
}
} // namespace vuro::torvella
