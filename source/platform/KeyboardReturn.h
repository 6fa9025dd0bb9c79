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

    Whatever closed, a pop-up menu at any depth or a dialog (the program's own or the audio
    device dialog of the window around it), the window that had the keyboard last was one of
    the program's, and its going tells JUCE that the program lost the keyboard to another: so
    whether the user works in the program is read while the menu or dialog is still open, not
    after.

    `watch` is called regularly (the editor's timer): after the last open menu or dialog closed,
    when the program was the one the user worked in while it was open, it asks the window
    system for the keyboard for `target`'s window and gives `target` the keyboard when nothing
    inside it has it, on each of the next few calls until the window has the keyboard. Nothing
    is done when another program had the keyboard at the last look while it was open (it is
    the user's to give back, by a click) or while `target` is not showing.

    And on every other call, while the window has the keyboard but the keys sit on something of
    that window outside `target` (the window itself, as at the start, or a button of the window
    around the editor), they are given to `target`: the window's focus-in comes when the window
    system gets to it, sometimes a second after a dialog closed and a moment after the pointer
    left the window, and hands the keys to what had them before. Message thread only. */
class KeyboardReturn
{
public:
    void watch (juce::Component& target);

    /** Asks for the keyboard for `target`'s window now, when `target` shows; whether the window
        has it. */
    static bool giveBack (juce::Component& target);

    /** How many calls of `watch` after a close ask for the keyboard until the window has it. */
    static constexpr int attempts = 10;

private:
    static void keepInside (juce::Component& target);

    bool modalWasOpen = false;
    bool keysWereOurs = false;   // the program had the keyboard at the last look while open
    int attemptsLeft = 0;
};
} // namespace vuro::compat
