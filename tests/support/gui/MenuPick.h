#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace vt::test
{
/** Picks an item of the pop-up menus open on the desktop (desktop tests) with the mouse, as a
    hand would: each text but the last is a submenu's item, rested on until its submenu opens;
    the last one is pressed and released. Whether every item was found and the pick was made. */
bool pickFromMenus (const juce::StringArray& path);

/** The item of `menu` whose accessible title is `text`, or none. */
juce::Component* findMenuItem (juce::Component& menu, const juce::String& text);

/** Every pop-up menu window open on the desktop, the newest last. */
juce::Array<juce::Component*> openMenuWindows();
} // namespace vt::test
