#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <optional>
#include <vector>

namespace vt::test
{
/** One line of a popup menu as the user would see it. */
struct MenuLine
{
    int depth = 0;           // 0 for the menu's own lines, 1 inside a submenu, ...
    int id = 0;              // 0 for separators, headers and submenu titles
    juce::String text;
    bool enabled = true;
    bool ticked = false;
    bool separator = false;
    bool header = false;
    bool hasSubMenu = false;
};

/** Every line of `menu`, submenus opened in place after their title, in order. */
std::vector<MenuLine> inspectMenu (const juce::PopupMenu& menu);

/** The first line whose text is `text`, at any depth. */
std::optional<MenuLine> findItem (const juce::PopupMenu& menu, const juce::String& text);

/** The texts of the lines at `depth` that can be chosen (they have an id). */
juce::StringArray itemTexts (const juce::PopupMenu& menu, int depth = 0);
} // namespace vt::test
