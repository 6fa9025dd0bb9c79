/*
 * Checks what loading a factory preset does to the parameters, the rack, the variation slots and
 * the undo history. KeptRows states which rows stay with the sound being played; the others must
 * take the preset's value as the parameter can store it. A test therefore records plainValues or
 * whole before the load, because loadedOver needs the earlier state to judge the kept rows.
 * Further tests cover undo and redo, indices outside the bank, choosing the current program again
 * and a walk through the whole bank.
 */
#include "VariationsFixture.h"

#include "params/MainRows.h"
#include "presets/FactoryBank.h"

#include <climits>
#include <set>

namespace
{
namespace row = vuro::torvella::row;
using vt::test::processor::sameSlots;
using vt::test::processor::sameStoredValue;
using vt::test::processor::sameWhole;
using vt::test::processor::Slots;
using vt::test::processor::VariationsFixture;

const std::vector<vuro::torvella::Preset>& bank()
{
    return vuro::torvella::getFactoryPresets();
}

class Programs : public VariationsFixture
{
protected:
    /** The first preset that is not an INIT: one whose load keeps the ferry's rows. */
    static int firstSound()
    {
        for (size_t i = 0; i < bank().size(); ++i)
            if (bank()[i].category != "INIT")
                return (int) i;

        // A fatal assertion needs a function returning void, so this records a plain failure and
        // still gives an index.
        ADD_FAILURE() << "the bank holds no sound";
        return 0;
    }

    /** A legal value of `row` that the parameter keeps apart from `other`. */
    float apartFrom (int row, float other) const
    {
        // Tries the quarter point of the range and moves to the three-quarter point if the first
        // lies within 0.001 of the other value. On a plain 0 to 1 row, another value of 0.25 gives
        // 0.75, and one of 0.6 gives 0.25. Both sides pass through storable, so the gap is
        // measured between values the parameter can hold.
        const float quarter = storable (row, valueAt (row, 0.25f));
        return std::abs (quarter - storable (row, other)) > 1.0e-3f ? quarter : storable (row, valueAt (row, 0.75f));
    }

    /** Which rows a load keeps from the sound being played, named by id. */
    struct KeptRows
    {
        // MIX LOCK itself is among these, so a load can neither set nor release the lock.
        std::set<int> always { rowOf ("hold"), rowOf ("mixLock"), rowOf ("tempo") };
        std::set<int> mixer { rowOf ("spread"), rowOf ("width"), rowOf ("output") };
        std::set<int> ferry { rowOf ("balundaOn"), rowOf ("balundaPos"), rowOf ("balundaRoute"), rowOf ("balundaTide"),
                              rowOf ("balundaTideRate"), rowOf ("balundaTideShape"), rowOf ("balundaCrossing"),
                              rowOf ("balundaPad"), rowOf ("balundaPadX"), rowOf ("balundaPadY") };

        bool kept (int row, bool mixLocked, bool init) const
        {
            // With the lock off and a sound loaded, spread comes from the preset while balundaPos
            // stays. When an INIT is loaded, balundaPos comes from the preset too.
            return always.count (row) > 0 || (mixLocked && mixer.count (row) > 0) || (! init && ferry.count (row) > 0);
        }
    };

    /** Every row is what a load of `preset` over `before` must leave. */
    ::testing::AssertionResult loadedOver (const VuroTorvellaProcessor::Values& before, const vuro::torvella::Preset& preset) const
    {
        // The lock is read from the sound that was playing before the load. What the preset holds
        // in that row has no say.
        const bool mixLocked = before[(size_t) rowOf ("mixLock")] >= 0.5f;
        const bool init = preset.category == "INIT";

        for (int row = 0; row < VuroTorvellaProcessor::numParams; ++row)
        {
            // A kept value has already been through its parameter and is used as it is. A preset's
            // value has not, so it is first brought to what the parameter would store.
            const float wanted = kept.kept (row, mixLocked, init) ? before[(size_t) row] : storable (row, preset.values[(size_t) row]);
            if (! sameStoredValue (plain (row), wanted))
                return ::testing::AssertionFailure() << "row " << row << " (" << vuro::torvella::getParamSpec (row).id
                                                     << ") is " << plain (row) << ", wanted " << wanted;
        }

        return ::testing::AssertionSuccess();
    }

    /** Every variation slot filled, each later slot with NORTE's LEVEL and MACRO 1 of its own. */
    void fillSlots()
    {
        // Slot 1 gets 0.1, slot 2 gets 0.2 and so on, so mixed-up slots can be told apart. The
        // last slot is left selected, and a test that needs another must choose it afterwards.
        for (int s = 1; s < VuroTorvellaProcessor::numVariations; ++s)
        {
            processor->selectVariation (s);
            setRows ({ row::wind (0, 1), row::macro1 }, 0.1f * (float) s);
        }
    }

    KeptRows kept;
};

TEST_F (Programs, TheBankIsTheListOfPrograms)
{
    const int count = processor->getNumPrograms();
    ASSERT_EQ (count, (int) bank().size());
    ASSERT_GE (count, 1);

    for (int i = 0; i < count; ++i)
        EXPECT_EQ (processor->getProgramName (i), bank()[(size_t) i].name) << i;

    // The extreme integers catch a range check that does arithmetic on the index and overflows,
    // which -1 and count would not show.
    for (int i : { -1, count, INT_MIN, INT_MAX })
        EXPECT_EQ (processor->getProgramName (i), juce::String()) << i;

    // Factory names are fixed, and renaming one is no step.
    processor->changeProgramName (0, "MINE");
    EXPECT_EQ (processor->getProgramName (0), bank()[0].name);
    EXPECT_EQ (undoSteps(), 0);

    EXPECT_EQ (processor->getCurrentProgram(), 0);
}

TEST_F (Programs, ALoadIsOneStepNamedAfterThePreset)
{
    const int index = firstSound();
    const auto& preset = bank()[(size_t) index];
    rememberPreRoll();

    const auto before = plainValues();
    // Holding the pointer of the offered rack tells afterwards whether the load published a new
    // one, even if its contents were equal.
    const auto* offered = offeredRack();
    processor->loadFactoryPreset (index);

    ASSERT_EQ (undoLabels(), (std::vector<juce::String> { "PRESET  " + preset.name }));
    EXPECT_TRUE (loadedOver (before, preset));
    EXPECT_TRUE (processor->rack == preset.rack);
    EXPECT_EQ (processor->getCurrentProgram(), index);
    EXPECT_EQ (processor->held.presetName, preset.name);
    // A load starts the variations afresh: slot 0 is current and no slot holds anything.
    EXPECT_EQ (processor->currentVariation, 0);
    EXPECT_TRUE (sameSlots (processor->variations, Slots {}));
    EXPECT_TRUE (preRollDropped());

    // A rack that changed is compiled and the editor told once; one that did not, neither.
    const bool rackChanged = ! (preset.rack == vuro::tolvane::makeDefaultRack());
    EXPECT_EQ (offeredRack() != offered, rackChanged);
    EXPECT_EQ (hookCalls, rackChanged ? 1 : 0);
}

TEST_F (Programs, PerformanceRowsStayByMixLockAndInit)
{
    struct Case
    {
        const char* what;
        bool init;
        bool mixLocked;
    };
    const Case cases[] = {
        { "a sound, MIX LOCK off", false, false },
        { "a sound, MIX LOCK on", false, true },
        { "INIT, MIX LOCK off", true, false },
        { "INIT, MIX LOCK on", true, true },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        // A new processor for each case, so that neither the lock nor the ferry rows of the last
        // case carry over.
        freshProcessor();

        const int index = c.init ? 0 : firstSound();
        const auto& preset = bank()[(size_t) index];
        ASSERT_EQ (preset.category == "INIT", c.init);

        // Every row the load might keep stands apart from the preset's value.
        auto playing = plainValues();
        for (const auto* rows : { &kept.always, &kept.mixer, &kept.ferry })
            for (int row : *rows)
                playing[(size_t) row] = apartFrom (row, preset.values[(size_t) row]);
        // Must come after the loop: mixLock is one of the rows set there, and the loop would
        // overwrite the state this case asks for.
        playing[(size_t) rowOf ("mixLock")] = c.mixLocked ? 1.0f : 0.0f;
        processor->setValues (playing, stepName ("SETUP"));
        processor->undoManager.clearUndoHistory();

        const auto before = plainValues();
        processor->loadFactoryPreset (index);
        EXPECT_TRUE (loadedOver (before, preset));

        // The rows the load did not keep really moved.
        for (int row : kept.mixer)
            EXPECT_EQ (sameStoredValue (plain (row), before[(size_t) row]), c.mixLocked) << row;
        // Rows that happened to equal the preset's values would satisfy loadedOver either way, so
        // the movement is checked by itself. INIT moves the ferry rows whether MIX LOCK is on or
        // off.
        for (int row : kept.ferry)
            EXPECT_EQ (sameStoredValue (plain (row), before[(size_t) row]), ! c.init) << row;
    }
}

TEST_F (Programs, OneUndoBringsBackTheWholeSound)
{
    processor->loadFactoryPreset (firstSound());
    setRows ({ row::cutoff, row::output, row::wind (0, 1), row::macro1 }, 0.3f);
    processor->changeRack (movedRack (2.0f), "EDIT RACK");
    fillSlots();
    // Leaves a slot other than 0 current, so the load has to reset it and the undo has to bring 3
    // back.
    processor->selectVariation (3);

    // A knob the parameter state has not written yet keeps its own step.
    turnKnob (row::wind (0, 2), valueAt (row::wind (0, 2), 0.9f), "NORTE  PAN");
    hookCalls = 0;

    const auto before = whole();
    const int index = (int) bank().size() - 1;
    processor->loadFactoryPreset (index);
    const auto after = whole();
    ASSERT_EQ (undoLabels()[0], "PRESET  " + bank()[(size_t) index].name);
    // The list runs from newest to oldest. The pending knob change must become a step of its own
    // below the preset; folded into the load, it would be lost with the same undo.
    ASSERT_EQ (undoLabels()[1], "NORTE  PAN");
    EXPECT_TRUE (sameSlots (after.slots, Slots {}));
    EXPECT_EQ (after.current, 0);

    // The second round shows that a redo leaves the step ready to be undone again with the same
    // result.
    for (int round = 0; round < 2; ++round)
    {
        SCOPED_TRACE (round);
        ASSERT_TRUE (processor->undoManager.undo());
        EXPECT_TRUE (sameWhole (whole(), before));
        EXPECT_EQ (processor->getCurrentProgram(), before.sound.held.factory);

        ASSERT_TRUE (processor->undoManager.redo());
        EXPECT_TRUE (sameWhole (whole(), after));
        EXPECT_EQ (processor->getCurrentProgram(), index);
    }
}

TEST_F (Programs, AnIndexOutsideTheBankChangesNothing)
{
    setRows ({ row::cutoff, row::wind (0, 1) }, 0.3f);
    processor->selectVariation (2);
    // Clearing the history, the events and the hook count after the setup lets the checks below
    // expect plain zeros.
    processor->undoManager.clearUndoHistory();
    events.clear();
    hookCalls = 0;
    rememberPreRoll();

    const auto before = whole();
    const auto* offered = offeredRack();
    const int count = processor->getNumPrograms();

    for (int index : { -1, count, INT_MIN, INT_MAX })
    {
        SCOPED_TRACE (index);
        // Both ways in are tried with the same bad index, since a host uses setCurrentProgram and
        // may pass a number out of range.
        processor->loadFactoryPreset (index);
        processor->setCurrentProgram (index);

        EXPECT_TRUE (sameWhole (whole(), before));
        EXPECT_EQ (undoSteps(), 0);
        EXPECT_EQ (events.totalGestures(), 0);
        EXPECT_EQ (offeredRack(), offered);
        EXPECT_EQ (hookCalls, 0);
        EXPECT_FALSE (preRollDropped());
    }
}

TEST_F (Programs, SettingTheCurrentProgramAgainKeepsTheEdits)
{
    // At start the program is INIT: setting it again is nothing.
    processor->setCurrentProgram (0);
    EXPECT_EQ (undoSteps(), 0);

    const int index = firstSound();
    processor->setCurrentProgram (index);
    EXPECT_EQ (processor->getCurrentProgram(), index);
    ASSERT_EQ (undoLabels(), (std::vector<juce::String> { "PRESET  " + bank()[(size_t) index].name }));

    setRows ({ row::cutoff, row::wind (0, 1) }, 0.3f);
    const auto edited = whole();
    processor->setCurrentProgram (index);
    EXPECT_TRUE (sameWhole (whole(), edited));
    // Two steps: the load and the edit after it. Choosing the program that is already current
    // added none, so a host that repeats its choice does not wipe the edits.
    EXPECT_EQ (undoSteps(), 2);

    processor->setCurrentProgram (0);
    EXPECT_EQ (processor->getCurrentProgram(), 0);
    EXPECT_EQ (processor->held.presetName, bank()[0].name);
    EXPECT_EQ (undoLabels()[0], "PRESET  " + bank()[0].name);
}

TEST_F (Programs, LoadingTheSamePresetTwiceMakesASecondStep)
{
    const int index = firstSound();
    const auto label = "PRESET  " + bank()[(size_t) index].name;

    processor->loadFactoryPreset (index);
    const auto loaded = whole();
    hookCalls = 0;
    // Unlike setCurrentProgram, a direct load of the current preset is carried out again and
    // recorded. The rack is the same as before, so the editor's hook stays quiet.
    processor->loadFactoryPreset (index);

    EXPECT_EQ (undoLabels(), (std::vector<juce::String> { label, label }));
    EXPECT_TRUE (sameWhole (whole(), loaded));
    EXPECT_EQ (hookCalls, 0);

    ASSERT_TRUE (processor->undoManager.undo());
    // The sound looks the same after this undo because the second step began from the state it
    // ended in.
    EXPECT_TRUE (sameWhole (whole(), loaded));
}

TEST_F (Programs, EveryPresetLoadsAsTheBankHoldsIt)
{
    const int count = processor->getNumPrograms();
    for (int index = 0; index < count; ++index)
    {
        const auto& preset = bank()[(size_t) index];
        SCOPED_TRACE (preset.name);

        // Taken anew for each preset, because the kept rows carry over from one load to the next
        // and the state at the start of the walk would soon be out of date.
        const auto before = plainValues();
        processor->loadFactoryPreset (index);

        EXPECT_TRUE (loadedOver (before, preset));
        EXPECT_TRUE (processor->rack == preset.rack);
        EXPECT_EQ (processor->getCurrentProgram(), index);
        EXPECT_EQ (processor->held.presetName, preset.name);
        EXPECT_EQ (undoLabels()[0], "PRESET  " + preset.name);
    }
}
} // namespace
