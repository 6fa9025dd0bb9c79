#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace vuro::compat
{
/** Gives the keyboard back to a window when a menu or dialog of the program's own has closed
    and left the keyboard with no window at all. A popup menu or an alert window is a window of
    its own that takes the keyboard while it is open; when it goes, a window manager hands the
    keyboard back to the window beneath, but a desktop without one (a bare X server) lets it
    fall to the screen's root window, and the program's window then hears no key until it is
    clicked. JUCE still counts the component that had the keyboard before as focused, so it
    asks for nothing itself.

    `watch` is called regularly (the editor's timer): the first call after the last open menu or
    dialog closed asks the window system for the keyboard for `target`'s window and gives
    `target` the keyboard when nothing inside it has it. Nothing is done while the program is
    not the one the user works in (another program took the keyboard) or while `target` is not
    showing. Message thread only. */
class KeyboardReturn
{
public:
    void watch (juce::Component& target);

    /** Asks for the keyboard for `target`'s window now, under the conditions above. */
    static void giveBack (juce::Component& target);

private:
    bool modalWasOpen = false;
};
} // namespace vuro::compat
