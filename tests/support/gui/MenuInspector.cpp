/*
 * Flattens a JUCE popup menu into plain records: one recursive collector walks it depth first,
 * appending each line and then the lines of its submenu. Both lookups rebuild that list on every
 * call and filter it.
 */
#include "support/gui/MenuInspector.h"

namespace vt::test
{
namespace
{
void collect (const juce::PopupMenu& menu, int depth, std::vector<MenuLine>& lines)
{
    // The iterator is told not to enter submenus, because the recursion below does that and has to
    // count the depth.
    for (juce::PopupMenu::MenuItemIterator it (menu, false); it.next();)
    {
        const auto& item = it.getItem();
        MenuLine line;
        line.depth = depth;
        line.id = item.itemID;
        line.text = item.text;
        line.enabled = item.isEnabled;
        line.ticked = item.isTicked;
        line.separator = item.isSeparator;
        line.header = item.isSectionHeader;
        line.hasSubMenu = item.subMenu != nullptr;
        lines.push_back (line);

        if (item.subMenu != nullptr)
            collect (*item.subMenu, depth + 1, lines);
    }
}
} // namespace

std::vector<MenuLine> inspectMenu (const juce::PopupMenu& menu)
{
    std::vector<MenuLine> lines;
    collect (menu, 0, lines);
    return lines;
}

std::optional<MenuLine> findItem (const juce::PopupMenu& menu, const juce::String& text)
{
    // The temporary list lives until the loop ends, and the match is returned as a copy.
    for (const auto& line : inspectMenu (menu))
        if (line.text == text)
            return line;
    return std::nullopt;
}

juce::StringArray itemTexts (const juce::PopupMenu& menu, int depth)
{
    juce::StringArray texts;
    for (const auto& line : inspectMenu (menu))
        if (line.depth == depth && line.id != 0)
            texts.add (line.text);
    return texts;
}
} // namespace vt::test
