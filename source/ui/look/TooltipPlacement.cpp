/*
 * Picks the side of the mouse with more room, then fits the window to the parent area.
 */
#include "ui/look/TooltipPlacement.h"

namespace vuro::torvella
{
juce::Rectangle<int> placeTooltip (juce::Point<int> textSize, juce::Point<int> mouse,
                                   juce::Rectangle<int> parentArea) noexcept
{
    // The 34 includes the 22 of margins, leaving 12 pixels between window and mouse.
    const int x = mouse.x > parentArea.getCentreX() ? mouse.x - textSize.x - 34 : mouse.x + 16;
    const int y = mouse.y > parentArea.getCentreY() ? mouse.y - textSize.y - 24 : mouse.y + 20;

    // Cut to the area's size first, then move inside it.
    const int w = juce::jmin (textSize.x + 22, parentArea.getWidth());
    const int h = juce::jmin (textSize.y + 16, parentArea.getHeight());
    // With the size already cut, the upper limit cannot fall below the lower one.
    return { juce::jlimit (parentArea.getX(), parentArea.getRight() - w, x),
             juce::jlimit (parentArea.getY(), parentArea.getBottom() - h, y), w, h };
}
} // namespace vuro::torvella
