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
    for (const auto& c : cases)
        EXPECT_EQ (vuro::keys::name (c.key, c.letters, c.system), c.name) << c.name;
}

TEST (KeyNames, ThisBuildNamesTheKeysOfItsOwnSystem)
{
#if JUCE_MAC
    EXPECT_EQ (vuro::keys::thisSystem, System::macOS);
#else
    EXPECT_EQ (vuro::keys::thisSystem, System::others);
    EXPECT_EQ (vuro::keys::name (Key::command), "ctrl");
    EXPECT_EQ (vuro::keys::name (Key::option, Case::upper), "ALT");
#endif
}
} // namespace
