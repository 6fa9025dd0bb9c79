#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

/** How large the editor's window may be on the screen it is on, and where it then goes. A
    window larger than the screen's work area would hide its own title bar, its keys and its
    resize corner, leaving the user no way to make it smaller; so a size that does not fit is
    brought down to the largest that does, and the window is moved in where it would reach past
    the area's edge. */
namespace vuro::torvella::ui::windowfit
{
struct Fit
{
    float scale = 1.0f;            // the editor's: its width over the canvas's
    juce::Rectangle<int> window;   // the whole window, frame included, on the screen
};

/** The largest scale up to `wanted` (itself within 0.7 .. 1.75) at which the editor, the canvas
    times the scale with each side to the nearest pixel, fits in `workArea` with `frame` (the
    window's width and height beyond the editor's: title bar and borders) around it; never
    below 0.7, where a work area too small for even that leaves it. The window keeps its top
    left corner `at` where it fits there, and is otherwise moved left or up just as far as it
    must: never past the work area's left or top edge, so its title bar stays on the screen. */
Fit fitInto (float wanted, juce::Point<int> frame, juce::Point<int> at, juce::Rectangle<int> workArea);

/** The editor's size limits and shape, and at every check at most `largest()`, when it is set:
    the size at which its window still fits its screen, so that a drag of the resize corner or
    of the window's border never takes the window past the screen (the shape kept, a sideways
    drag would otherwise take the bottom past it). */
class FittingConstrainer : public juce::ComponentBoundsConstrainer
{
public:
    std::function<juce::Point<int>()> largest;

    void checkBounds (juce::Rectangle<int>& bounds, const juce::Rectangle<int>& previousBounds, const juce::Rectangle<int>& limits,
                      bool isStretchingTop, bool isStretchingLeft, bool isStretchingBottom, bool isStretchingRight) override;

private:
    juce::ComponentBoundsConstrainer fitted;
};
} // namespace vuro::torvella::ui::windowfit
