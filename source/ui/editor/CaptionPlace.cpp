/*
 * Tries the box under the control first and moves the caption to its right only when the panel
 * around it leaves too little height.
 */
#include "ui/editor/CaptionPlace.h"

#include <algorithm>

namespace vuro::torvella::ui::captions
{
Place place (juce::Rectangle<int> control, const std::vector<juce::Rectangle<int>>& panels, float ascent, int textWidth)
{
    const juce::Rectangle<int> under { control.getX() - 18, control.getBottom() + 1, control.getWidth() + 36, 15 };

    for (const auto& panel : panels)
    {
        if (! panel.contains (control.getCentre()))
            continue;
        // With under starting at 101 and an ascent of 11 the baseline is 112: a panel bottom of
        // 113 sends the caption beside, 114 keeps it under.
        if ((float) under.getY() + ascent > (float) (panel.getBottom() - 2))
        {
            const juce::Rectangle<int> beside { control.getRight() + 6, control.getY(), std::max (0, textWidth), control.getHeight() };
            return { beside, juce::Justification::centredLeft, true };
        }
        break;
    }

    return { under, juce::Justification::centredTop, false };
}
} // namespace vuro::torvella::ui::captions
