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
    for (const auto& c : clicks)
    {
        editor->showLane (c.shownLane);
        editor->recButton.onClick();
        EXPECT_EQ (processor->recLane, c.recLaneAfter) << c.status;
        EXPECT_EQ (editor->statusText, c.status);
    }
}

TEST_F (EditorCallbacks, TheViewsAreHandedTheirMenusAndReadout)
{
    auto editor = openEditor();
    EXPECT_TRUE (editor->torvellaView.midiMenu);
    EXPECT_TRUE (editor->torvellaView.meltText);
    EXPECT_TRUE (editor->tolvaneView.midiMenu);
    EXPECT_TRUE (editor->rackView.midiMenu);
    EXPECT_TRUE (editor->keepButton.onClick);
    EXPECT_TRUE (editor->openMidiMenu);
    EXPECT_TRUE (editor->openVariationMenu);
    EXPECT_TRUE (editor->openModuleMenu);

    // A zone number the canvas has no zone for opens nothing.
    editor->openModuleMenu (13);
    editor->openModuleMenu (-1);
}
} // namespace
