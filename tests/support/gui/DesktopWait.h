#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace vt::test
{
/** Runs the message loop (desktop tests) until `done` or about ten seconds have passed (slow machines and sanitizers need the room);
    whether `done` came true. */
bool waitFor (const std::function<bool()>& done);

/** Runs the message loop for `ms` milliseconds. */
void pump (int ms);

/** Gives a window on the desktop the keyboard focus once the server has mapped it (tries for
    about three seconds); whether it has it. A bare X server has no window manager to hand a new
    window the focus, and pop-up menus and tooltips keep away from an application without it. */
bool takeFocus (juce::Component& window);

/** The popup menu window on the desktop, or none. */
juce::Component* openMenuWindow();
} // namespace vt::test
