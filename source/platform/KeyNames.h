#pragma once

#include <juce_core/juce_core.h>
#include <juce_gui_basics/juce_gui_basics.h>

// The keys the program answers to are named as the keyboard of the system it runs on names
// them: the command key is "cmd" on macOS and "ctrl" elsewhere, the option key "option" on
// macOS and "alt" elsewhere. Every text that names one asks here.
namespace vuro::keys
{
/** Systems whose keyboards name the keys differently. */
enum class System
{
    macOS,
    others   // Linux and Windows
};

/** The system this program was built for. */
inline constexpr System thisSystem =
#if JUCE_MAC
    System::macOS;
#else
    System::others;
#endif

/** The keys whose names differ between systems. */
enum class Key
{
    command,   // undo, redo and the pages; ctrl where there is no command key
    option     // alt-click and alt-drag
};

/** How a name is written: "alt", "Alt" or "ALT". */
enum class Case
{
    lower,
    capital,
    upper
};

/** The name the system's keyboard gives `key`, written in `letters`. */
juce::String name (Key key, Case letters = Case::lower, System system = thisSystem);

/** Whether a press with `mods` begins the drag that moves a depth axis (the pad's Z) in place
    of the point under the mouse. On macOS that is option-drag. Elsewhere the window managers
    of the common Linux desktops take alt-drag to move the window, so the middle button drags
    it; an alt-drag that does reach the program still counts. */
bool dragsDepth (const juce::ModifierKeys& mods, System system = thisSystem);

/** The name of that drag, "option-drag" or "middle-drag", written in `letters`. */
juce::String depthDragName (Case letters = Case::lower, System system = thisSystem);
} // namespace vuro::keys
