/*
 * Runs the rack operations of the processor and checks what each leaves behind: the stored rack,
 * the undo steps, the compiled rack offered to the audio side, the hook calls and the remembered
 * start of a roll. An edit goes through changeRack in one go, or through setRackLive or
 * setMorphRangeLive while dragging and then commitRack, which only records. Tests count these
 * effects before and after an operation and compare, often over a table of cases with a fresh
 * processor each. The later tests look up knobs: from a module to its front row, to its current
 * value, and from a front row to its morph reach.
 */
#include "NamedChangesFixture.h"

#include <cmath>
#include <functional>
#include <limits>

namespace
{
using vt::test::processor::NamedChangesFixture;
using vuro::tolvane::MorphTarget;
using vuro::tolvane::Rack;

// Not equal to itself, so a rack holding it never compares equal, not even to its own copy.
constexpr float nan = std::numeric_limits<float>::quiet_NaN();
constexpr float inf = std::numeric_limits<float>::infinity();

// Module ids of the default patch.
constexpr int keyboardId = 1, lfoId = 2, oscId = 3, filterEnvId = 5, filterId = 6, ampEnvId = 7, outId = 9;

// Order counts here: the same targets in another order are not the same. The size check comes
// first because the loop indexes both lists by the length of a.
bool sameTargets (const std::vector<MorphTarget>& a, const std::vector<MorphTarget>& b)
{
    if (a.size() != b.size())
        return false;

    for (size_t i = 0; i < a.size(); ++i)
        if (a[i].layer != b[i].layer || a[i].module != b[i].module || a[i].param != b[i].param || a[i].group != b[i].group
            || a[i].range != b[i].range)
            return false;

    return true;
}

// Rack equality ignores the next-id counters, as the first table below shows, so tests that care
// about them ask here as well. It walks the patches of a and expects b to have at least as many.
bool sameCounters (const Rack& a, const Rack& b)
{
    for (size_t l = 0; l < a.patches.size(); ++l)
        if (a.patches[l].next != b.patches[l].next)
            return false;
    return true;
}

/** The default rack with the filter of SUR moved one cell to the right. */
Rack movedRack (float by = 1.0f)
{
    auto rack = vuro::tolvane::makeDefaultRack();
    // In the default patch the module with id n sits at index n - 1, so index 5 is the filter with
    // id 6.
    rack.patches[1].modules[5].x += by;
    return rack;
}

class RackEdits : public NamedChangesFixture
{
protected:
    /** Counts taken before an operation, to compare with after it. */
    struct Before
    {
        int steps;
        int actions;
        // Compared by address only and never read through, so it does not matter whether that
        // compiled rack still exists later.
        const void* offered;
        int hooks;
        Rack rack;
    };

    // The rack is copied whole, so a later edit of the processor's rack cannot change what was
    // taken. The values must stay in the order of the fields of Before.
    Before take() const
    {
        return { undoSteps(), processor->undoManager.getNumActionsInCurrentTransaction(), offeredRack(), hookCalls,
                 processor->rack };
    }

    /** The RANDOM dock remembers where its roll started. */
    void rememberPreRoll()
    {
        // Both members are set because an operation that drops the roll's start has to clear them
        // together; preRollKept turns false as soon as one of them is gone.
        processor->preRollValues = plainValues();
        processor->showingPreRoll = true;
    }

    bool preRollKept() const { return processor->preRollValues.has_value() && processor->showingPreRoll; }
};

// Equal racks must pass through all four operations without a trace, while any real difference
// gives one step, one publish and a forgotten roll. The table decides what counts as a difference.
TEST_F (RackEdits, ARackThatIsTheSameMakesNoOperationDoAnything)
{
    struct Case
    {
        const char* what;
        std::function<void (Rack&)> both;     // applied to the current rack and the offered one
        std::function<void (Rack&)> offered;  // applied to the offered one only
        bool same;
    };

    auto nothing = [] (Rack&) {};
    // Floats compare -0 equal to 0, so that knob is no change. A reach of NaN is the opposite:
    // both racks hold the same bits and still differ, so the edit goes through.
    const Case cases[] = {
        { "an equal copy", nothing, nothing, true },
        { "another next-id counter", nothing, [] (Rack& r) { r.patches[2].next += 5; }, true },
        { "a knob at -0 for 0", nothing, [] (Rack& r) { r.patches[0].modules[0].p[11] = -0.0f; }, true },
        { "a module moved", nothing, [] (Rack& r) { r.patches[1].modules[5].x += 1.0f; }, false },
        { "a module knob", nothing, [] (Rack& r) { r.patches[3].modules[2].p[3] += 0.01f; }, false },
        { "a cable muted", nothing, [] (Rack& r) { r.patches[0].cables[0].muted = true; }, false },
        { "a cable's amount", nothing, [] (Rack& r) { r.patches[0].cables[4].amount = 0.5f; }, false },
        { "the sample path", nothing, [] (Rack& r) { r.patches[3].sample = "/nowhere/snow.wav"; }, false },
        { "a morph reach", nothing, [] (Rack& r) { r.morphs[0].range = 0.41f; }, false },
        { "the morph order", nothing, [] (Rack& r) { std::swap (r.morphs[0], r.morphs[1]); }, false },
        { "one morph fewer", nothing, [] (Rack& r) { r.morphs.pop_back(); }, false },
        { "a morph reach that is no number on both", [] (Rack& r) { r.morphs[1].range = nan; }, nothing, false },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        // The checks below expect absolute counts such as 0 steps and 1 hook call, so nothing may
        // carry over from the case before.
        freshProcessor();

        Rack current = vuro::tolvane::makeDefaultRack();
        // Two targets are needed: one case swaps them, one removes the last and others change a
        // reach.
        current.morphs = { { 0, filterId, 1, 2, 0.4f }, { 1, oscId, 4, 0, -0.3f } };
        c.both (current);
        // Stored directly instead of through changeRack, so that preparing the case leaves no undo
        // step and no hook call.
        processor->rack = current;

        Rack offered = current;
        c.offered (offered);
        // Checks the table itself against the equality operator first; with a wrong flag the rest
        // of the case would test the wrong branch.
        ASSERT_EQ (offered == current, c.same);

        rememberPreRoll();
        const auto before = take();

        processor->changeRack (offered, "DI RAZUR  EDIT");

        if (c.same)
        {
            // The offered rack equals the stored one, so the live edit has nothing to replace, the
            // commit starts and ends at the same sound and the step has equal ends. None of them
            // may leave a mark.
            processor->setRackLive (offered);
            processor->commitRack (offered, "DI RAZUR  EDIT");
            processor->addRackStep (offered, processor->rack);

            EXPECT_EQ (undoSteps(), 0);
            EXPECT_EQ (offeredRack(), before.offered);
            EXPECT_EQ (hookCalls, 0);
            EXPECT_TRUE (preRollKept());
            EXPECT_TRUE (sameCounters (processor->rack, current));   // the other counter is not stored
        }
        else
        {
            ASSERT_EQ (undoLabels(), (std::vector<juce::String> { "DI RAZUR  EDIT" }));
            EXPECT_NE (offeredRack(), before.offered);
            EXPECT_EQ (hookCalls, 1);
            EXPECT_FALSE (processor->preRollValues.has_value());
            EXPECT_FALSE (processor->showingPreRoll);
            // Once some other part differs the whole rack is taken over, counters included,
            // although a counter alone would not have caused it.
            EXPECT_TRUE (sameCounters (processor->rack, offered));
            EXPECT_EQ (processor->rack.patches[3].sample, offered.patches[3].sample);
        }
    }
}

// Each operation is a different mix of five effects, and the table holds that mix. Changing one
// flag means changing the contract that the drag code and the undo steps depend on.
TEST_F (RackEdits, EachOperationOpensReplacesPublishesRecordsAndDropsAsItShould)
{
    struct Case
    {
        const char* what;
        std::function<void()> setUp;
        std::function<void()> operation;
        // In order: begins a new undo transaction, changes the stored rack, offers a new compiled
        // rack and calls the hook, adds an undo action, and forgets the start of the roll.
        bool opens, replaces, publishes, records, drops;
    };

    // Filled by the set-up of the last two cases and read by their operations through the
    // reference capture, so it has to outlive the table's calls.
    Rack start;
    // commitRack and addRackStep run after a live edit has already replaced and published the
    // rack, which is why both only record. They differ in that commitRack opens its own step and
    // addRackStep joins the open one.
    const Case cases[] = {
        { "changeRack", [] {}, [this] { processor->changeRack (movedRack(), "DI RAZUR  MOVE"); },
          true, true, true, true, true },
        { "setRackLive", [] {}, [this] { processor->setRackLive (movedRack()); },
          false, true, true, false, false },
        { "setMorphRangeLive", [] {}, [this] { processor->setMorphRangeLive (0, filterId, 1, 2, 0.5f); },
          false, true, true, false, false },
        { "commitRack", [&] { start = processor->rack; processor->setRackLive (movedRack()); },
          [&] { processor->commitRack (start, "DI RAZUR  MOVE"); },
          true, false, false, true, false },
        { "addRackStep", [&] { start = processor->rack; processor->setRackLive (movedRack()); },
          [&] { processor->addRackStep (start, processor->rack); },
          false, false, false, true, false },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        freshProcessor();

        // A step is open already: an operation that opens none joins it.
        processor->toggleHold();
        // Runs before the counts are taken, so the publish and hook call of its own live edit are
        // not charged to the operation.
        c.setUp();
        rememberPreRoll();
        const auto before = take();

        c.operation();

        EXPECT_EQ (undoSteps(), before.steps + (c.opens ? 1 : 0));
        // Labels are listed newest first, so the first is the step now open: the operation's own,
        // or still the HOLD step if it opened none.
        EXPECT_EQ (undoLabels()[0], c.opens ? "DI RAZUR  MOVE" : "HOLD  ON");
        const int actions = processor->undoManager.getNumActionsInCurrentTransaction();
        // A new transaction starts counting at zero, so changeRack ends at 1. Without a new one
        // the count goes on from HOLD's: addRackStep adds 1 to it and setRackLive adds nothing.
        if (c.opens)
            EXPECT_EQ (actions, c.records ? 1 : 0);
        else
            EXPECT_EQ (actions, before.actions + (c.records ? 1 : 0));

        EXPECT_EQ (! (processor->rack == before.rack), c.replaces);
        EXPECT_EQ (offeredRack() != before.offered, c.publishes);
        EXPECT_EQ (hookCalls - before.hooks, c.publishes ? 1 : 0);
        EXPECT_EQ (! preRollKept(), c.drops);
    }
}

// Live moves publish each time but record nothing; the commit at the end turns the whole drag into
// one step from its start to where the rack stands.
TEST_F (RackEdits, ADragIsOneStepAndADragBackToItsStartIsNone)
{
    parameterTimerTick();
    const Rack start = processor->rack;

    // Each offset counts from the default rack, not from the move before, so the drag ends at 3
    // cells and all three racks differ from the one they replace.
    for (int move = 1; move <= 3; ++move)
        processor->setRackLive (movedRack ((float) move));

    EXPECT_EQ (hookCalls, 3);
    EXPECT_EQ (undoSteps(), 0);
    const Rack end = processor->rack;

    processor->commitRack (start, "DI RAZUR  MOVE");
    ASSERT_EQ (undoLabels(), (std::vector<juce::String> { "DI RAZUR  MOVE" }));
    EXPECT_EQ (processor->undoManager.getNumActionsInCurrentTransaction(), 1);
    EXPECT_EQ (hookCalls, 3);   // the live edits published already

    // A second drag that comes back where it began.
    processor->setRackLive (movedRack (7.0f));
    // The drag went to 7 and back to 3, which is where it began, so the commit finds no difference
    // and the count stays at one step.
    processor->setRackLive (end);
    processor->commitRack (end, "DI RAZUR  MOVE");
    EXPECT_EQ (undoSteps(), 1);

    // A morph reach dragged live is one step too.
    const Rack beforeReach = processor->rack;
    // Each reach replaces the target of the one before, so a single target with 0.3 is left rather
    // than three.
    for (float reach : { 0.1f, 0.2f, 0.3f })
        processor->setMorphRangeLive (2, filterId, 1, 4, reach);
    processor->commitRack (beforeReach, "MORPH  REACH");
    ASSERT_EQ (undoLabels(), (std::vector<juce::String> { "MORPH  REACH", "DI RAZUR  MOVE" }));

    // Steps come off newest first: the reach goes, leaving no targets, and then the move, leaving
    // the rack from before the first drag.
    ASSERT_TRUE (processor->undoManager.undo());
    EXPECT_TRUE (processor->rack.morphs.empty());
    ASSERT_TRUE (processor->undoManager.undo());
    EXPECT_TRUE (processor->rack == start);
    EXPECT_TRUE (sameCounters (processor->rack, start));
    ASSERT_TRUE (processor->undoManager.redo());
    EXPECT_TRUE (processor->rack == end);
    ASSERT_TRUE (processor->undoManager.redo());
    // Has to stop the test on failure, because the next line reads element 0.
    ASSERT_EQ (processor->rack.morphs.size(), 1u);
    EXPECT_EQ (processor->rack.morphs[0].range, 0.3f);
}

// JUCE performs an action as soon as it is added, but by then the caller has put the new rack in
// place. The first perform must therefore do nothing, while every later undo or redo swaps the
// rack and publishes it.
TEST_F (RackEdits, TheRackStepSkipsItsFirstPerformThenSwapsAndTellsTheEditor)
{
    const Rack before = processor->rack;
    const Rack after = movedRack (2.0f);

    // addRackStep opens no transaction, so the caller has to begin one; the step then takes the
    // label RANDOM.
    processor->undoManager.beginNewTransaction (stepName ("RANDOM"));
    processor->rack = after;   // as a caller does: replace first, then record
    rememberPreRoll();
    const auto offered = offeredRack();

    processor->addRackStep (before, after);
    EXPECT_TRUE (processor->rack == after);
    EXPECT_EQ (offeredRack(), offered);
    EXPECT_EQ (hookCalls, 0);
    ASSERT_EQ (undoLabels(), (std::vector<juce::String> { "RANDOM" }));

    struct Move
    {
        bool (juce::UndoManager::*call)();
        const Rack* expected;
    };
    // The second undo, after a redo, shows that only the very first perform is skipped and the
    // step keeps working in both directions.
    const Move moves[] = { { &juce::UndoManager::undo, &before }, { &juce::UndoManager::redo, &after },
                           { &juce::UndoManager::undo, &before } };

    int hooks = 0;
    for (const auto& move : moves)
    {
        // Read anew each round, since every move has to offer a rack different from the one just
        // before it.
        const auto offeredBefore = offeredRack();
        ASSERT_TRUE ((processor->undoManager.*move.call)());
        EXPECT_TRUE (processor->rack == *move.expected);
        EXPECT_NE (offeredRack(), offeredBefore);
        EXPECT_EQ (hookCalls, ++hooks);
        EXPECT_TRUE (preRollKept());   // undo and redo leave the RANDOM dock alone
    }
}

// A reach is clamped to -1..1, and one of 0.005 or less either way removes the target. A kept
// reach is taken out and added again at the end of the list.
TEST_F (RackEdits, AMorphReachIsLimitedDroppedWhenTinyAndMovedToTheEnd)
{
    const MorphTarget a { 0, filterId, 1, 2, 0.4f };
    const MorphTarget b { 1, oscId, 4, 0, -0.3f };
    const MorphTarget c { 0, filterId, 1, 3, 0.2f };   // the same knob in another slot

    struct Case
    {
        float amount;
        bool stored;
        float reach;
    };
    // The limit itself is dropped: 0.005 goes, 0.0051 stays. 1.7 becomes 1, infinity clamps like
    // any large amount, and NaN counts as no reach.
    const Case cases[] = {
        { 0.005f, false, 0.0f }, { -0.005f, false, 0.0f }, { -0.004f, false, 0.0f }, { 0.0f, false, 0.0f },
        { 0.0051f, true, 0.0051f }, { -0.0051f, true, -0.0051f }, { 0.4f, true, 0.4f }, { -0.75f, true, -0.75f },
        { 1.7f, true, 1.0f }, { -3.0f, true, -1.0f }, { inf, true, 1.0f }, { -inf, true, -1.0f },
        { nan, false, 0.0f },
    };

    for (const auto& k : cases)
    {
        SCOPED_TRACE (k.amount);
        freshProcessor();
        // The edited target stands first, so its move to the end shows: a, b, c becomes b, c and
        // the new a.
        processor->rack.morphs = { a, b, c };

        processor->setMorphRangeLive (0, filterId, 1, 2, k.amount);

        std::vector<MorphTarget> expected { b, c };
        if (k.stored)
            expected.push_back ({ 0, filterId, 1, 2, k.reach });
        EXPECT_TRUE (sameTargets (processor->rack.morphs, expected));
        // True even for 0.4, the reach it already had: the list order changed, and order is part
        // of rack equality.
        EXPECT_EQ (hookCalls, 1);
        EXPECT_EQ (undoSteps(), 0);
    }

    // A knob that had no target gets one at the end; anything is stored as given.
    freshProcessor();
    processor->rack.morphs = { a, b };
    processor->setMorphRangeLive (3, lfoId, 3, 7, 0.6f);
    // Neither the layer, module, knob nor slot is checked against what exists.
    processor->setMorphRangeLive (9, 12345, 40, -2, -0.25f);
    EXPECT_TRUE (sameTargets (processor->rack.morphs, { a, b, { 3, lfoId, 3, 7, 0.6f }, { 9, 12345, 40, -2, -0.25f } }));
    EXPECT_EQ (hookCalls, 2);

    // Removing a target that is not there leaves the rack as it was: nothing is published.
    const auto offered = offeredRack();
    // The reach is small enough to be dropped and no target matches, so the new rack equals the
    // old one and the edit ends there.
    processor->setMorphRangeLive (2, ampEnvId, 0, 0, 0.001f);
    EXPECT_EQ (hookCalls, 2);
    EXPECT_EQ (offeredRack(), offered);
}

// A knob is bound through its module's role, so the same module id on another layer leads to that
// layer's row. Anything without a row gives -1.
TEST_F (RackEdits, ModuleKnobsFindTheirFrontRows)
{
    // A module without a role on NORTE's floor, its knobs at 0.5, 1.5, ... 11.5.
    auto& north = processor->rack.patches[0];
    auto sine = vuro::tolvane::makeModule (north, vuro::tolvane::typeSine, 20.0f, 20.0f, vuro::tolvane::roleNone);
    for (int k = 0; k < 12; ++k)
        sine.p[(size_t) k] = (float) k + 0.5f;
    north.modules.push_back (sine);

    struct Case
    {
        int layer, module, knob;
        const char* row;   // the front row's name, or "" for none
    };
    // The last five cases lie outside: knobs run from 0 to 11, no module has id 99 and layers run
    // from 0 to 3.
    const Case cases[] = {
        { 0, filterId, 1, "NORTE CUTOFF" },
        { 1, oscId, 0, "SUR OSC MODE" },
        { 2, filterEnvId, 3, "ORIENTE FILTER RELEASE" },
        { 3, lfoId, 3, "PONIENTE LFO AMOUNT" },
        { 3, ampEnvId, 4, "PONIENTE AMP VEL" },
        { 0, filterEnvId, 4, "" },   // the filter envelope's VEL has no front row
        { 0, keyboardId, 0, "" },
        { 0, outId, 0, "" },
        { 0, sine.id, 0, "" },       // no role
        { 0, filterId, -1, "" },
        { 0, filterId, 12, "" },
        { 0, 99, 1, "" },
        { 4, filterId, 1, "" },
        { -1, filterId, 1, "" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.layer) + " " + juce::String (c.module) + " " + juce::String (c.knob));
        const int expected = juce::String (c.row).isEmpty() ? -1 : rowNamed (c.row);
        EXPECT_EQ (processor->boundParameter (c.layer, c.module, c.knob), expected);
    }
}

// A bound knob reads its front row, even when the module stores something else; an unbound one
// reads the module. An unknown layer or module gives 0.
TEST_F (RackEdits, AModuleKnobStandsAtItsFrontRowOrItsStoredValue)
{
    auto& north = processor->rack.patches[0];
    auto sine = vuro::tolvane::makeModule (north, vuro::tolvane::typeSine, 20.0f, 20.0f, vuro::tolvane::roleNone);
    // Every knob gets its own value, so the result tells which index was read: 4.5 can only be
    // knob 4.
    for (int k = 0; k < 12; ++k)
        sine.p[(size_t) k] = (float) k + 0.5f;
    north.modules.push_back (sine);
    north.modules[filterEnvId - 1].p[4] = 0.625f;

    // The front rows move away from what the modules store.
    processor->setParameterPlain (rowNamed ("NORTE CUTOFF"), 2500.0f);
    processor->setParameterPlain (rowNamed ("SUR CUTOFF"), 640.0f);
    // If the row and the stored knob agreed, the cases below could not tell which of them was
    // read.
    ASSERT_NE (north.modules[filterId - 1].p[1], plain (rowNamed ("NORTE CUTOFF")));

    struct Case
    {
        int layer, module, knob;
        float expected;
    };
    // Knob 15 is clamped to 11 and reads 11.5, knob -2 is clamped to 0 and reads 0.5.
    const Case cases[] = {
        { 0, filterId, 1, plain (rowNamed ("NORTE CUTOFF")) },
        { 1, filterId, 1, plain (rowNamed ("SUR CUTOFF")) },
        { 0, filterEnvId, 4, 0.625f },   // unbound: the stored knob
        { 0, sine.id, 4, 4.5f },
        { 0, sine.id, 15, 11.5f },       // knobs beyond the last read the last
        { 0, sine.id, -2, 0.5f },        // and below the first the first
        { 0, 99, 1, 0.0f },
        { 4, filterId, 1, 0.0f },
        { -1, filterId, 1, 0.0f },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.layer) + " " + juce::String (c.module) + " " + juce::String (c.knob));
        EXPECT_EQ (processor->getModuleValue (c.layer, c.module, c.knob), c.expected);
    }
    EXPECT_NEAR (processor->getModuleValue (0, filterId, 1), 2500.0f, 0.01f);
}

// The lookup goes from the row to the module with its role, and from there to the first target
// with that module, knob and slot. If any link is missing the reach is 0.
TEST_F (RackEdits, AFrontRowsMorphReachComesFromItsRoleModule)
{
    // ORIENTE has lost its filter; a target still names the filter's old id.
    auto& east = processor->rack.patches[2].modules;
    // Only the module goes; the target with reach 0.7 stays in the list, so ORIENTE CUTOFF must
    // read 0 because the role is gone, not because no target matches.
    east.erase (east.begin() + (filterId - 1));
    processor->rack.morphs = {
        { 0, filterId, 1, 2, 0.4f }, { 1, oscId, 4, 0, -0.3f }, { 0, filterId, 1, 3, 0.2f },
        { 0, filterId, 1, 2, 0.9f },   // a second target for the same knob: the first one counts
        { 2, filterId, 1, 2, 0.7f },
    };

    struct Case
    {
        int param, slot;
        float expected;
    };
    // NORTE CUTOFF has targets in slots 2 and 3 but not 0, so slots must not be mixed up. Row
    // numbers outside the table give 0 like unbound rows.
    const Case cases[] = {
        { rowNamed ("NORTE CUTOFF"), 2, 0.4f },
        { rowNamed ("NORTE CUTOFF"), 3, 0.2f },
        { rowNamed ("NORTE CUTOFF"), 0, 0.0f },
        { rowNamed ("SUR OSC SHAPE"), 0, -0.3f },
        { rowNamed ("NORTE RESONANCE"), 2, 0.0f },
        { rowNamed ("ORIENTE CUTOFF"), 2, 0.0f },   // no module with the role
        { rowNamed ("NORTE ON"), 2, 0.0f },         // unbound rows
        { rowNamed ("NORTE LFO DEST"), 2, 0.0f },
        { 412, 2, 0.0f },
        { -1, 2, 0.0f },
        { 100000, 2, 0.0f },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.param) + " " + juce::String (c.slot));
        EXPECT_EQ (processor->getParamMorph (c.param, c.slot), c.expected);
    }

    for (int param = 605; param <= 614; ++param)
        for (int slot = 0; slot < 8; ++slot)
            EXPECT_EQ (processor->getParamMorph (param, slot), 0.0f) << param;
}
} // namespace
