#pragma once

#include <juce_graphics/juce_graphics.h>

#include <vector>

// Where the canvas writes a control's caption: under the control, or beside it when the
// panel's border would cut it there. A pure function of the rectangles and the text's size.
namespace vuro::torvella::ui::captions
{
struct Place
{
    juce::Rectangle<int> box;
    juce::Justification justification = juce::Justification::centredTop;
    bool beside = false;

    bool operator== (const Place& other) const noexcept
    {
        return box == other.box && justification == other.justification && beside == other.beside;
    }
};

/** The caption of a control with the bounds `control`, `textWidth` wide, whose letters stand on
    a baseline `ascent` below the top of the line. Under it, centred in (x - 18, bottom + 1,
    width + 36, 15), while that baseline stays at least 2 px above the bottom of the panel that
    holds the control's centre (the first of `panels` that does; none: no limit); else on its
    right, in (right + 6, y, textWidth, height), left-aligned and centred on the control. */
Place place (juce::Rectangle<int> control, const std::vector<juce::Rectangle<int>>& panels, float ascent, int textWidth);
} // namespace vuro::torvella::ui::captions
