/*
 * Builds a small menu with one submenu and checks that inspectMenu flattens it in display order,
 * and that itemTexts and findItem read the same menu by depth and by text.
 */
#include "support/gui/GuiHarness.h"

#include <gtest/gtest.h>

namespace
{
// The inspector reads a menu as the user would see it, submenus opened in place.
TEST (MenuInspector, ListsEveryLineWithItsDepthAndState)
{
    juce::PopupMenu sizes;
    sizes.addItem (70, "70 %");
    sizes.addItem (100, "100 %", true, true);

    juce::PopupMenu menu;
    menu.addSectionHeader ("SKIN");
    menu.addItem (1, "ACERO", true, true);
    menu.addItem (2, "ROJO", false, false);
    menu.addSeparator();
    menu.addSubMenu ("SIZE", sizes);

    const auto lines = vt::test::inspectMenu (menu);
    // Four entries, the SIZE title and its two items make 7, so "100 %" is at index 6. The
    // assertion stops the test before an index could run past the end.
    ASSERT_EQ (lines.size(), 7u);
    EXPECT_TRUE (lines[0].header);
    EXPECT_EQ (lines[0].text, "SKIN");
    EXPECT_EQ (lines[1].id, 1);
    EXPECT_TRUE (lines[1].ticked);
    EXPECT_FALSE (lines[2].enabled);
    EXPECT_TRUE (lines[3].separator);
    EXPECT_TRUE (lines[4].hasSubMenu);
    EXPECT_EQ (lines[4].depth, 0);
    EXPECT_EQ (lines[6].depth, 1);
    EXPECT_EQ (lines[6].id, 100);
    EXPECT_TRUE (lines[6].ticked);

    // Header, separator and submenu title are left out, but the disabled ROJO is kept.
    EXPECT_EQ (vt::test::itemTexts (menu), juce::StringArray ({ "ACERO", "ROJO" }));
    EXPECT_EQ (vt::test::itemTexts (menu, 1), juce::StringArray ({ "70 %", "100 %" }));
    ASSERT_TRUE (vt::test::findItem (menu, "70 %").has_value());
    EXPECT_EQ (vt::test::findItem (menu, "70 %")->id, 70);
    EXPECT_FALSE (vt::test::findItem (menu, "NOCHE").has_value());
}
} // namespace
