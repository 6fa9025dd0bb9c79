#pragma once

#include "support/gui/MenuInspector.h"

namespace vt::test
{
/** A menu written out one line per entry, as a reader would compare it with a table:
    "## text" a section header, "---" a separator, "> text" a submenu's title, "[id] text" an
    item, followed by " (v)" when ticked and " (off)" when disabled; submenu entries are
    indented by two blanks per level. */
inline juce::StringArray sketchMenu (const juce::PopupMenu& menu)
{
    juce::StringArray lines;
    for (const auto& line : inspectMenu (menu))
    {
        juce::String text = juce::String::repeatedString ("  ", line.depth);
        if (line.separator)
            text << "---";
        else if (line.header)
            text << "## " << line.text;
        else if (line.hasSubMenu)
            text << "> " << line.text;
        else
            text << "[" << line.id << "] " << line.text << (line.ticked ? " (v)" : "") << (line.enabled ? "" : " (off)");
        lines.add (text);
    }
    return lines;
}
} // namespace vt::test
