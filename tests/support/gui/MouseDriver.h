#pragma once

#include "support/gui/MouseEvents.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace vt::test
{
/** Shows a component in a window of its own (needs a display: desktop tests only) and feeds
    mouse events to it through the window's peer, the road the user's own events take: the
    clicked component's handlers first, then the mouse listeners of it and its parents.
    Points are in the target component's coordinates. Each release moves the clock on by a
    second, so separate clicks never count as a double click. */
class MouseDriver
{
public:
    explicit MouseDriver (juce::Component& window);
    ~MouseDriver();

    /** Press with `mods` (buttons and keys; the left button when no button is named). */
    void press (juce::Component& target, juce::Point<float> at, juce::ModifierKeys mods = {});
    void dragTo (juce::Component& target, juce::Point<float> at);
    void release (juce::Component& target, juce::Point<float> at);

    void click (juce::Component& target, juce::Point<float> at, juce::ModifierKeys mods = {});
    /** Two left clicks in quick succession at one point. */
    void doubleClick (juce::Component& target, juce::Point<float> at);
    /** Press at `from`, move to `to` in `steps` steps, release there. */
    void drag (juce::Component& target, juce::Point<float> from, juce::Point<float> to, juce::ModifierKeys mods = {},
               int steps = 8);

    static juce::ModifierKeys rightButton() { return vt::test::rightButton(); }
    static juce::ModifierKeys ctrlLeft() { return vt::test::ctrlLeft(); }

private:
    void send (juce::Component& target, juce::Point<float> at, juce::ModifierKeys mods);

    juce::Component& window;
    juce::ModifierKeys held;
    juce::int64 clock = 0;
};
} // namespace vt::test
