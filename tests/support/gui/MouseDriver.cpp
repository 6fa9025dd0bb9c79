/*
 * Plays mouse gestures on a component by handing synthetic events to its window's peer. The
 * constructor gives the window that peer, and each gesture is built from one send step, which
 * converts the point, advances a private clock and sets the global modifiers. A press stores its
 * modifiers for the drags and the release that follow, so it has to come first.
 */
#include "support/gui/MouseDriver.h"
#include "support/gui/DesktopWait.h"

namespace vt::test
{
MouseDriver::MouseDriver (juce::Component& w)
    : window (w), clock (juce::Time::currentTimeMillis())
{
    window.addToDesktop (0);
    window.setVisible (true);
    jassert (window.getPeer() != nullptr);
    takeFocus (window);
}

MouseDriver::~MouseDriver()
{
    // The window is held by reference only, so it must outlive the driver.
    window.removeFromDesktop();
}

void MouseDriver::send (juce::Component& target, juce::Point<float> at, juce::ModifierKeys mods)
{
    auto* peer = window.getPeer();
    if (peer == nullptr)
        return;
    clock += 20;
    // The framework reads the keys of a mouse event from the global modifier state, which a
    // real window updates from each event before passing it on.
    juce::ModifierKeys::currentModifiers = mods;
    const auto inPeer = peer->globalToLocal (target.localPointToGlobal (at));
    peer->handleMouseEvent (juce::MouseInputSource::InputSourceType::mouse, inPeer, mods,
                            juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation, clock);
}

void MouseDriver::press (juce::Component& target, juce::Point<float> at, juce::ModifierKeys mods)
{
    // Keys given without a button are kept and the left button is added: ctrl alone becomes ctrl
    // with left.
    if (! mods.isAnyMouseButtonDown())
        mods = mods.withFlags (juce::ModifierKeys::leftButtonModifier);
    held = mods;
    send (target, at, held.withoutMouseButtons());   // arrive first, as a real pointer does
    send (target, at, held);
}

void MouseDriver::dragTo (juce::Component& target, juce::Point<float> at)
{
    send (target, at, held);
}

void MouseDriver::release (juce::Component& target, juce::Point<float> at)
{
    send (target, at, held.withoutMouseButtons());
    held = {};
    juce::ModifierKeys::currentModifiers = {};
    clock += 1000;
}

void MouseDriver::click (juce::Component& target, juce::Point<float> at, juce::ModifierKeys mods)
{
    press (target, at, mods);
    release (target, at);
}

void MouseDriver::doubleClick (juce::Component& target, juce::Point<float> at)
{
    press (target, at);
    // The two presses end up 60 ms apart; going through release() here would add its extra second.
    send (target, at, held.withoutMouseButtons());   // no pause: the next press counts as the second click
    held = {};
    juce::ModifierKeys::currentModifiers = {};
    click (target, at);
}

void MouseDriver::drag (juce::Component& target, juce::Point<float> from, juce::Point<float> to,
                        juce::ModifierKeys mods, int steps)
{
    press (target, from, mods);
    // The last step lands on `to`: from x 0 to 100 in 4 steps, the moves go to 25, 50, 75 and 100.
    for (int i = 1; i <= steps; ++i)
        dragTo (target, from + (to - from) * ((float) i / (float) steps));
    release (target, to);
}
} // namespace vt::test
