/*
 * Checks how HOLD and the held sound, a preset name with its factory index, enter the undo
 * history. toggleHold opens a named step of its own, while addHeldStep adds its record to
 * whichever step is open, so its caller has to open one first if the change is to stand alone. The
 * tests read the results back through the fixture's step labels, event counters and parameter
 * values.
 */
#include "NamedChangesFixture.h"

#include "params/MainRows.h"

namespace
{
namespace row = vuro::torvella::row;
using vt::test::processor::NamedChangesFixture;
using Held = VuroTorvellaProcessor::Held;

// Both fields must agree, so an undo that brings back the name but not the index fails the tests
// below.
bool operator== (const Held& a, const Held& b)
{
    return a.presetName == b.presetName && a.factory == b.factory;
}

// The other tests reach HOLD by its row number alone. If the row and its spec drifted apart, they
// would be switching some other parameter.
TEST_F (NamedChangesFixture, HoldIsTheRowCalledHold)
{
    EXPECT_EQ (vuro::torvella::getParamSpec (row::hold).id, "hold");
    EXPECT_EQ (vuro::torvella::getParamSpec (row::hold).kind, vuro::ParamRow::toggle);
}

// The label names the state the step leads to, so turning HOLD on is called ON. The undo labels
// are listed newest first, which puts OFF before ON after the two toggles.
TEST_F (NamedChangesFixture, ToggleHoldFlipsHoldAsOneStepNamedAfterWhereItGoes)
{
    ASSERT_EQ (plain (row::hold), 0.0f);
    const auto startedAt = juce::Time::currentTimeMillis();

    processor->toggleHold();
    EXPECT_EQ (plain (row::hold), 1.0f);
    // The raw value must follow within the same call, not just the parameter.
    EXPECT_EQ (processor->raw[(size_t) row::hold]->load(), 1.0f);
    EXPECT_EQ (events.gestures[row::hold], 1);
    // A total of one shows that no other parameter was touched along with HOLD.
    EXPECT_EQ (events.totalGestures(), 1);

    processor->toggleHold();
    EXPECT_EQ (plain (row::hold), 0.0f);
    EXPECT_EQ (events.gestures[row::hold], 2);

    // Both steps are in the history already: nothing waited for the parameter state's timer.
    ASSERT_EQ (undoLabels(), (std::vector<juce::String> { "HOLD  OFF", "HOLD  ON" }));
    // The step's description carries its time behind the label. Clock readings from before and
    // after bracket it, so no exact time is needed.
    const auto stamped = vuro::torvella::HistoryNames::timeOf (processor->undoManager.getUndoDescription());
    EXPECT_GE (stamped, startedAt);
    EXPECT_LE (stamped, juce::Time::currentTimeMillis());

    // The walk goes back through 1 to 0 and forward through 1 to 0 again: the first undo takes
    // back the OFF, which leaves HOLD on.
    ASSERT_TRUE (processor->undoManager.undo());
    EXPECT_EQ (plain (row::hold), 1.0f);
    ASSERT_TRUE (processor->undoManager.undo());
    EXPECT_EQ (plain (row::hold), 0.0f);
    ASSERT_TRUE (processor->undoManager.redo());
    EXPECT_EQ (plain (row::hold), 1.0f);
    ASSERT_TRUE (processor->undoManager.redo());
    EXPECT_EQ (plain (row::hold), 0.0f);
}

TEST_F (NamedChangesFixture, ToggleHoldReadsHalfwayAsOn)
{
    // A host may leave the toggle's 0..1 value anywhere; HOLD counts as on from the middle up.
    struct Case
    {
        float normalised;
        const char* label;
        float result;
    };
    // 0.49 still counts as off, so the toggle goes to ON; 0.5 already counts as on, so it goes to
    // OFF. The result is a full 0 or 1, never the halfway value flipped.
    const Case cases[] = { { 0.49f, "HOLD  ON", 1.0f }, { 0.5f, "HOLD  OFF", 0.0f }, { 1.0f, "HOLD  OFF", 0.0f } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.normalised);
        processor->params[(size_t) row::hold]->setValueNotifyingHost (c.normalised);
        // Writes the value just set into the tree before the history is cleared, so that the
        // set-up can't turn up later as a step of its own.
        parameterTimerTick();
        processor->undoManager.clearUndoHistory();

        processor->toggleHold();
        EXPECT_EQ (plain (row::hold), c.result);
        ASSERT_EQ (undoSteps(), 1);
        EXPECT_EQ (undoLabels()[0], c.label);
    }
}

TEST_F (NamedChangesFixture, AHeldStepRecordsTheChangeAlreadyMadeAndSwapsBothFields)
{
    struct Case
    {
        const char* what;
        Held before;
        Held after;
    };
    // The user preset changes the name and keeps index 17, so the fields need not change together.
    // The index of 100000 has to come back exactly as stored, neither looked up nor held to a
    // range.
    const Case cases[] = {
        { "a factory preset", { "INIT", 0 }, { "GLASS HARP", 17 } },
        { "a user preset", { "GLASS HARP", 17 }, { "MY PAD", 17 } },
        { "nothing new", { "INIT", 0 }, { "INIT", 0 } },
        { "an index beyond the bank", { "INIT", 0 }, { "", 100000 } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        processor->undoManager.clearUndoHistory();
        processor->held = c.before;

        // As a caller does it: open the step, change the held sound, then record it.
        processor->undoManager.beginNewTransaction (stepName ("PRESET  " + c.after.presetName));
        // addHeldStep is given only the old value, so the new one must already be in place when it
        // is called.
        processor->held = c.after;
        processor->addHeldStep (c.before);

        // The first perform changed nothing, and the step is there even when nothing differs.
        EXPECT_TRUE (processor->held == c.after);
        ASSERT_EQ (undoSteps(), 1);
        EXPECT_EQ (processor->undoManager.getNumActionsInCurrentTransaction(), 1);
        EXPECT_EQ (undoLabels()[0], "PRESET  " + c.after.presetName);

        ASSERT_TRUE (processor->undoManager.undo());
        EXPECT_TRUE (processor->held == c.before);
        ASSERT_TRUE (processor->undoManager.redo());
        EXPECT_TRUE (processor->held == c.after);
        // Undoing again after the redo shows that the record can swap back and forth repeatedly,
        // not just once.
        ASSERT_TRUE (processor->undoManager.undo());
        EXPECT_TRUE (processor->held == c.before);
    }

    // Nothing of the rack or the parameters moved, and nobody was told.
    EXPECT_EQ (hookCalls, 0);
    EXPECT_EQ (events.totalChanges(), 0);
}

TEST_F (NamedChangesFixture, AHeldStepJoinsTheOpenStepInsteadOfOpeningOne)
{
    processor->toggleHold();

    // A copy, taken before the next line overwrites the held sound; without it the old value would
    // be lost to the undo.
    const Held before = processor->held;
    processor->held = { "DUNE", 5 };
    processor->addHeldStep (before);

    ASSERT_EQ (undoLabels(), (std::vector<juce::String> { "HOLD  ON" }));
    // One action for the HOLD parameter and one for the held sound, so a single undo brings both
    // back.
    EXPECT_EQ (processor->undoManager.getNumActionsInCurrentTransaction(), 2);

    ASSERT_TRUE (processor->undoManager.undo());
    EXPECT_EQ (plain (row::hold), 0.0f);
    EXPECT_EQ (processor->held.presetName, "INIT");
    EXPECT_EQ (processor->held.factory, 0);
}
} // namespace
