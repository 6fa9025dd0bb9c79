/*
 * Checks applyReset, which takes part keys and a page number, against a processor whose rows, rack
 * and shores were first moved off their defaults. The fixture does the moving and reads back the
 * patches, morph layers and shores; the tests then compare that state with tables of expected
 * results. One test goes key by key and through undo and redo, one ticks every key at once to find
 * the rows that stay, and one resets a fresh processor and expects no undo step. movedSound() has
 * to run before the state to compare against is taken, and it ends by emptying the undo history.
 */
#include "NamedChangesFixture.h"

#include "params/MainRows.h"

#include <algorithm>

// RESET: the ticked parts back to where a new sound starts, the rack, its morph targets and
// the shores as the keys and the page say, as one undo step that brings everything back.
namespace
{
using namespace vt::test::processor;
namespace row = vuro::torvella::row;
namespace rack = vuro::tolvane;
using Slots = VuroTorvellaProcessor::ShoreSlots;

/** Rows moved off their defaults, one or more per kind of part, and the rows no reset moves. */
const std::vector<int> probedRows { row::swing,  row::cutoff, row::unison, row::hold,   row::spread, row::width,
                                    row::output, row::mixLock, row::balundaPos, row::tempo, row::wind (1, 0),
                                    row::macro1 };

struct Whole
{
    Sound sound;
    Slots shores;
};

class ResetParts : public NamedChangesFixture
{
protected:
    /** Every probed row moved, modules and morph targets on NORTE and ORIENTE, shore C stored. */
    void movedSound()
    {
        auto values = plainValues();
        for (int r : probedRows)
        {
            const auto& spec = vuro::torvella::getParamSpec (r);
            // The far end of the range is sure to differ from the default: a row from 0 to 1 with
            // default 1 goes to 0, any other default goes to 1. Without that difference a reset
            // row and an untouched one would look the same.
            values[(size_t) r] = spec.def == spec.max ? spec.min : spec.max;
        }
        processor->setValues (values, stepName ("SETUP"));

        auto moved = processor->rack;
        // Winds 0 and 2 get a module, so patches 1 and 3 stay default. That is why the tables
        // below expect true for those two even when the rack is left alone.
        for (int w : { 0, 2 })
        {
            auto& patch = moved.patches[(size_t) w];
            patch.modules.push_back (rack::makeModule (patch, rack::typeLfo, 12.0f, 6.0f, rack::roleNone));
            // The morph target points at the module by its id, so the module has to be in the
            // patch first.
            moved.morphs.push_back ({ w, patch.modules.back().id, 1, 0, 0.5f });
        }
        processor->changeRack (moved, "ADD");

        Slots slots;
        slots[2] = VuroTorvellaProcessor::Shore { "C", plainValues() };
        processor->changeShores (slots, "KEEP");
        // The setup's own steps must go, or undoLabels() would list them beside the reset's single
        // label.
        processor->undoManager.clearUndoHistory();
    }

    Whole whole() const { return { sound(), processor->shores }; }

    // Compares the whole patch, so one leftover module is enough to make it false.
    static bool isDefault (const rack::Patch& patch) { return patch == rack::makeDefaultPatch(); }

    std::vector<int> morphLayers() const
    {
        std::vector<int> layers;
        for (const auto& m : processor->rack.morphs)
            layers.push_back (m.layer);
        return layers;
    }

    bool anyShore() const
    {
        return std::any_of (processor->shores.begin(), processor->shores.end(), [] (const auto& s) { return s.has_value(); });
    }
};

TEST_F (ResetParts, EachTickSetRestoresItsRowsRackAndShoresAsOneStep)
{
    // Page -1 means all winds, while 0 to 3 narrows RACK and MORPH to one. RACK on page 2 restores
    // patch 2 and drops its morph target, leaving layer 0; MORPH on page 0 drops layer 0's target
    // and leaves both patches as they were. LAYERS restores all four patches even with page 1
    // given.
    const struct
    {
        juce::StringArray keys;
        int page;
        std::vector<int> resetRows;          // of the probed rows
        std::vector<bool> defaultPatches;    // NORTE .. PONIENTE (SUR and PONIENTE start default)
        std::vector<int> morphsLeft;         // layers of the morph targets left, in order
        bool shoresEmptied;
        // Both the name of the undo step and the start of the line applyReset returns.
        const char* label;
    } cases[] = {
        { { "FILTER" }, -1, { row::cutoff }, { false, true, false, true }, { 0, 2 }, false, "RESET  FILTER" },
        { { "VOICES" }, -1, { row::unison }, { false, true, false, true }, { 0, 2 }, false, "RESET  VOICES" },
        { { "MIXER" }, -1, { row::spread, row::width, row::output }, { false, true, false, true }, { 0, 2 }, false,
          "RESET  MIXER" },
        { { "VETAS", "MIXER" }, 0, { row::swing, row::spread, row::width, row::output }, { false, true, false, true }, { 0, 2 },
          false, "RESET  VETAS MIXER" },
        { { "RACK" }, 2, {}, { false, true, true, true }, { 0 }, false, "RESET  RACK" },
        { { "RACK" }, -1, {}, { true, true, true, true }, {}, false, "RESET  RACK" },
        { { "MORPH" }, 0, {}, { false, true, false, true }, { 2 }, false, "RESET  MORPH" },
        { { "MORPH" }, -1, {}, { false, true, false, true }, {}, false, "RESET  MORPH" },
        { { "LAYERS" }, 1, { row::wind (1, 0), row::macro1 }, { true, true, true, true }, {}, false, "RESET  LAYERS" },
        { { "SHORES" }, -1, {}, { false, true, false, true }, { 0, 2 }, true, "RESET  SHORES" },
        { { "OSC", "WAVES", "FILTER", "FEEDBACK", "HEAT", "ENVELOPES", "VOICES", "TAPS", "ECHO", "SPACE", "MIXER", "LFO", "SHORES" },
          3, { row::cutoff, row::unison, row::spread, row::width, row::output }, { false, true, false, true }, { 0, 2 }, true,
          "RESET  OSC WAVES FILTER FEEDBACK HEAT ENVELOPES VOICES TAPS ECHO SPACE MIXER LFO SHORES" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.label + juce::String (" page ") + juce::String (c.page));
        // Each case starts from a new processor, so nothing an earlier reset or redo did carries
        // over.
        freshProcessor();
        movedSound();
        const auto before = whole();

        EXPECT_EQ (processor->applyReset (c.keys, c.page), c.label + juce::String ("  (UNDO takes it back)"));
        EXPECT_EQ (undoLabels(), std::vector<juce::String> { c.label });

        for (int r : probedRows)
        {
            const bool reset = std::find (c.resetRows.begin(), c.resetRows.end(), r) != c.resetRows.end();
            // Rows outside the case's list must keep their moved value, so a reset that spills
            // over fails too. With FILTER, cutoff returns to its default and the other eleven
            // probed rows stay moved.
            const float expected = reset ? vuro::torvella::getParamSpec (r).def : before.sound.values[(size_t) r];
            EXPECT_TRUE (sameStoredValue (plain (r), expected)) << "row " << r;
        }
        for (int w = 0; w < 4; ++w)
            EXPECT_EQ (isDefault (processor->rack.patches[(size_t) w]), c.defaultPatches[(size_t) w]) << "wind " << w;
        EXPECT_EQ (morphLayers(), c.morphsLeft);
        EXPECT_EQ (anyShore(), ! c.shoresEmptied);

        ASSERT_TRUE (processor->undoManager.undo());
        EXPECT_TRUE (sameSound (sound(), before.sound));
        EXPECT_TRUE (anyShore());
        ASSERT_TRUE (processor->undoManager.redo());
        // Redo has to empty the shores again where the case ticked SHORES, and leave shore C in
        // place elsewhere.
        EXPECT_EQ (anyShore(), ! c.shoresEmptied);
    }
}

TEST_F (ResetParts, HoldMixLockTheFerryAndTempoStayUnderEveryKey)
{
    movedSound();
    const auto before = sound();
    processor->applyReset ({ "VETAS", "OSC", "WAVES", "FILTER", "FEEDBACK", "HEAT", "ENVELOPES", "VOICES", "TAPS", "ECHO",
                             "SPACE", "MIXER", "LFO", "LAYERS", "RACK", "MORPH", "SHORES" },
                           -1);

    // movedSound() took these four off their defaults, so a reset that reached them would show
    // here.
    for (int r : { row::hold, row::mixLock, row::balundaPos, row::tempo })
        EXPECT_TRUE (sameStoredValue (plain (r), before.values[(size_t) r])) << "row " << r;
    for (int r = 0; r < VuroTorvellaProcessor::numParams; ++r)
    {
        // A row with an empty partOf() belongs to no part and is not checked. HOLD is excepted by
        // name.
        const bool reset = vuro::torvella::partOf (r).isNotEmpty() && r != row::hold;
        EXPECT_TRUE (! reset || sameStoredValue (plain (r), vuro::torvella::getParamSpec (r).def)) << "row " << r;
    }
    // Comparing whole racks covers the morph targets as well as the patches.
    EXPECT_TRUE (processor->rack == rack::makeDefaultRack());
}

TEST_F (ResetParts, NothingToChangeMakesNoStep)
{
    // With no shore stored, SHORES alone gives its own message, and ticked beside other parts it
    // drops out of the line. The other parts are named even when they already stand at their
    // defaults. A null message leaves the wording unchecked.
    const struct
    {
        juce::StringArray keys;
        int page;
        const char* message;
    } cases[] = {
        { {}, -1, "NOTHING TICKED" },
        { { "SHORES" }, -1, "NOTHING TO RESET" },
        { { "MORPH" }, 3, "RESET  MORPH  (UNDO takes it back)" },
        { { "FILTER", "OSC", "ECHO", "SHORES" }, -1, "RESET  FILTER OSC ECHO  (UNDO takes it back)" },
        { { "VETAS", "OSC", "WAVES", "FILTER", "FEEDBACK", "HEAT", "ENVELOPES", "VOICES", "TAPS", "ECHO", "SPACE", "MIXER", "LFO",
            "LAYERS", "RACK", "MORPH" },
          -1, nullptr },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.keys.joinIntoString (" "));
        freshProcessor();
        const auto before = sound();
        const auto line = processor->applyReset (c.keys, c.page);
        if (c.message != nullptr)
        {
            EXPECT_EQ (line, c.message);
        }
        EXPECT_EQ (undoSteps(), 0);
        // No gestures either: a reset that changes nothing must not look to the host like a
        // parameter being moved.
        EXPECT_EQ (events.totalGestures(), 0);
        EXPECT_TRUE (sameSound (sound(), before));
    }
}
} // namespace
