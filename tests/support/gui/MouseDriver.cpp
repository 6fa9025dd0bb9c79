#include "support/gui/MouseDriver.h"

namespace vt::test
{
MouseDriver::MouseDriver (juce::Component& w)
    : window (w), clock (juce::Time::currentTimeMillis())
{
    window.addToDesktop (0);
    window.setVisible (true);
    jassert (window.getPeer() != nullptr);
    takeFocus();
}

void MouseDriver::takeFocus()
{
    // A bare X server has no window manager to hand the new window the keyboard focus, and
    // the framework's pop-up menus dismiss themselves while the application has none. The
    // window can only take it once the server has mapped it, which happens a moment later.
    auto* peer = window.getPeer();
    for (int i = 0; peer != nullptr && i < 150 && ! peer->isFocused(); ++i)
    {
        peer->grabFocus();
        juce::MessageManager::getInstance()->runDispatchLoopUntil (20);
    }
}

MouseDriver::~MouseDriver()
{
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
    send (target, at, held.withoutMouseButtons());   // no pause: the next press counts as the second click
    held = {};
    juce::ModifierKeys::currentModifiers = {};
    click (target, at);
}

void MouseDriver::drag (juce::Component& target, juce::Point<float> from, juce::Point<float> to,
                        juce::ModifierKeys mods, int steps)
{
    press (target, from, mods);
    for (int i = 1; i <= steps; ++i)
        dragTo (target, from + (to - from) * ((float) i / (float) steps));
    release (target, to);
}
} // namespace vt::test
