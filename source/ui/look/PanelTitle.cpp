/*
 * Cuts a title at its first blank and keeps the front part as a number only if it is all digits.
 */
#include "ui/look/PanelTitle.h"

namespace vuro::torvella
{
PanelTitle splitPanelTitle (const juce::String& title)
{
    const int blank = title.indexOfChar (' ');
    const auto first = blank < 0 ? title : title.substring (0, blank);
    const auto rest = blank < 0 ? juce::String() : title.substring (blank + 1).trim();

    // `containsOnly` accepts an empty string, so a leading blank passes.
    if (! first.containsOnly ("0123456789"))
        return { {}, title };
    return { first, rest };
}
} // namespace vuro::torvella
