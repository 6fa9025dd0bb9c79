#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <vector>

class VuroTorvellaProcessor;

/** The right-click MIDI menu of a control: MIDI LEARN, FORGET and CANCEL for its MIDI target
    and, for a parameter a lane of DID ADURO can move, SEND TO LANE 1..4. One menu for every
    control of the window, the pictures and DI RAZUR; a second form offers the MIDI items of
    several targets at once (the PAD panel's axes). Each is a builder, a handler of the chosen
    id, and `show...`, which shows the builder's menu at a component and runs the handler
    later, only while that component still exists. Message thread only. */
namespace vuro::torvella::ui
{
/** Receives the status lines of the learn items; may be empty. */
using StatusLine = std::function<void (const juce::String&)>;

/** Item ids of the one-target menu. */
namespace midimenu
{
inline constexpr int learn = 1;
inline constexpr int forget = 2;
inline constexpr int cancel = 3;
inline constexpr int firstLane = 10;   // 10..13: SEND TO LANE 1..4
inline constexpr int firstMulti = 100; // several targets: 100 + 2i learns target i, 101 + 2i forgets it
} // namespace midimenu

juce::PopupMenu buildMidiMenu (VuroTorvellaProcessor& processor, int target);
void midiMenuChosen (VuroTorvellaProcessor& processor, int target, int id, const StatusLine& status);
void showMidiMenu (VuroTorvellaProcessor& processor, int target, juce::Component* anchor, StatusLine status);

juce::PopupMenu buildMidiMenuFor (VuroTorvellaProcessor& processor, const std::vector<int>& targets, const juce::String& name);
void midiMenuForChosen (VuroTorvellaProcessor& processor, const std::vector<int>& targets, int id, const StatusLine& status);
void showMidiMenuFor (VuroTorvellaProcessor& processor, std::vector<int> targets, const juce::String& name,
                      juce::Component* anchor, StatusLine status);

/** Shows `menu` with `options` and runs `chosen` with its result later, only when the menu
    was not dismissed and `guard` (if one was given) still exists. The one way the editor's
    menus are shown. */
void showMenu (juce::PopupMenu menu, juce::PopupMenu::Options options, juce::Component* guard,
               std::function<void (int)> chosen);

/** `showMenu` at `anchor` (at the mouse when there is none), guarded by it. */
void showAt (juce::PopupMenu menu, juce::Component* anchor, std::function<void (int)> chosen);
} // namespace vuro::torvella::ui
