/*
 * Tests taking a blend of stored value sets into the knobs as a single undo step, and the text
 * line that describes the sound. The blend function and the line function are first run alone on
 * tables of inputs. The editor tests then store a set B, place the ferry and call keep(), which
 * uses the position last heard if that is recent and the knob otherwise. The readout test makes
 * the same choice between heard values and knobs. Both choices hang on shownAtMs, so it is set
 * before each of them.
 */
#include "EditorFixture.h"

#include "params/MainRows.h"
#include "platform/JuceAdapter.h"
#include "processor/HistoryNames.h"
#include "ui/editor/KeepBlend.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace vt::test;
namespace row = vuro::torvella::row;
namespace ui = vuro::torvella::ui;
using vuro::torvella::ParamSet;

namespace
{
//==============================================================================
// The blend KEEP takes, over three rows: crossed smoothly, switched, untouched.

TEST (KeepBlend, TheBlendHeardAtEachFerrySpot)
{
    // One mode for each row: 1 blends smoothly, 2 switches to the nearest or heaviest shore, 0
    // leaves the knob's value. Rows past the end of this array are left alone as well.
    const std::array<int, 3> modes { 1, 2, 0 };
    const float nan = std::numeric_limits<float>::quiet_NaN();

    // Row values of A (the knobs), B, C, D; E..H are left empty (the knobs).
    std::array<ParamSet, 4> slots {};
    const float row0[] = { 0.2f, 0.6f, 1.0f, 0.0f };
    const float row1[] = { 0.1f, 0.9f, 0.5f, 0.3f };
    for (size_t s = 0; s < 4; ++s)
    {
        slots[s][0] = row0[s];
        slots[s][1] = row1[s];
        slots[s][2] = 0.05f * (float) s;
    }
    vuro::balunda::Shores shores;
    // Shores without a set of their own get the knobs' values, so the case at an empty H expects
    // A's 0.2 and 0.1.
    for (size_t s = 0; s < shores.size(); ++s)
        shores[s] = slots[s < 4 ? s : 0];

    // Positions outside 0 to 1 are held at the ends, on the line and on the pad, and a position
    // that is not a number counts as 0. Equal weights at the pad's centre switch to A, the first.
    const struct
    {
        const char* what;
        ui::FerrySpot spot;
        // Expected rows 0 and 1. Over four shores the position times 3 gives the place: 0.5 is
        // 1.5, half from B to C, so 0.6 + 0.4 * 0.5 = 0.8. The switched row changes at the half:
        // 0.49 gives 1.47 and stays at B's 0.9. Pad weights for A to D are (1-x)(1-y), x(1-y),
        // (1-x)y and xy: at 0.2, 0.9 they are 0.08, 0.02, 0.72 and 0.18, and the heaviest, C,
        // gives the switched row 0.5.
        float smooth, switched;
    } cases[] = {
        { "two shores, a quarter over", { false, 0.25f, {}, 0 }, 0.75f * 0.2f + 0.25f * 0.6f, 0.1f },
        { "two shores, three quarters over", { false, 0.75f, {}, 0 }, 0.25f * 0.2f + 0.75f * 0.6f, 0.9f },
        { "two shores, at B", { false, 1.0f, {}, 0 }, 0.6f, 0.9f },
        { "four shores, halfway from B to C", { false, 0.5f, {}, 2 }, 0.8f, 0.5f },
        { "four shores, just before halfway", { false, 0.49f, {}, 2 }, 0.6f + (1.0f - 0.6f) * (0.49f * 3.0f - 1.0f), 0.9f },
        { "eight shores, at an empty H", { false, 1.0f, {}, 6 }, 0.2f, 0.1f },
        { "a position past the end", { false, 2.0f, {}, 0 }, 0.6f, 0.9f },
        { "a position that is no number", { false, nan, {}, 0 }, 0.2f, 0.1f },
        { "the pad's centre", { true, 0.0f, { 0.5f, 0.5f }, 0 }, 0.25f * (0.2f + 0.6f + 1.0f + 0.0f), 0.1f },
        { "the pad at B", { true, 0.0f, { 1.0f, 0.0f }, 0 }, 0.6f, 0.9f },
        { "the pad near C", { true, 0.0f, { 0.2f, 0.9f }, 0 }, 0.08f * 0.2f + 0.02f * 0.6f + 0.72f * 1.0f, 0.5f },
        { "the pad beyond D", { true, 0.0f, { 3.0f, 3.0f }, 0 }, 0.0f, 0.3f },
    };

    for (const auto& c : cases)
    {
        const auto blend = ui::keepBlend (modes, shores, slots[0], c.spot);
        EXPECT_NEAR (blend[0], c.smooth, 1.0e-5f) << c.what;
        EXPECT_NEAR (blend[1], c.switched, 1.0e-6f) << c.what;
        // Row 2 differs from shore to shore (0, 0.05, 0.1, 0.15), so a blend applied in spite of
        // mode 0 would show in the cases away from A.
        EXPECT_EQ (blend[2], slots[0][2]) << c.what << ": an untouched row keeps its knob";
        EXPECT_EQ (blend[3], slots[0][3]) << c.what << ": rows past the modes keep their knob";
    }
}

//==============================================================================
TEST (MeltLine, TheReadoutOfVoicesCutoffResonanceAndPoles)
{
    const struct
    {
        // Voices, unison and poles are cut to whole numbers, not rounded: 7.9 reads as 7, 1.6 as
        // 1, -0.5 as 0. Voice values with no name, 8 and -1, leave the front of the line blank. A
        // unison of 1 is shown beside POLY but left out after MONO and LEGATO.
        float voices, unison, cutoff, resonance, poles;
        // The cutoff's unit is chosen before rounding, so 999.6 stays in Hz and reads 1000 Hz
        // while 1000 reads 1.0 kHz. Resonance is rounded to whole percent with halves going up:
        // 0.125 is 12.5 and reads 13%.
        const char* line;
    } cases[] = {
        { 4.0f, 2.0f, 1400.0f, 0.2f, 1.0f, "POLY 8 x2   1.4 kHz   RES 20%   4 POLE" },
        { 0.0f, 1.0f, 999.6f, 0.005f, 0.0f, "MONO   1000 Hz   RES 1%   2 POLE" },
        { 7.9f, 8.0f, 20000.0f, 1.0f, 0.0f, "UNISON x8   20.0 kHz   RES 100%   2 POLE" },
        { 1.0f, 1.5f, 1000.0f, 0.125f, 1.9f, "LEGATO   1.0 kHz   RES 13%   4 POLE" },
        { 6.0f, 1.6f, 20.0f, 0.0f, 2.0f, "POLY 32 x1   20 Hz   RES 0%   2 POLE" },
        { 8.0f, 1.0f, 440.0f, 0.0f, 1.0f, "   440 Hz   RES 0%   4 POLE" },
        { -0.5f, 1.0f, 440.4f, 0.0f, 1.0f, "MONO   440 Hz   RES 0%   4 POLE" },
        { -1.0f, 1.0f, 440.5f, 0.0f, 1.0f, "   441 Hz   RES 0%   4 POLE" },
    };

    for (const auto& c : cases)
        EXPECT_EQ (ui::meltLine (c.voices, c.unison, c.cutoff, c.resonance, c.poles), c.line) << c.line;
}

//==============================================================================
class EditorKeep : public EditorFixture
{
protected:
    // JUCE gives one description for each transaction, so this counts steps as the user would undo
    // them, not the single changes inside.
    int undoSteps() const { return processor->undoManager.getUndoDescriptions().size(); }

    /** The plain value `row` has when the blend gives it `normalised`. */
    float plainAt (int r, float normalised) const
    {
        // The blend is taken between normalised values, so an expected value is mixed there and
        // turned into plain units last. Mixing plain values would give another result where the
        // range is not linear.
        return processor->params[(size_t) r]->convertFrom0to1 (normalised);
    }

    float norm (int r) const { return processor->params[(size_t) r]->getValue(); }

    /** Shore B: the knobs with CUTOFF and POLES moved. */
    void storeShoreB (float cutoff, float poles)
    {
        // Works on a copy of the slots and puts them all back through the processor. B starts from
        // the knobs as they stand now, so knob settings have to be made before this call.
        VuroTorvellaProcessor::ShoreSlots slots = processor->shores;
        VuroTorvellaProcessor::Shore b { "B", processor->currentValues() };
        b.values[(size_t) row::cutoff] = cutoff;
        b.values[(size_t) row::poles] = poles;
        slots[1] = b;
        processor->putShores (slots);
    }

    void settle()
    {
        // The flush comes before the clearing: parameter changes still waiting could otherwise
        // reach the history afterwards and be counted as steps.
        vuro::compat::flushParameterState (processor->apvts);
        processor->undoManager.clearUndoHistory();
    }
};

TEST_F (EditorKeep, WithTheFerryOffThereIsNothingToKeep)
{
    auto editor = openEditor();
    setPlain (row::balundaOn, 0.0f);
    settle();
    const auto before = processor->currentValues();

    // Calling an empty std::function throws, so the callback is checked first.
    ASSERT_TRUE (editor->keepButton.onClick);
    editor->keepButton.onClick();

    EXPECT_EQ (editor->statusText, "BALUNDA IS OFF  |  NOTHING TO KEEP");
    EXPECT_EQ (processor->currentValues(), before);
    EXPECT_EQ (undoSteps(), 0);
}

TEST_F (EditorKeep, TheBlendBecomesTheKnobsAsOneStep)
{
    const struct
    {
        const char* what;
        float knob;        // the ferry knob
        bool fresh;        // the audio thread heard the ferry lately, at `heard`
        float heard;
        float cutoffShare; // of shore B in CUTOFF
        bool polesAtB;
    } cases[] = {
        { "no audio: the knob, a quarter over", 0.25f, false, 0.0f, 0.25f, false },
        { "no audio: the knob, three quarters over", 0.75f, false, 0.0f, 0.75f, true },
        { "heard lately: where the audio had it", 0.0f, true, 1.0f, 1.0f, true },
    };

    for (const auto& c : cases)
    {
        auto editor = openEditor();
        setPlain (row::cutoff, 1000.0f);
        setPlain (row::poles, 0.0f);
        setPlain (row::balundaOn, 1.0f);
        setPlain (row::balundaPad, 0.0f);
        setPlain (row::balundaRoute, 0.0f);
        setPlain (row::balundaPos, c.knob);
        setPlain (row::balundaTide, 1.0f);
        storeShoreB (5000.0f, 1.0f);
        // In the fresh case this is 1 while the knob is at 0, so the result shows which of the two
        // was taken.
        processor->ferry.shownPos = c.heard;
        // A stamp 5000 ms old no longer counts as heard, which sends keep() to the knob.
        processor->shownAtMs = c.fresh ? juce::Time::getMillisecondCounter() : juce::Time::getMillisecondCounter() - 5000;
        // The pre-roll values and their flag are set here because keep() has to clear both.
        processor->preRollValues = processor->currentValues();
        processor->showingPreRoll = true;
        settle();
        const auto before = processor->currentValues();
        const float knobCutoff = norm (row::cutoff);
        const float shoreCutoff = processor->params[(size_t) row::cutoff]->convertTo0to1 (5000.0f);

        editor->keep();

        // With share 0.25 the expected cutoff lies a quarter of the way from the knob to B on the
        // normalised scale. The switched poles stay at 0 there and go to 1 in the other two cases.
        EXPECT_NEAR (plain (row::cutoff), plainAt (row::cutoff, knobCutoff + (shoreCutoff - knobCutoff) * c.cutoffShare), 0.5f) << c.what;
        EXPECT_EQ (plain (row::poles), c.polesAtB ? 1.0f : 0.0f) << c.what;
        // The ferry is turned off as the blend is taken; left on, it would mix the kept values
        // with B again.
        for (const int r : { row::balundaOn, row::balundaPos, row::balundaTide, row::balundaPadX, row::balundaPadY })
            EXPECT_EQ (plain (r), 0.0f) << c.what << ", row " << r;
        EXPECT_FALSE (processor->preRollValues.has_value()) << c.what;
        EXPECT_FALSE (processor->showingPreRoll) << c.what;
        EXPECT_EQ (editor->statusText, "BALUNDA  |  KEPT  |  THE KNOBS ARE THE BLEND NOW (UNDO TAKES IT BACK)") << c.what;
        // Cutoff, poles and the ferry's rows all change, yet one undo has to take them back
        // together.
        ASSERT_EQ (undoSteps(), 1) << c.what;
        EXPECT_EQ (vuro::torvella::HistoryNames::labelOf (processor->undoManager.getUndoDescription()), "BALUNDA  KEEP") << c.what;

        processor->undoManager.undo();
        const auto after = processor->currentValues();
        // Values pass through the 0 to 1 scale and back, so the check allows 0.001 of the value,
        // or 0.001 itself below 1: a cutoff of 1000 may be off by 1.
        for (size_t i = 0; i < after.size(); ++i)
            EXPECT_NEAR (after[i], before[i], 1.0e-3f * std::max (1.0f, std::abs (before[i]))) << c.what << ", row " << i;
    }
}

TEST_F (EditorKeep, ThePadKeepsTheCornersBlend)
{
    auto editor = openEditor();
    setPlain (row::cutoff, 1000.0f);
    setPlain (row::poles, 0.0f);
    setPlain (row::balundaOn, 1.0f);
    setPlain (row::balundaPad, 1.0f);
    setPlain (row::balundaPadX, 0.5f);
    setPlain (row::balundaPadY, 0.5f);
    storeShoreB (5000.0f, 1.0f);
    // Old on purpose: the pad's own knobs at 0.5, 0.5 set the blend, not a position heard earlier.
    processor->shownAtMs = juce::Time::getMillisecondCounter() - 5000;
    settle();
    const float knobCutoff = norm (row::cutoff);
    const float shoreCutoff = processor->params[(size_t) row::cutoff]->convertTo0to1 (5000.0f);

    editor->keep();

    // A quarter from B; C and D are empty and sound like the knobs; POLES ties go to A.
    EXPECT_NEAR (plain (row::cutoff), plainAt (row::cutoff, 0.75f * knobCutoff + 0.25f * shoreCutoff), 0.5f);
    EXPECT_EQ (plain (row::poles), 0.0f);
}

TEST_F (EditorKeep, TheReadoutFollowsWhatIsHeardWhileItIsRecent)
{
    auto editor = openEditor();
    const struct
    {
        int r;
        float knob, heard;
    } rows[] = { { row::voiceMode, 4.0f, 0.0f }, { row::unison, 2.0f, 1.0f }, { row::cutoff, 1400.0f, 500.0f },
                 { row::resonance, 0.2f, 0.5f }, { row::poles, 1.0f, 0.0f } };
    // Each row gets a knob value and a heard value that read differently, so the line shows which
    // source it came from.
    for (const auto& x : rows)
    {
        setPlain (x.r, x.knob);
        processor->shownValues[(size_t) x.r] = x.heard;
    }

    // One second is already too old, so the knobs are read.
    processor->shownAtMs = juce::Time::getMillisecondCounter() - 1000;
    EXPECT_EQ (editor->meltReadout(), "POLY 8 x2   1.4 kHz   RES 20%   4 POLE");
    // The view's callback has to give the same line as the editor's own method.
    ASSERT_TRUE (editor->torvellaView.meltText);
    EXPECT_EQ (editor->torvellaView.meltText(), "POLY 8 x2   1.4 kHz   RES 20%   4 POLE");

    // A stamp of now switches all five values over at once; unison 1 then leaves no x after MONO.
    processor->shownAtMs = juce::Time::getMillisecondCounter();
    EXPECT_EQ (editor->meltReadout(), "MONO   500 Hz   RES 50%   2 POLE");

    // Each value that moves, alone, moves the line, and moving back brings it back.
    const struct
    {
        int r;
        float heard;
        const char* line;
    } moves[] = { { row::cutoff, 2500.0f, "MONO   2.5 kHz   RES 50%   2 POLE" },
                  { row::resonance, 0.75f, "MONO   500 Hz   RES 75%   2 POLE" },
                  { row::voiceMode, 1.0f, "LEGATO   500 Hz   RES 50%   2 POLE" },
                  { row::unison, 3.0f, "MONO x3   500 Hz   RES 50%   2 POLE" },
                  { row::poles, 1.0f, "MONO   500 Hz   RES 50%   4 POLE" } };
    for (const auto& m : moves)
    {
        const float before = processor->shownValues[(size_t) m.r];
        processor->shownValues[(size_t) m.r] = m.heard;
        EXPECT_EQ (editor->meltReadout(), m.line);
        processor->shownValues[(size_t) m.r] = before;
        EXPECT_EQ (editor->meltReadout(), "MONO   500 Hz   RES 50%   2 POLE") << m.line;
    }
}
} // namespace
