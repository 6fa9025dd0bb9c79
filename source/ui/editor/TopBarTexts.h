#pragma once

#include "platform/KeyNames.h"

/** The top bar's help texts. The icon keys are made with theirs (an icon key's text is its
    name and its tooltip); the other buttons get theirs when the editor wires them. */
namespace vuro::torvella::ui::topbar
{
inline constexpr const char* previousPresetTip = "The previous preset (one undo step)";
inline constexpr const char* nextPresetTip = "The next preset (one undo step)";
inline constexpr const char* presetTip =
    "PRESETS: click for the list: BASS, SEQUENCE (hold one note), EVOLVE, DRONE, PAD, LEAD, PERC, TEXTURE. A preset is one "
    "undo step (UNDO brings back what you had) and never touches HOLD";
inline constexpr const char* saveTip = "SAVE these settings as one of MY PRESETS (Music / Vellmor / VURO TORVELLA / Presets)";
inline constexpr const char* midiText = "MIDI";
inline constexpr const char* midiTip =
    "MIDI: what your controller is linked to. Right-click any knob, switch or fader > MIDI LEARN; PROGRAM CHANGE picks a preset";
inline constexpr const char* viewTip =
    "SKIN (ACERO / ROJO / NOCHE / VURO) and SIZE (70 to 175 %). You can also drag the bottom-right corner.";
inline constexpr const char* randomTip =
    "RANDOM: pick what changes (VETAS, OSC, WAVES, FILTER ...) and how much, then ROLL. ORIGINAL takes you back";
/** "UNDO (ctrl-Z)", with the command key of the system it runs on. */
inline juce::String undoTip()
{
    return "UNDO (" + vuro::keys::name (vuro::keys::Key::command) + "-Z)";
}
/** "REDO (ctrl-shift-Z)", likewise. */
inline juce::String redoTip()
{
    return "REDO (" + vuro::keys::name (vuro::keys::Key::command) + "-shift-Z)";
}
inline constexpr const char* historyTip = "HISTORY: every change, newest at the top; click one to go back to it";
inline constexpr const char* resetTip =
    "RESET: choose what goes back to the start, part by part. Everything else stays; UNDO takes it back";
inline constexpr const char* padTip =
    "WXYZ: the VURO PAD. X, Y, Z and W each move a control of TORVELLA (or four corners blend), with TEMPLATES, HOLD, DRIVE "
    "and MIDI LEARN. Not BALUNDA's PAD: that one crosses between shores";

/** The MIDI actions the top bar's learnable keys stand for. */
inline constexpr int randomAction = 100000;
inline constexpr int nextPresetAction = 100001;
inline constexpr int previousPresetAction = 100002;
} // namespace vuro::torvella::ui::topbar
