/*
 * Checks the menu of one variation slot in two ways: as a text sketch of its lines, and by handing
 * the editor a chosen item id and reading back the slots, the undo label and the status text.
 * Cases share one editor and processor, so arrange must run first in each to reset the slots, the
 * current slot and the undo history. Slots count from 0 in the code and from 1 in the texts, so
 * slot 4 is VARIATION 5.
 */
#include "EditorFixture.h"
#include "MenuSketch.h"

#include "params/MainRows.h"
#include "processor/HistoryNames.h"

#include <gtest/gtest.h>

using namespace vt::test;
namespace row = vuro::torvella::row;

namespace
{
class VariationMenu : public EditorFixture
{
protected:
    VuroTorvellaProcessor::Variation stored (float cutoff) const
    {
        VuroTorvellaProcessor::Variation v;
        // Starting from the playing values gives a full set; only the cutoff and the rack then
        // tell this variation apart from the current sound.
        v.values = processor->currentValues();
        v.values[(size_t) row::cutoff] = cutoff;
        v.rack = {};   // four empty patches: unlike the default rack
        return v;
    }

    /** Slot 4 stored, the third slot current, the history empty. */
    void arrange (bool slot5Stored)
    {
        // Empties every slot, so nothing stored by the case before remains.
        processor->variations = {};
        if (slot5Stored)
            processor->variations[4] = stored (300.0f);
        processor->currentVariation = 2;
        // With an empty history, the newest label and a single undo can only belong to the choice
        // under test.
        processor->undoManager.clearUndoHistory();
    }

    juce::String newestLabel() const
    {
        return vuro::torvella::HistoryNames::labelOf (processor->undoManager.getUndoDescription());
    }
};

TEST_F (VariationMenu, ItemsAreEnabledOnlyWhereTheyCanAct)
{
    auto editor = openEditor();

    const struct
    {
        int slot;
        bool stored;
        juce::StringArray lines;
    } cases[] = {
        { 4, false, { "## VARIATION 5", "[1] COPY THIS ONE (3) HERE", "[2] EMPTY (off)" } },
        { 4, true, { "## VARIATION 5", "[1] COPY THIS ONE (3) HERE", "[2] EMPTY" } },
        { 2, true, { "## VARIATION 3", "[1] COPY THIS ONE (3) HERE (off)", "[2] EMPTY (off)" } },
    };

    for (const auto& c : cases)
    {
        arrange (c.stored);
        // Filled after arrange, which would have emptied it. The slot is stored and still shows
        // EMPTY off, so it is being current that disables it here.
        if (c.slot == 2)
            processor->variations[2] = stored (500.0f);
        EXPECT_EQ (sketchMenu (editor->buildVariationMenu (c.slot)), c.lines) << c.slot;
    }
}

TEST_F (VariationMenu, CopyAndEmptyAreUndoableStepsThatKeepTheCurrentSlot)
{
    auto editor = openEditor();
    // Differs from the 300 of a stored slot 4, so a copy that left the old content in place would
    // fail.
    setPlain (row::cutoff, 1234.0f);

    const struct
    {
        const char* what;
        bool stored;
        int id;
        bool storedAfter;
        const char* label;
        const char* status;
    } cases[] = {
        { "copy onto an empty slot", false, 1, true, "VARIATION 3  >  5", "VARIATION 3  >  5" },
        { "copy onto a stored slot", true, 1, true, "VARIATION 3  >  5", "VARIATION 3  >  5" },
        { "empty a stored slot", true, 2, false, "VARIATION 5  EMPTY", "VARIATION 5  |  EMPTY" },
    };

    for (const auto& c : cases)
    {
        arrange (c.stored);
        // A copy of the slots taken before the choice, to compare with after the undo.
        const auto slotsBefore = processor->variations;

        editor->variationMenuChosen (4, c.id);

        // Stops the test on a mismatch, because the lines below dereference the slot and an empty
        // optional must not be read.
        ASSERT_EQ (processor->variations[4].has_value(), c.storedAfter) << c.what;
        if (c.storedAfter)
        {
            // The sound playing now, values and rack, not slot 3's content.
            EXPECT_EQ (processor->variations[4]->values, processor->currentValues()) << c.what;
            EXPECT_TRUE (processor->variations[4]->rack == processor->rack) << c.what;
        }
        EXPECT_EQ (processor->currentVariation, 2) << c.what;
        EXPECT_EQ (newestLabel(), c.label) << c.what;
        EXPECT_EQ (editor->statusText, c.status) << c.what;

        // One undo has to take back the whole choice: the slot is empty again, or holds its former
        // values and rack.
        processor->undoManager.undo();
        EXPECT_EQ (processor->variations[4].has_value(), slotsBefore[4].has_value()) << c.what;
        if (slotsBefore[4].has_value())
        {
            EXPECT_EQ (processor->variations[4]->values, slotsBefore[4]->values) << c.what;
            EXPECT_TRUE (processor->variations[4]->rack == slotsBefore[4]->rack) << c.what;
        }
        EXPECT_EQ (processor->currentVariation, 2) << c.what;
    }
}

TEST_F (VariationMenu, AChoiceLooksTheCurrentSlotUpAgain)
{
    auto editor = openEditor();

    // The menu of slot 5 was opened with slot 3 current; slot 5 became current meanwhile.
    for (const int id : { 1, 2, 0, 3 })
    {
        // Ids 1 and 2 are real items that can no longer act, 0 is what a dismissed JUCE menu
        // returns, and 3 belongs to no item.
        arrange (true);
        const auto menu = editor->buildVariationMenu (4);
        // Set as a plain field, which adds no undo step, so the history stays empty unless the
        // choice itself writes to it.
        processor->currentVariation = 4;
        editor->say ({});

        editor->variationMenuChosen (4, id);

        EXPECT_TRUE (processor->variations[4].has_value()) << id;
        EXPECT_EQ (processor->variations[4]->values[(size_t) row::cutoff], 300.0f) << id;
        EXPECT_TRUE (processor->undoManager.getUndoDescriptions().isEmpty()) << id;
        EXPECT_TRUE (editor->statusText.isEmpty()) << id;
    }
}
} // namespace
