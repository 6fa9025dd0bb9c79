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

/** The popup menu window on the desktop, or none. */
juce::Component* openMenuWindow();
} // namespace vt::test
