/*
 * Checks what switching between variation slots stores, brings back and records in the history.
 * Leaving a slot files the whole current sound in it. Entering a filled slot takes its wind rows
 * and rack but keeps the main rows as they are, and entering an empty slot copies the current
 * sound into it. Most tests compare `whole()` snapshots, which hold the sound, all slots and the
 * current index, and use the gesture count, `hookCalls` and the offered rack to see side effects.
 * Setup steps are cleared from the history first because the tests count steps exactly.
 */
#include "VariationsFixture.h"

#include "params/MainRows.h"

namespace
{
namespace row = vuro::torvella::row;
using vt::test::processor::sameSlots;
using vt::test::processor::sameValues;
using vt::test::processor::sameWhole;
using vt::test::processor::Slots;
using vt::test::processor::Sound;
using vt::test::processor::VariationsFixture;

// THE TORVELLA's rows (its CUTOFF, its ON, and the last row before the winds) and rows of
// the winds (NORTE's first, second and last, PONIENTE's last, MACRO 1, the last MORPH source).
const std::vector<int> mainRows { row::cutoff, row::torvellaOn, row::torvellaKeyHigh };
// Rows on both sides of the border are probed, so a split between main voice and winds that is one
// row off shows up.
const std::vector<int> windRows { row::wind (0, 0), row::wind (0, 1), row::wind (0, 47), row::wind (3, 47), row::macro1,
                                  row::morphSource (7) };

std::vector<int> allRows()
{
    auto rows = mainRows;
    rows.insert (rows.end(), windRows.begin(), windRows.end());
    return rows;
}

// Adds two sounds that differ in every probed row and in the rack, so after a switch each value
// can be traced to the slot it came from.
class Variations : public VariationsFixture
{
protected:
    /** Slot 0 holds sound A (every probed row at a quarter, SUR's filter moved one cell), slot
        1 holds sound B (three quarters, moved three cells), and B is the sound, in slot 1. */
    void twoSlots()
    {
        // A quarter and three quarters stay apart even after rounding: a stepped row from 0 to 1
        // gets 0 here and 1 in sound B.
        setRows (allRows(), 0.25f);
        processor->changeRack (movedRack (1.0f), "EDIT RACK");
        soundA = sound();

        // Leaving slot 0 files sound A there. Slot 1 is empty and starts as a copy of A, and the
        // edits that follow turn the current sound into B.
        processor->selectVariation (1);
        setRows (allRows(), 0.75f);
        processor->changeRack (movedRack (3.0f), "EDIT RACK");
        soundB = sound();

        processor->undoManager.clearUndoHistory();
        events.clear();
        hookCalls = 0;
    }

    /** `winds` over rows 413..614 of `main`. */
    static VuroTorvellaProcessor::Values windsOver (const VuroTorvellaProcessor::Values& main,
                                                    const VuroTorvellaProcessor::Values& winds)
    {
        // Builds the result expected of a recall: everything below `firstWind` from one set, the
        // rest from the other.
        auto values = main;
        for (size_t i = row::firstWind; i < values.size(); ++i)
            values[i] = winds[i];
        return values;
    }

    Sound soundA, soundB;
};

TEST_F (Variations, TheCurrentSlotOrOneOutsideTheEightChangesNothing)
{
    setRows (windRows, 0.25f);
    processor->undoManager.clearUndoHistory();
    events.clear();
    rememberPreRoll();

    // No slot has been filled yet, so a refused switch that still filed the sound would show up
    // here as a filled slot.
    const auto before = whole();
    const auto* offered = offeredRack();

    // 0 is the slot already in use; 8 is the first index past the last slot, 7.
    for (int n : { 0, -1, 8, 100, -100 })
    {
        SCOPED_TRACE (n);
        processor->selectVariation (n);

        EXPECT_TRUE (sameWhole (whole(), before));
        EXPECT_EQ (undoSteps(), 0);
        EXPECT_EQ (events.totalGestures(), 0);
        EXPECT_EQ (offeredRack(), offered);
        EXPECT_EQ (hookCalls, 0);
        // A refused switch keeps the pre-roll memory, whereas a real one drops it.
        EXPECT_TRUE (processor->preRollValues.has_value() && processor->showingPreRoll);
    }
}

TEST_F (Variations, AnEmptySlotStartsAsACopyOfTheSoundBeingLeft)
{
    setRows (allRows(), 0.25f);
    processor->changeRack (movedRack (2.0f), "EDIT RACK");
    processor->undoManager.clearUndoHistory();
    events.clear();
    hookCalls = 0;
    rememberPreRoll();

    const auto before = sound();
    const auto* offered = offeredRack();
    // Read before the switch, so the time stored in the step's description can be checked between
    // two clock readings.
    const auto startedAt = juce::Time::currentTimeMillis();

    processor->selectVariation (2);

    // The sound stays; both the slot left and the slot chosen hold it; the others stay empty.
    EXPECT_TRUE (sameSound (sound(), before));
    EXPECT_EQ (processor->currentVariation, 2);
    for (int s = 0; s < VuroTorvellaProcessor::numVariations; ++s)
    {
        SCOPED_TRACE (s);
        const auto& slot = processor->variations[(size_t) s];
        // Slot 0 is filled because it was left and slot 2 because it was chosen.
        ASSERT_EQ (slot.has_value(), s == 0 || s == 2);
        if (slot.has_value())
        {
            // A slot stores values and rack but no held name, so the name from `before` is filled
            // in to make the two comparable.
            EXPECT_TRUE (sameSound ({ slot->values, slot->rack, before.held }, before));
        }
    }

    // The step is the slots' change alone: no row moved, nothing compiled, nobody told.
    ASSERT_EQ (undoLabels(), (std::vector<juce::String> { "VARIATION 3" }));
    EXPECT_EQ (processor->undoManager.getNumActionsInCurrentTransaction(), 1);
    const auto stamped = vuro::torvella::HistoryNames::timeOf (processor->undoManager.getUndoDescription());
    EXPECT_GE (stamped, startedAt);
    EXPECT_LE (stamped, juce::Time::currentTimeMillis());
    EXPECT_EQ (events.totalGestures(), 0);
    EXPECT_EQ (offeredRack(), offered);
    EXPECT_EQ (hookCalls, 0);
    EXPECT_TRUE (preRollDropped());

    // Undo also empties slot 0 again, because filing the sound on leaving belongs to the same
    // step.
    ASSERT_TRUE (processor->undoManager.undo());
    EXPECT_EQ (processor->currentVariation, 0);
    EXPECT_TRUE (sameSlots (processor->variations, Slots {}));
    EXPECT_TRUE (sameSound (sound(), before));
}

TEST_F (Variations, ARecallBringsBackTheWindsAndTheirRackButNeverTheMainVoice)
{
    twoSlots();

    processor->selectVariation (0);

    // The winds and the rack of A, THE TORVELLA of B.
    EXPECT_TRUE (sameValues (plainValues(), windsOver (soundB.values, soundA.values)));
    // Shows that the winds really moved; without this the comparison above would also pass if A
    // and B were equal in those rows.
    for (int row : windRows)
        EXPECT_NE (plain (row), soundB.values[(size_t) row]) << row;
    for (int row : mainRows)
        EXPECT_EQ (plain (row), soundB.values[(size_t) row]) << row;
    EXPECT_TRUE (processor->rack == soundA.rack);
    EXPECT_EQ (hookCalls, 1);
    EXPECT_EQ (processor->currentVariation, 0);

    // The slot left keeps B as it was, edits and all.
    ASSERT_TRUE (processor->variations[1].has_value());
    EXPECT_TRUE (sameValues (processor->variations[1]->values, soundB.values));
    EXPECT_TRUE (processor->variations[1]->rack == soundB.rack);

    // THE TORVELLA turned again here stays as it is when going back.
    setRows (mainRows, 0.5f);
    // The main rows are now at a half and the winds are still A's, a mix that neither slot holds
    // yet.
    const auto mainNow = plainValues();
    processor->selectVariation (1);

    EXPECT_TRUE (sameValues (plainValues(), windsOver (mainNow, soundB.values)));
    EXPECT_TRUE (processor->rack == soundB.rack);
    ASSERT_TRUE (processor->variations[0].has_value());
    // Slot 0 no longer holds A's main rows: leaving it filed the sound as it stood, with the main
    // rows at a half.
    EXPECT_TRUE (sameValues (processor->variations[0]->values, mainNow));

    // Newest first, and labels count from 1, so index 1 reads "VARIATION 2". Values, rack and
    // slots of a switch share one step.
    EXPECT_EQ (undoLabels(), (std::vector<juce::String> { "VARIATION 2", "EDIT", "VARIATION 1" }));
}

TEST_F (Variations, UndoAndRedoOfASwitchAreExact)
{
    twoSlots();
    rememberPreRoll();

    const auto before = whole();
    processor->selectVariation (0);
    const auto after = whole();
    // Guards the rest of the test: if the switch changed nothing, undo and redo would match
    // trivially.
    ASSERT_FALSE (sameWhole (after, before));
    ASSERT_EQ (undoSteps(), 1);

    // The second round catches a step that alters its own record while being undone or redone.
    for (int round = 0; round < 2; ++round)
    {
        SCOPED_TRACE (round);
        // Undo and redo each change the rack once, so the count goes from 0 to 1 and then to 2.
        hookCalls = 0;
        ASSERT_TRUE (processor->undoManager.undo());
        EXPECT_TRUE (sameWhole (whole(), before));
        EXPECT_EQ (hookCalls, 1);

        ASSERT_TRUE (processor->undoManager.redo());
        EXPECT_TRUE (sameWhole (whole(), after));
        EXPECT_EQ (hookCalls, 2);
    }

    // Undo and redo leave the RANDOM dock alone: only a switch itself drops its memory.
    EXPECT_TRUE (preRollDropped());
}

TEST_F (Variations, AKnobTurnedJustBeforeASwitchKeepsItsOwnStep)
{
    const int level = row::wind (0, 1);
    const float was = plain (level);
    const float turned = valueAt (level, 0.6f);

    // The parameter state has not written the turn yet when the switch comes.
    turnKnob (level, turned, "NORTE  LEVEL");
    // The switch must write the pending turn before opening its own step. Otherwise the turn would
    // join that step, and one undo would take back both.
    processor->selectVariation (4);

    ASSERT_EQ (undoLabels(), (std::vector<juce::String> { "VARIATION 5", "NORTE  LEVEL" }));
    ASSERT_TRUE (processor->variations[0].has_value());
    EXPECT_EQ (processor->variations[0]->values[(size_t) level], storable (level, turned));

    ASSERT_TRUE (processor->undoManager.undo());
    EXPECT_EQ (processor->currentVariation, 0);
    EXPECT_EQ (plain (level), storable (level, turned));

    // The first undo took back the switch alone and left the knob turned; this one returns the
    // knob to where it was.
    ASSERT_TRUE (processor->undoManager.undo());
    EXPECT_EQ (plain (level), storable (level, was));
}

TEST_F (Variations, ARecalledRackThatIsTheSameAddsNoRackChange)
{
    setRows (windRows, 0.25f);
    processor->selectVariation (1);
    // Slot 0 now holds the winds at a quarter while the current ones are at three quarters, so the
    // recall has rows to move although the rack looks the same.
    setRows (windRows, 0.75f);

    // Slot 0's rack differs from the current one in its next-id counters alone.
    processor->variations[0]->rack.patches[2].next += 5;
    const auto rackBefore = processor->rack;
    processor->undoManager.clearUndoHistory();
    hookCalls = 0;

    const auto before = whole();
    const auto* offered = offeredRack();
    processor->selectVariation (0);

    EXPECT_EQ (plain (row::wind (0, 1)), storable (row::wind (0, 1), valueAt (row::wind (0, 1), 0.25f)));
    EXPECT_EQ (offeredRack(), offered);
    EXPECT_EQ (hookCalls, 0);
    // The current counters stay: slot 0's higher `next` is not taken over, since its rack counts
    // as equal.
    EXPECT_EQ (processor->rack.patches[2].next, rackBefore.patches[2].next);

    const auto after = whole();
    ASSERT_TRUE (processor->undoManager.undo());
    EXPECT_TRUE (sameWhole (whole(), before));
    ASSERT_TRUE (processor->undoManager.redo());
    EXPECT_TRUE (sameWhole (whole(), after));
    EXPECT_EQ (hookCalls, 0);
    EXPECT_EQ (offeredRack(), offered);
}

TEST_F (Variations, TheMenusStepRecordsSlotsAlreadyChanged)
{
    setRows (windRows, 0.25f);
    processor->selectVariation (1);
    processor->undoManager.clearUndoHistory();

    // Copy the current slot into slot 6, as the variation menu does.
    processor->undoManager.beginNewTransaction (stepName ("VARIATION 2  TO 6"));
    const Slots before = processor->variations;
    processor->variations[5] = processor->variations[1];
    // The step gets the old slots and the old index from the caller and takes the state to redo
    // from the processor as it stands now.
    processor->addVariationsStep (before, 1);
    const Slots after = processor->variations;

    ASSERT_EQ (undoLabels(), (std::vector<juce::String> { "VARIATION 2  TO 6" }));
    EXPECT_EQ (processor->undoManager.getNumActionsInCurrentTransaction(), 1);
    EXPECT_TRUE (sameSlots (processor->variations, after));

    ASSERT_TRUE (processor->undoManager.undo());
    EXPECT_TRUE (sameSlots (processor->variations, before));
    EXPECT_FALSE (processor->variations[5].has_value());
    ASSERT_TRUE (processor->undoManager.redo());
    EXPECT_TRUE (sameSlots (processor->variations, after));
    EXPECT_EQ (processor->currentVariation, 1);
}

TEST_F (Variations, TheStepKeepsTheCurrentSlotWithinTheEight)
{
    struct Case
    {
        int indexBefore;
        int currentAtCall;
        int afterUndo;
        int afterRedo;
    };
    // In the first case 9 is held to 7 at the call, undo brings -3 back as 0, and redo gives 7
    // again. The last case lies within 0..7 and passes through unchanged.
    const Case cases[] = { { -3, 9, 0, 7 }, { 12, -1, 7, 0 }, { 4, 2, 4, 2 } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.indexBefore);
        processor->undoManager.clearUndoHistory();
        processor->undoManager.beginNewTransaction (stepName ("VARIATION"));
        processor->currentVariation = c.currentAtCall;
        // The slots passed in equal the current ones, so only the index can differ between undo
        // and redo.
        processor->addVariationsStep (processor->variations, c.indexBefore);
        // The index is already brought into range by the call itself, before any undo or redo.
        EXPECT_EQ (processor->currentVariation, c.afterRedo);

        ASSERT_TRUE (processor->undoManager.undo());
        EXPECT_EQ (processor->currentVariation, c.afterUndo);
        ASSERT_TRUE (processor->undoManager.redo());
        EXPECT_EQ (processor->currentVariation, c.afterRedo);
    }
}
} // namespace
