#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace vuro::compat
{
/** A press that asks for a context menu: the right button, or any button with ctrl held.
    JUCE's `ModifierKeys::isPopupMenu()` counts only the right button on Linux, where ctrl is
    also the command key; every control, view and menu asks this one helper instead. */
inline bool isPopupClick (const juce::ModifierKeys& mods) noexcept
{
    return mods.isRightButtonDown() || mods.isCtrlDown();
}
} // namespace vuro::compat
