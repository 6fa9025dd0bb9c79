#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace vuro::torvella::ui::keys
{
/** What a key asks the editor to do. */
struct Command
{
    enum Kind
    {
        none,     // not the editor's key
        escape,   // close or cancel the first thing open, in a fixed order
        undo,
        redo,
        page,     // show page `shownPage` (-1 THE TORVELLA, 0..3 a wind)
        rack      // flip between a wind's FRONT and DI RAZUR
    };

    Kind kind = none;
    int shownPage = -1;   // for `page`
};

/** The editor's keys: Escape alone; command-Z (undo), command-shift-Z and command-Y (redo);
    command-0 .. command-4 (the pages); Tab alone (the rack view). The modifiers must be exactly
    those named; letters are matched in either case. On Linux command is the ctrl key. */
Command commandFor (const juce::KeyPress& key);
} // namespace vuro::torvella::ui::keys
