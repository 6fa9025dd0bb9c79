/*
 * Checks how the pad's settings live in the "PAD" child of the state and how the engine reads them
 * back. Tests write through set(), applyTemplate(), a replaced state or the tree itself, then
 * compare the getters, so defaults, odd stored values and undo are all seen through the same
 * child. A state whose pad names no target gets the default template at the next tick, while a
 * read alone fills in no values. The last test builds its own engine and checks the text made for
 * a parameter value.
 */
#include "PadFixture.h"

#include "pad/FactoryTemplates.h"

namespace
{
namespace rows = vuro::torvella::row;

using vt::test::pad::PadFixture;

// For each slot 0 to 3: its axis target, its corner target and whether the corner pulls down.
const char* const kSlotKeys[] = { "t0", "c0", "d0", "t1", "c1", "d1", "t2", "c2", "d2", "t3", "c3", "d3" };

TEST_F (PadFixture, AFreshPadIsTheMeltWithEveryDefault)
{
    // No tick has run yet, so the engine's construction alone must have filled in the settings.
    EXPECT_TRUE (padTree().isValid());
    EXPECT_TRUE (engine->isOn());
    EXPECT_FALSE (engine->isHold());
    EXPECT_FALSE (engine->isDriveOn());
    EXPECT_FALSE (engine->isCorners());
    EXPECT_EQ (engine->driveRate(), 2);
    EXPECT_EQ (engine->driveShape(), 0);
    EXPECT_FLOAT_EQ (engine->driveSize(), 0.7f);
    EXPECT_EQ (engine->templateName(), "THE MELT");

    const int targets[] = { rows::cutoff, rows::resonance, rows::filterDrive, rows::envAmount };
    for (int i = 0; i < 4; ++i)
    {
        EXPECT_EQ (engine->axisTarget (i), indexOfRow (targets[i]));
        // Without this, a row missing from the candidates would give -1 on both sides of the
        // comparison above and pass unnoticed.
        EXPECT_GE (engine->axisTarget (i), 0);
        EXPECT_EQ (engine->cornerTarget (i), -1);
        // With corners off, target() follows the axis slots; the template test below shows it
        // following the corner slots instead.
        EXPECT_EQ (engine->target (i), engine->axisTarget (i));
    }
    // Set up without an undo step.
    EXPECT_EQ (processor->undo.getNumActionsInCurrentTransaction(), 0);
    EXPECT_FALSE (processor->undo.canUndo());
}

TEST_F (PadFixture, ReadingASettingOfAStateWithoutPadAddsAnEmptyChild)
{
    juce::ValueTree bare ("VURO_TORVELLA");
    processor->apvts.replaceState (bare);
    // The fixture's lookup does not create the child, so the one found after isOn() comes from the
    // engine's read.
    EXPECT_FALSE (padTree().isValid());

    EXPECT_TRUE (engine->isOn());
    ASSERT_TRUE (padTree().isValid());
    // The getter answered true from its default without storing it.
    EXPECT_EQ (padTree().getNumProperties(), 0);
    int pads = 0;
    for (const auto& child : processor->apvts.state)
        pads += child.hasType ("PAD") ? 1 : 0;
    // The read must not leave a second child of the same type, since a lookup by name finds only
    // the first.
    EXPECT_EQ (pads, 1);
}

TEST_F (PadFixture, AStateWithoutPadGetsTheMeltAtTheNextTickWithoutAnUndoStep)
{
    openStep ("CUTOFF");
    row (rows::filterDrive).setValueNotifyingHost (0.9f);   // some history that the load clears
    juce::ValueTree loaded ("VURO_TORVELLA");
    // This pad has settings but neither "t" nor "c" keys, which is what makes the tick fill in the
    // template and replace the name "OLD".
    loaded.appendChild (juce::ValueTree ("PAD").setProperty ("hold", true, nullptr).setProperty ("template", "OLD", nullptr), nullptr);
    processor->apvts.replaceState (loaded);
    // Replacing the state clears the undo history, so the same check after the tick shows that
    // filling in the template recorded nothing.
    EXPECT_FALSE (processor->undo.canUndo());

    tick();
    EXPECT_EQ (engine->templateName(), "THE MELT");
    EXPECT_FALSE (engine->isCorners());
    EXPECT_TRUE (engine->isOn());
    EXPECT_TRUE (engine->isHold());   // its other settings stay
    EXPECT_EQ (engine->axisTarget (0), indexOfRow (rows::cutoff));
    EXPECT_EQ (engine->axisTarget (3), indexOfRow (rows::envAmount));
    EXPECT_FALSE (processor->undo.canUndo());
}

TEST_F (PadFixture, APadWithOnlyCornerTargetsKeepsThem)
{
    juce::ValueTree loaded ("VURO_TORVELLA");
    juce::ValueTree pad ("PAD");
    const char* ids[] = { "fbAmount", "heat", "escoria", "bits" };
    // Corner keys alone count as targets, so the tick must not put the default template over them.
    for (int i = 0; i < 4; ++i)
        pad.setProperty ("c" + juce::String (i), ids[i], nullptr);
    loaded.appendChild (pad, nullptr);
    processor->apvts.replaceState (loaded);

    tick();
    EXPECT_FALSE (padTree().hasProperty ("t0"));
    EXPECT_EQ (padTree().getProperty ("c0").toString(), "fbAmount");
    // No template name was stored, and none is invented for a pad that keeps its own targets.
    EXPECT_EQ (engine->templateName(), "");
    EXPECT_EQ (engine->cornerTarget (1), indexOfRow (rows::heat));
}

TEST_F (PadFixture, ApplyingATemplateIsOneUndoableStep)
{
    const auto cave = vuro::pad::padTemplates()[9];
    ASSERT_EQ (cave.name, "INTO THE CAVE");

    // A copy of the values, since the tree itself changes under the template. Keys absent before
    // stay absent here and compare as void after the undo.
    juce::NamedValueSet before;
    for (int i = 0; i < padTree().getNumProperties(); ++i)
        before.set (padTree().getPropertyName (i), padTree().getProperty (padTree().getPropertyName (i)));

    // The caller opens the step; applyTemplate() only adds its changes to it, so one undo takes
    // back all of them.
    openStep ("PAD  INTO THE CAVE");
    const int changesBefore = engine->changeCount;
    engine->applyTemplate (cave, true);
    EXPECT_GT (engine->changeCount, changesBefore);
    EXPECT_GT (processor->undo.getNumActionsInCurrentTransaction(), 0);   // unchanged values record nothing

    EXPECT_TRUE (engine->isCorners());
    // The template clears the axis slots as well, leaving no targets behind from the previous
    // mode.
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ (padTree().getProperty ("t" + juce::String (i)).toString(), "");
    EXPECT_EQ (padTree().getProperty ("c0").toString(), "cutoff");
    EXPECT_TRUE (engine->cornerDown (0));
    EXPECT_FALSE (engine->cornerDown (1));
    EXPECT_EQ (engine->templateName(), "INTO THE CAVE");
    EXPECT_EQ (engine->target (0), indexOfRow (rows::cutoff));
    EXPECT_EQ (engine->target (2), indexOfRow (rows::spaceLevel));

    ASSERT_TRUE (processor->undo.undo());
    for (const auto* key : kSlotKeys)
        EXPECT_EQ (padTree().getProperty (key), before[key]) << key;
    EXPECT_EQ (padTree().getProperty ("corners"), before["corners"]);
    EXPECT_EQ (engine->templateName(), "THE MELT");
    // The undone step keeps its label, ready for redo.
    EXPECT_EQ (vuro::torvella::HistoryNames::labelOf (processor->undo.getRedoDescription()), "PAD  INTO THE CAVE");
}

TEST_F (PadFixture, SetJoinsTheOpenStepAndCountsAChange)
{
    openStep ("PAD  HOLD");
    const int changes = engine->changeCount;
    engine->set ("hold", true);
    EXPECT_TRUE (engine->isHold());
    EXPECT_GE (engine->changeCount, changes + 1);
    // Exactly one action: the change counter is not part of the undo history.
    EXPECT_EQ (processor->undo.getNumActionsInCurrentTransaction(), 1);
    processor->undo.undo();
    EXPECT_FALSE (engine->isHold());
}

TEST_F (PadFixture, TargetsThatNameNoCandidateMoveNothing)
{
    engine->set ("t2", "noSuchControl");
    EXPECT_EQ (engine->axisTarget (2), -1);
    // The same slot is rewritten each time, so every result must come from the name now stored and
    // not from an earlier match.
    engine->set ("t2", "fbOn");      // an on/off switch: a parameter, but never a candidate
    EXPECT_EQ (engine->axisTarget (2), -1);
    engine->set ("t2", "CUTOFF");    // ids compare exactly
    EXPECT_EQ (engine->axisTarget (2), -1);
    engine->set ("t2", "unison");    // an integer row is a candidate
    EXPECT_EQ (engine->axisTarget (2), indexOfRow (rows::unison));

    // Back to an unknown name before moving the axis. The row checked is this axis's target in the
    // default template, which must no longer follow it.
    engine->set ("t2", "noSuchControl");
    const float before = row (rows::filterDrive).getValue();
    moveAxis (2, 0.9f);
    tick();
    EXPECT_EQ (row (rows::filterDrive).getValue(), before);
}

TEST_F (PadFixture, DriveSizeIsAlwaysAUsableWidth)
{
    // Values that are not finite fall back to 0.7 and finite ones are held within 0.1 to 1: 7.0
    // gives 1.0, while 0.01 and -2.0 both give 0.1. Numeric text is accepted, so "0.5" gives 0.5.
    const struct
    {
        juce::var stored;
        float size;
    } cases[] = {
        { juce::var ("nan"), 0.7f }, { juce::var ("inf"), 0.7f },  { juce::var ("-inf"), 0.7f },
        { juce::var (std::numeric_limits<double>::quiet_NaN()), 0.7f },
        { juce::var (std::numeric_limits<double>::infinity()), 0.7f },
        { juce::var (0.35), 0.35f },   { juce::var ("0.5"), 0.5f },   { juce::var (0.01), 0.1f },
        { juce::var (7.0), 1.0f },     { juce::var (-2.0), 0.1f },
    };
    for (const auto& c : cases)
    {
        // Written straight to the tree, so the getter has to cope with whatever a stored state may
        // contain.
        padTree().setProperty ("size", c.stored, nullptr);
        EXPECT_FLOAT_EQ (engine->driveSize(), c.size) << c.stored.toString();
    }
}

TEST_F (PadFixture, RateAndShapeAreReturnedAsStored)
{
    padTree().setProperty ("rate", 9, nullptr);
    padTree().setProperty ("shape", "-4", nullptr);
    // No clamping here, unlike the drive size: callers must handle rates and shapes outside the
    // range they know.
    EXPECT_EQ (engine->driveRate(), 9);
    EXPECT_EQ (engine->driveShape(), -4);
    padTree().setProperty ("rate", std::numeric_limits<double>::quiet_NaN(), nullptr);
    // A NaN falls back to the default rate.
    EXPECT_EQ (engine->driveRate(), 2);
}

TEST (PadValueText, AddsTheUnitOnlyWhenTheTextLacksIt)
{
    // No rows are needed: the processor only supplies the state and the four axes, while the
    // candidates are the local parameters below.
    vt::test::pad::MiniProcessor processor ({});
    auto kHz = [] (float v, int) { return juce::String (v / 1000.0f, 2) + " kHz"; };
    juce::AudioParameterFloat cutoff ({ "cutoff", 1 }, "CUTOFF", { 20.0f, 16000.0f }, 1400.0f,
                                      juce::AudioParameterFloatAttributes().withLabel ("Hz").withStringFromValueFunction (kHz));
    juce::AudioParameterFloat upper ({ "upper", 1 }, "UPPER", { 0.0f, 10.0f }, 1.0f,
                                     juce::AudioParameterFloatAttributes().withLabel ("ms").withStringFromValueFunction (
                                         [] (float v, int) { return juce::String (v, 1) + " MS "; }));
    juce::AudioParameterFloat glide ({ "glide", 1 }, "GLIDE", { 0.0f, 2000.0f }, 250.0f,
                                     juce::AudioParameterFloatAttributes().withLabel (" ms ").withStringFromValueFunction (
                                         [] (float v, int) { return " " + juce::String (juce::roundToInt (v)) + " "; }));
    juce::AudioParameterFloat bare ({ "bare", 1 }, "BARE", { 0.0f, 1.0f }, 0.5f,
                                    juce::AudioParameterFloatAttributes().withStringFromValueFunction (
                                        [] (float v, int) { return juce::String (juce::roundToInt (v * 100.0f)) + "%"; }));

    vuro::pad::Engine::Setup setup;
    setup.params = { &cutoff, &upper, &glide, &bare };
    // Declared after the parameters it points to, so it is destroyed before them.
    vuro::pad::Engine engine (processor.apvts, std::move (setup));
    engine.stopTimer();

    // "kHz" already contains the label "Hz", so nothing is added.
    EXPECT_EQ (engine.valueText (0, cutoff.convertTo0to1 (1400.0f)), "1.40 kHz");
    // The label is found regardless of case, and the spaces around the text are trimmed.
    EXPECT_EQ (engine.valueText (1, upper.convertTo0to1 (2.5f)), "2.5 MS");
    // Here the unit is missing: " 250 " and " ms " are both trimmed, then joined with one space.
    EXPECT_EQ (engine.valueText (2, glide.convertTo0to1 (250.0f)), "250 ms");
    EXPECT_EQ (engine.valueText (3, 0.36f), "36%");
    // Indices just outside the four candidates, -1 and 4, give empty text.
    EXPECT_EQ (engine.valueText (-1, 0.5f), "");
    EXPECT_EQ (engine.valueText (4, 0.5f), "");
}
} // namespace
