/*
 * Builds key and drag names from lower-case literals, which all pass through written for their
 * letter case, and decides which presses count as a depth drag.
 */
#include "platform/KeyNames.h"

namespace vuro::keys
{
namespace
{
juce::String written (const juce::String& lower, Case letters)
{
    switch (letters)
    {
        case Case::upper: return lower.toUpperCase();
        // Only the first letter changes, so "middle-drag" becomes "Middle-drag".
        case Case::capital: return lower.substring (0, 1).toUpperCase() + lower.substring (1);
        case Case::lower: break;
    }
    return lower;
}
} // namespace

juce::String name (Key key, Case letters, System system)
{
    const bool mac = system == System::macOS;
    return written (key == Key::command ? (mac ? "cmd" : "ctrl") : (mac ? "option" : "alt"), letters);
}

bool dragsDepth (const juce::ModifierKeys& mods, System system)
{
    if (mods.isAltDown())
        return true;
    // Alt has already been accepted on every system; on macOS the middle button alone gives false.
    return system != System::macOS && mods.isMiddleButtonDown();
}

juce::String depthDragName (Case letters, System system)
{
    return written (system == System::macOS ? "option-drag" : "middle-drag", letters);
}
} // namespace vuro::keys
