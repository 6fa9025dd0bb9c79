/*
 * Checks the words for the command and option keys, and which mouse drag counts as the depth drag,
 * through tables of expected answers. The system is passed as an argument, so the macOS and the
 * other rows both run on whatever machine builds the tests. Just the last test depends on the
 * build, through thisSystem and the arguments that name() fills in by itself.
 */
#include "platform/KeyNames.h"

#include <gtest/gtest.h>

namespace
{
using vuro::keys::Case;
using vuro::keys::Key;
using vuro::keys::System;

TEST (KeyNames, EachSystemNamesTheKeysAsItsKeyboardDoes)
{
    const struct
    {
        Key key;
        Case letters;
        System system;
        const char* name;
    } cases[] = {
        { Key::command, Case::lower, System::macOS, "cmd" },      { Key::command, Case::lower, System::others, "ctrl" },
        { Key::command, Case::capital, System::macOS, "Cmd" },    { Key::command, Case::capital, System::others, "Ctrl" },
        { Key::command, Case::upper, System::macOS, "CMD" },      { Key::command, Case::upper, System::others, "CTRL" },
        { Key::option, Case::lower, System::macOS, "option" },    { Key::option, Case::lower, System::others, "alt" },
        { Key::option, Case::capital, System::macOS, "Option" },  { Key::option, Case::capital, System::others, "Alt" },
        { Key::option, Case::upper, System::macOS, "OPTION" },    { Key::option, Case::upper, System::others, "ALT" },
    };
    // The expected word doubles as the failure message, as the loop would otherwise not tell which
    // row went wrong.
    for (const auto& c : cases)
        EXPECT_EQ (vuro::keys::name (c.key, c.letters, c.system), c.name) << c.name;
}

TEST (KeyNames, TheDepthDragIsOneTheDesktopLeavesToTheProgram)
{
    using M = juce::ModifierKeys;
    // Option with the left button is accepted on both systems, the middle button only off macOS.
    // Shift changes nothing: added to the middle button the drag still counts, added to the left
    // button alone it still does not.
    const struct
    {
        int mods;
        System system;
        bool depth;
    } cases[] = {
        { M::leftButtonModifier | M::altModifier, System::macOS, true },
        { M::leftButtonModifier | M::altModifier, System::others, true },   // where it gets through
        { M::middleButtonModifier, System::others, true },
        { M::middleButtonModifier | M::shiftModifier, System::others, true },
        { M::middleButtonModifier, System::macOS, false },
        { M::leftButtonModifier, System::others, false },
        { M::leftButtonModifier | M::shiftModifier, System::others, false },
        { M::rightButtonModifier, System::others, false },
    };
    for (const auto& c : cases)
        EXPECT_EQ (vuro::keys::dragsDepth (M (c.mods), c.system), c.depth) << c.mods << " " << (int) c.system;

    // The name shown follows the drag offered first on that system, so others read "middle"
    // although Alt with the left button is accepted there too. Capital raises just the first
    // letter: "Middle-drag".
    EXPECT_EQ (vuro::keys::depthDragName (Case::upper, System::others), "MIDDLE-DRAG");
    EXPECT_EQ (vuro::keys::depthDragName (Case::capital, System::others), "Middle-drag");
    EXPECT_EQ (vuro::keys::depthDragName (Case::upper, System::macOS), "OPTION-DRAG");
    EXPECT_EQ (vuro::keys::depthDragName (Case::lower, System::macOS), "option-drag");
}

TEST (KeyNames, ThisBuildNamesTheKeysOfItsOwnSystem)
{
#if JUCE_MAC
    EXPECT_EQ (vuro::keys::thisSystem, System::macOS);
#else
    EXPECT_EQ (vuro::keys::thisSystem, System::others);
    // Leaving out the case and the system means lower case and thisSystem, so callers that pass
    // the key alone get "ctrl" here.
    EXPECT_EQ (vuro::keys::name (Key::command), "ctrl");
    EXPECT_EQ (vuro::keys::name (Key::option, Case::upper), "ALT");
#endif
}
} // namespace
