#pragma once

#include <juce_graphics/juce_graphics.h>

namespace vuro::torvella
{
/** Where a tooltip window goes: beside the mouse, away from the nearer edges of the parent
    area (left of the mouse when it is right of the area's centre, above it when below), sized
    to the laid-out text plus its margins (22 across, 16 down), and kept inside the area. */
juce::Rectangle<int> placeTooltip (juce::Point<int> textSize, juce::Point<int> mouse,
                                   juce::Rectangle<int> parentArea) noexcept;
} // namespace vuro::torvella
