/*
 * Maps a key press to an editor command by scanning a small table for the first entry whose key
 * code and modifiers both match; a press that matches nothing yields a default Command, whose kind
 * is none.
 */
#include "ui/editor/KeyTable.h"

#include <array>

namespace vuro::torvella::ui::keys
{
namespace
{
using juce::ModifierKeys;

constexpr int plain = 0;
constexpr int command = ModifierKeys::commandModifier;
constexpr int commandShift = ModifierKeys::commandModifier | ModifierKeys::shiftModifier;

struct Entry
{
    int code;        // letters in upper case
    int modifiers;   // exactly these of shift, ctrl, alt and command
    Command command;
};

const std::array<Entry, 10> table { {
    { juce::KeyPress::escapeKey, plain, { Command::escape } },
    { 'Z', command, { Command::undo } },
    { 'Z', commandShift, { Command::redo } },
    { 'Y', command, { Command::redo } },
    { '0', command, { Command::page, -1 } },
    { '1', command, { Command::page, 0 } },
    { '2', command, { Command::page, 1 } },
    { '3', command, { Command::page, 2 } },
    { '4', command, { Command::page, 3 } },
    { juce::KeyPress::tabKey, plain, { Command::rack } },
} };
} // namespace

Command commandFor (const juce::KeyPress& key)
{
    constexpr int counted = ModifierKeys::shiftModifier | ModifierKeys::ctrlModifier | ModifierKeys::altModifier
                            | ModifierKeys::commandModifier;
    // Raw flags also carry mouse-button bits, which must not spoil the exact comparison; shift
    // does count, so command-shift-Z finds redo and not undo.
    const int modifiers = key.getModifiers().getRawFlags() & counted;
    int code = key.getKeyCode();
    // Letters are folded to the table's upper case: 'z' (122) becomes 'Z' (90).
    if (code >= 'a' && code <= 'z')
        code += 'A' - 'a';

    for (const auto& entry : table)
        if (entry.code == code && entry.modifiers == modifiers)
            return entry.command;
    return {};
}
} // namespace vuro::torvella::ui::keys
