#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <optional>

namespace vt::test
{
/** A mouse event for calling a component's handlers directly, without a window (headless
    tests): at `at` in the component's coordinates, pressed at `downAt` (the same point when
    not given), with `mods` (the left button when none are named). */
inline juce::MouseEvent mouseEventAt (juce::Component& component, juce::Point<float> at,
                                      juce::ModifierKeys mods = juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier),
                                      std::optional<juce::Point<float>> downAt = {}, int clicks = 1)
{
    const auto now = juce::Time::getCurrentTime();
    const auto down = downAt.value_or (at);
    return juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), at, mods, 1.0f, 0.0f, 0.0f, 0.0f, 0.0f,
                             &component, &component, now, down, now, clicks, down != at);
}

/** The modifier keys of a press: the left button, with shift, ctrl or the right button. */
inline juce::ModifierKeys leftButton() { return juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier); }
inline juce::ModifierKeys rightButton() { return juce::ModifierKeys (juce::ModifierKeys::rightButtonModifier); }
inline juce::ModifierKeys shiftLeft()
{
    return juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier | juce::ModifierKeys::shiftModifier);
}
inline juce::ModifierKeys ctrlLeft()
{
    return juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier | juce::ModifierKeys::ctrlModifier);
}
} // namespace vt::test
