/*
 * Drives the editor's callbacks directly on a real processor: REC clicks are checked by the
 * recording lane and status text they leave, and module menu requests by whether a menu opened.
 */
#include "EditorFixture.h"

#include "params/Destinations.h"
#include "params/MainRows.h"

#include <gtest/gtest.h>

using namespace vt::test;
namespace row = vuro::torvella::row;

namespace
{
class EditorCallbacks : public EditorFixture
{
};

TEST_F (EditorCallbacks, RecRecordsTheShownLane)
{
    auto editor = openEditor();
    setPlain (row::laneDest (2), 0.0f);
    setPlain (row::laneDest (1), (float) vuro::torvella::findDest ("CUTOFF"));
    ASSERT_TRUE (editor->recButton.onClick);

    const struct
    {
        int shownLane;
        int recLaneAfter;
        const char* status;
    } clicks[] = {
        { 2, -1, "REC  |  VETA 3 GOES NOWHERE  |  PICK ITS DEST FIRST" },
        { 1, 1, "REC  |  VETA 2  |  TURN CUTOFF: IT WRITES THE STEPS IT PASSES" },
        { 1, -1, "REC  |  VETA 2 WRITTEN  |  UNDO TAKES IT BACK" },
    };
    // The rows share one editor and processor, so their order matters: the third click stops the
    // recording the second began. Lanes count from 0, so lane 2 reads as VETA 3.
    for (const auto& c : clicks)
    {
        editor->showLane (c.shownLane);
        editor->recButton.onClick();
        EXPECT_EQ (processor->recLane, c.recLaneAfter) << c.status;
        EXPECT_EQ (editor->statusText, c.status);
    }
}

TEST_F (EditorCallbacks, AModuleZoneTheCanvasDoesNotHaveOpensNothing)
{
    auto editor = openEditor();
    editor->openModuleMenu (13);
    editor->openModuleMenu (-1);
    // JUCE returns false here when no menu was active.
    EXPECT_EQ (juce::PopupMenu::dismissAllActiveMenus(), false);
}
} // namespace
