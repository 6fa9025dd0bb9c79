/*
 * Checks the strip of 21 keys under the lanes: four lane keys, a page key and sixteen step keys.
 * The first tests call the functions of `steps` on plain values, with no component: where a key
 * lies, which parameter row a step has, what each key shows, what the act menu lists. The
 * StepKeysTest cases then send mouse events at fixed places to a StepKeys on a processor, and read
 * back parameters, gestures, undo steps and painted pixels. Lanes, steps and keys count from 0 in
 * calls, while labels and undo names count from 1.
 */
#include "ProcessorRig.h"
#include "params/MainRows.h"
#include "ui/look/StepKeys.h"

#include <gtest/gtest.h>

using vuro::torvella::Skin;
using vuro::torvella::ui::StepKeys;
namespace steps = vuro::torvella::ui::steps;
namespace row = vuro::torvella::row;
using namespace vt::test;

namespace
{
// The places used below hold for this width: step keys start at 264 and lie 53.5 apart, so the
// last ends at 264 + 15 * 53.5 + 49.5 = 1116. With another width the x values in the tables, in
// stepKey and in the lamp test have to be worked out again.
constexpr float designWidth = 1124.0f, designHeight = 54.0f;

// A key owns its left and top edges but not its right and bottom ones, so the cases come in pairs
// on either side of an edge. Lane key 0 runs from 4 up to but not including 44, and from 16 up to
// but not including 52.
TEST (StepKeyGeometry, KeysSitWhereTheStripSaysAndGapsHoldNone)
{
    const struct
    {
        // In the strip's own coordinates; a key of -1 means the point is on none.
        float x, y;
        int key;
    } cases[] = {
        { 4.0f, 16.0f, 0 },         // first lane key, top edge
        { 43.9f, 30.0f, 0 },
        { 44.0f, 30.0f, -1 },       // the gap between lane keys
        { 48.0f, 30.0f, 1 },
        { 135.9f, 30.0f, -1 },
        { 175.9f, 30.0f, 3 },
        { 4.0f, 15.9f, -1 },        // above the keys
        { 4.0f, 51.9f, 0 },
        { 4.0f, 52.0f, -1 },        // h - 2 is outside
        { 186.0f, 30.0f, 4 },       // the page key
        { 241.9f, 30.0f, 4 },
        { 242.0f, 30.0f, -1 },
        { 264.0f, 30.0f, 5 },       // step keys: 53.5 apart, 49.5 wide
        { 313.4f, 30.0f, 5 },
        { 313.5f, 30.0f, -1 },
        { 317.5f, 30.0f, 6 },
        { 1066.5f, 30.0f, 20 },
        { 1115.9f, 30.0f, 20 },
        { 1116.0f, 30.0f, -1 },
        { 2.0f, 30.0f, -1 },
    };
    for (const auto& c : cases)
        EXPECT_EQ (steps::keyAt ({ c.x, c.y }, designWidth, designHeight), c.key) << c.x << ", " << c.y;

    // A strip too narrow for step keys still has its lane and page keys.
    EXPECT_EQ (steps::keyAt ({ 300.0f, 30.0f }, 300.0f, designHeight), -1);
    // The page key takes 186 to 242 here as it does at the design width, so 200 still hits it.
    EXPECT_EQ (steps::keyAt ({ 200.0f, 30.0f }, 300.0f, designHeight), 4);
}

// An act's row is 161 + 32 * lane + step, so lane 3, step 31 gives 161 + 96 + 31 = 288. Lanes are
// held to 0..3 and steps to 0..31 first, which is why lane 9, step 40 gives that same last row and
// not one belonging to another parameter.
TEST (StepKeyGeometry, RowsAreFormedFromClampedLanesAndSteps)
{
    EXPECT_EQ (steps::actRow (0, 0), 161);
    EXPECT_EQ (steps::actRow (1, 16), 161 + 32 + 16);
    EXPECT_EQ (steps::actRow (3, 31), 288);
    EXPECT_EQ (steps::actRow (9, 40), 288);
    EXPECT_EQ (steps::actRow (-1, -5), 161);
    EXPECT_EQ (steps::lengthRow (2), 21);
    EXPECT_EQ (steps::lengthRow (7), 28);
    // Key 5 is the first step key and a page holds 16 steps: key 20 on page 1 is 20 - 5 + 16 = 31.
    EXPECT_EQ (steps::stepOf (5, 0), 0);
    EXPECT_EQ (steps::stepOf (5, 1), 16);
    EXPECT_EQ (steps::stepOf (20, 1), 31);

    // The fraction is dropped, not rounded, and the result is held to 1..32: 16.9 shows 16 steps,
    // and 0 or less still shows one.
    const struct
    {
        float value;
        int length;
    } lengths[] = { { 16.0f, 16 }, { 16.9f, 16 }, { 1.99f, 1 }, { 0.0f, 1 }, { -3.0f, 1 }, { 40.0f, 32 } };
    for (const auto& l : lengths)
        EXPECT_EQ (steps::shownLength (l.value), l.length) << l.value;

    // Act 0 is ON and 1 is REST. The flip does not remember what it replaced: act 4 goes to 1, and
    // a second flip gives 0, not 4.
    for (int act = 0; act < 8; ++act)
        EXPECT_EQ (steps::flippedAct (act), act == 1 ? 0 : 1) << act;
}

// Key 5 + j shows acts[j]. The lamp is lit for every act but REST, and only a REST within the
// length is dim. From the length on a key carries its number alone, neither lit nor dim, whatever
// its act.
TEST (StepKeyFaces, LabelsLampsAndColumnsAtTheDesignSize)
{
    steps::Shown shown;
    shown.lane = 2;
    shown.page = 0;
    shown.length = 12;
    // The 9 and the -1 lie outside the eight acts on purpose: such a step counts as sounding, so
    // it is lit, but gets no name. Entries 12 to 15 lie beyond the length of 12, so their acts
    // must not show.
    shown.acts = { 0, 1, 2, 3, 4, 5, 6, 7, 9, -1, 1, 0, 0, 1, 2, 3 };
    shown.clockRunning = true;
    shown.playingStep = 3;

    const auto keys = steps::faces (shown, designWidth);
    const struct
    {
        int key;
        const char* label;
        float x, width;
        bool lit, dim, playing, beat;
    } cases[] = {
        { 0, "LANE 1", 4.0f, 40.0f, false, false, false, false },
        { 2, "LANE 3", 92.0f, 40.0f, true, false, false, false },
        { 4, "1 - 16", 186.0f, 56.0f, false, false, false, false },
        { 5, "1", 264.0f, 49.5f, true, false, false, true },                 // ON
        { 6, "2", 317.5f, 49.5f, false, true, false, false },                // REST
        { 7, "3  SLIDE", 371.0f, 49.5f, true, false, false, false },
        { 8, "4  x2", 424.5f, 49.5f, true, false, true, false },             // the step the lane is on
        { 11, "7  MAYBE", 585.0f, 49.5f, true, false, false, false },
        { 12, "8  TIE", 638.5f, 49.5f, true, false, false, false },
        { 13, "9", 692.0f, 49.5f, true, false, false, true },                // an act outside 0..7: no name
        { 14, "10", 745.5f, 49.5f, true, false, false, false },
        { 17, "13", 906.0f, 49.5f, false, false, false, true },              // beyond LENGTH 12: bare
        { 18, "14", 959.5f, 49.5f, false, false, false, false },
        { 20, "16", 1066.5f, 49.5f, false, false, false, false },
    };
    for (const auto& c : cases)
    {
        const auto& k = keys[(size_t) c.key];
        EXPECT_EQ (k.label, c.label) << c.key;
        EXPECT_FLOAT_EQ (k.x, c.x) << c.key;
        EXPECT_FLOAT_EQ (k.width, c.width) << c.key;
        EXPECT_EQ (k.lit, c.lit) << c.key;
        EXPECT_EQ (k.dim, c.dim) << c.key;
        EXPECT_EQ (k.playing, c.playing) << c.key;
        // The beat line marks the first step of a group of four, and depends on neither act nor
        // length: key 17 is step index 12, past the end, and still has it.
        EXPECT_EQ (k.beatLine, c.beat) << c.key;
    }

    // The acts stay as they were, since they are indexed by place on the page and not by step:
    // acts[0] now belongs to the key labelled 17.
    shown.page = 1;
    shown.clockRunning = false;
    shown.length = 32;
    const auto second = steps::faces (shown, designWidth);
    EXPECT_EQ (second[4].label, "17 - 32");
    EXPECT_TRUE (second[4].lit);
    EXPECT_EQ (second[5].label, "17");
    EXPECT_FALSE (second[8].playing);   // the clock stands
}

// The first line is the header, so act i stands at lines[i + 1]. Its id is i + 1 as well, because
// a JUCE menu returns 0 when it is dismissed and no act may use that id.
TEST (StepKeyMenu, TheActMenuListsTheEightActsWithTheirHelp)
{
    const auto lines = inspectMenu (steps::actMenu (1, 16, 2));
    ASSERT_EQ (lines.size(), 9u);
    EXPECT_TRUE (lines[0].header);
    EXPECT_EQ (lines[0].text, "LANE 2  STEP 17");

    const char* texts[] = {
        "ON   the step plays (and with TRIG, strikes the envelopes)",
        "REST   the lane holds where it was; with TRIG, no strike",
        "SLIDE   the step glides into the next one",
        "x2   the step strikes twice inside itself",
        "x3   three strikes",
        "x4   four strikes",
        "MAYBE   the step comes by the lane's CHANCE (the same dice every time the bar comes round)",
        "TIE   the step plays its value but strikes nothing: the note goes on",
    };
    for (int i = 0; i < 8; ++i)
    {
        const auto& line = lines[(size_t) i + 1];
        EXPECT_EQ (line.id, i + 1);
        EXPECT_EQ (line.text, texts[i]);
        EXPECT_TRUE (line.enabled);
        EXPECT_EQ (line.ticked, i == 2) << i;
    }

    // An act outside 0..7 is not pulled to the nearest one: no line gets the tick.
    for (const int outside : { -1, 8, 12 })
        for (const auto& line : inspectMenu (steps::actMenu (0, 0, outside)))
            EXPECT_FALSE (line.ticked) << outside;

    EXPECT_EQ (steps::actStepName (1, 16, 4), "VETA 2  STEP 17  x3");
}

// Joins the component to the base fixture's processor. `keys` is built from *processor in its
// initialiser, so the base class must have made the processor by then.
class StepKeysTest : public ProcessorUiTest
{
protected:
    StepKeysTest()
    {
        keys.setSize ((int) designWidth, (int) designHeight);
        // Records each lane the strip reports, in order, so a test can check both that the
        // callback came and how often.
        keys.onLane = [this] (int lane) { lanes.push_back (lane); };
    }

    /** The centre of step key j (0..15) on the page shown. */
    static juce::Point<float> stepKey (int j) { return { 264.0f + 53.5f * (float) j + 24.0f, 34.0f }; }

    // Presses and releases at one place; the release is what puts `pressed` back to -1. Tests that
    // need a key held down call mouseDown alone.
    void click (juce::Point<float> at, juce::ModifierKeys mods = leftButton())
    {
        keys.mouseDown (mouseEventAt (keys, at, mods));
        keys.mouseUp (mouseEventAt (keys, at, mods));
    }

    StepKeys<VuroTorvellaProcessor> keys { *processor };
    std::vector<int> lanes;
};

TEST_F (StepKeysTest, AClickFlipsRestToOnAndEverythingElseToRest)
{
    keys.lane = 1;
    const int r = row::stepAct (1, 3);
    const struct
    {
        int act, after;
    } cases[] = { { 1, 0 }, { 0, 1 }, { 2, 1 }, { 3, 1 }, { 4, 1 }, { 5, 1 }, { 6, 1 }, { 7, 1 } };

    for (const auto& c : cases)
    {
        setPlain (r, (float) c.act);
        // Cleared after the act is set, so the counts below are those of the click alone: one
        // gesture begun and one ended.
        gestures.begun.clear();
        gestures.ended.clear();
        click (stepKey (3));
        EXPECT_EQ (plain (r), (float) c.after) << c.act;
        EXPECT_EQ (gestures.begun[r], 1) << c.act;
        EXPECT_EQ (gestures.ended[r], 1) << c.act;
        EXPECT_EQ (keys.pressed, -1);   // released
    }

    // Only that step: its neighbours and the other lanes keep their acts.
    EXPECT_EQ (plain (row::stepAct (1, 2)), 0.0f);
    EXPECT_EQ (plain (row::stepAct (0, 3)), 0.0f);
}

TEST_F (StepKeysTest, TheSecondPageAddressesSteps17To32)
{
    keys.lane = 2;
    click ({ 200.0f, 30.0f });   // the page key
    EXPECT_EQ (keys.page, 1);

    // Step 16 starts at REST, so the click must bring it to 0. Were the page left out of the sum,
    // the click would land on step 0 and turn its 0 into 1, which the second check would catch.
    setPlain (row::stepAct (2, 16), 1.0f);
    click (stepKey (0));
    EXPECT_EQ (plain (row::stepAct (2, 16)), 0.0f);
    EXPECT_EQ (plain (row::stepAct (2, 0)), 0.0f);

    click ({ 200.0f, 30.0f }, rightButton());   // a right click on the page key is a click
    EXPECT_EQ (keys.page, 0);
}

// The lane changes and the callback comes for a left, right or ctrl click alike. The x values fall
// in the keys starting at 92, 4, 48 and 136.
TEST_F (StepKeysTest, LaneKeysShowTheirLaneAndTellTheEditor)
{
    click ({ 110.0f, 30.0f });
    EXPECT_EQ (keys.lane, 2);
    click ({ 20.0f, 30.0f }, rightButton());
    EXPECT_EQ (keys.lane, 0);
    click ({ 60.0f, 30.0f }, ctrlLeft());
    EXPECT_EQ (keys.lane, 1);
    EXPECT_EQ (lanes, (std::vector<int> { 2, 0, 1 }));

    keys.onLane = nullptr;   // without a callback the key still shows its lane
    click ({ 150.0f, 30.0f });
    EXPECT_EQ (keys.lane, 3);
}

TEST_F (StepKeysTest, PressesOutsideTheKeysChangeNothing)
{
    // Pressed and not released, so `pressed` stays at 2 and the lane is already shown: lane keys
    // act on the press.
    keys.mouseDown (mouseEventAt (keys, { 110.0f, 30.0f }));
    ASSERT_EQ (keys.pressed, 2);

    // In turn the gap after lane key 0, a point above lane key 2, and the gap between the first
    // two step keys, 313.5 to 317.5.
    for (const auto at : { juce::Point<float> (46.0f, 30.0f), juce::Point<float> (110.0f, 10.0f), juce::Point<float> (316.0f, 30.0f) })
    {
        keys.mouseDown (mouseEventAt (keys, at));
        EXPECT_EQ (keys.pressed, 2) << at.toString();   // kept from the last key pressed
    }
    EXPECT_EQ (keys.lane, 2);
    EXPECT_EQ (lanes.size(), 1u);
    EXPECT_TRUE (gestures.begun.empty());
}

TEST_F (StepKeysTest, HoverFollowsTheMouseAndLeavesWithIt)
{
    keys.mouseMove (mouseEventAt (keys, stepKey (4), {}));
    // Step key 4 is key 5 + 4 = 9 of the strip.
    EXPECT_EQ (keys.hover, 9);
    keys.mouseMove (mouseEventAt (keys, { 46.0f, 30.0f }, {}));
    EXPECT_EQ (keys.hover, -1);
    keys.mouseMove (mouseEventAt (keys, { 20.0f, 30.0f }, {}));
    EXPECT_EQ (keys.hover, 0);
    keys.mouseExit (mouseEventAt (keys, { 20.0f, 60.0f }, {}));
    EXPECT_EQ (keys.hover, -1);
}

TEST_F (StepKeysTest, AnActChosenFromTheMenuIsAStepOfItsOwnWithoutATimeMark)
{
    const int r = row::stepAct (1, 16);
    // The last argument is the menu's id, one more than the act: 5 sets act 4, x3.
    keys.chooseAct (1, 16, 5);
    EXPECT_EQ (plain (r), 4.0f);
    EXPECT_EQ (gestures.begun[r], 1);
    EXPECT_EQ (gestures.ended[r], 1);

    auto stepsNow = undoSteps();
    ASSERT_EQ (stepsNow.size(), 1);
    EXPECT_EQ (stepsNow[0], "VETA 2  STEP 17  x3");

    keys.chooseAct (1, 16, 8);
    EXPECT_EQ (plain (r), 7.0f);
    // The newest undo step comes first in the list.
    EXPECT_EQ (undoSteps()[0], "VETA 2  STEP 17  TIE");

    // A dismissed menu and ids outside 1..8 leave the value alone and add no undo step, so the two
    // undos below go from 7 to 4 to 0.
    for (const int dismissed : { 0, -1, 9 })
        keys.chooseAct (1, 16, dismissed);
    EXPECT_EQ (plain (r), 7.0f);
    EXPECT_EQ (undoSteps().size(), 2);

    processor->undoManager.undo();
    EXPECT_EQ (plain (r), 4.0f);
    processor->undoManager.undo();
    EXPECT_EQ (plain (r), 0.0f);
}

TEST_F (StepKeysTest, TheKeysShowTheHeardValuesOnlyWhileTheyAreFresh)
{
    keys.lane = 3;
    setPlain (row::laneLength (3), 8.0f);
    setPlain (row::stepAct (3, 2), 0.0f);
    // The heard values differ from the parameters on purpose, 24 against 8 and REST against ON, so
    // each check tells which source was read.
    processor->shownValues[(size_t) row::laneLength (3)] = 24.0f;
    processor->shownValues[(size_t) row::stepAct (3, 2)] = 1.0f;
    keys.view.clockRunning = true;
    keys.view.step[3] = 5;

    // With values this old the strip falls back on the parameters. The clock and the playing step
    // come from `view` and do not depend on this age.
    processor->shownAtMs = juce::Time::getMillisecondCounter() - 1000;   // no audio for a second
    auto shown = keys.shown();
    EXPECT_EQ (shown.lane, 3);
    EXPECT_EQ (shown.length, 8);
    EXPECT_EQ (shown.acts[2], 0);
    EXPECT_TRUE (shown.clockRunning);
    EXPECT_EQ (shown.playingStep, 5);

    processor->shownAtMs = juce::Time::getMillisecondCounter();
    shown = keys.shown();
    EXPECT_EQ (shown.length, 24);
    EXPECT_EQ (shown.acts[2], 1);

    // A click reads the parameter's own value, whatever the audio says.
    click (stepKey (2));
    // The parameter was 0, so the flip gives 1. Had the click started from the heard 1, it would
    // have given 0.
    EXPECT_EQ (plain (row::stepAct (3, 2)), 1.0f);
}

// Step 0 is on, 1 rests, 2 is playing, and 6 is on but past the length of 4. All are read at the
// middle of their key, 24.75 from its left edge, at the height of the lamp.
TEST_F (StepKeysTest, LampsLightForPlayingStepsAndStayDarkBeyondTheLength)
{
    setPlain (row::laneLength (0), 4.0f);
    setPlain (row::stepAct (0, 1), 1.0f);   // REST
    setPlain (row::stepAct (0, 6), 0.0f);   // ON, but beyond LENGTH 4
    keys.view.clockRunning = true;
    keys.view.step[0] = 2;

    for (const auto skin : { Skin::vuro, Skin::noche, Skin::acero, Skin::rojo })
    {
        useSkin (skin);
        // Taken after the skin is set, so the expected colours are those of the skin being
        // painted.
        const auto& p = palette();
        const auto image = paintOnto (keys, p.panel);
        const auto lamp = [&image] (int j) { return pixel (image, (int) (264.0f + 53.5f * (float) j + 24.75f), 26); };

        EXPECT_TRUE (colourNear (lamp (0), p.accent)) << vuro::torvella::skinName (skin);
        EXPECT_TRUE (colourNear (lamp (2), p.accent.brighter (0.5f))) << vuro::torvella::skinName (skin);
        EXPECT_LT (lightness (lamp (1)), lightness (lamp (0))) << vuro::torvella::skinName (skin);
        EXPECT_LT (lightness (lamp (6)), lightness (lamp (0))) << vuro::torvella::skinName (skin);
        EXPECT_TRUE (colourNear (lamp (6), lamp (1), 4)) << vuro::torvella::skinName (skin);   // both dark

        // The shown lane's key is lit, the others are not.
        EXPECT_TRUE (colourNear (pixel (image, 4 + 1 + 39 / 2, 26), p.accent)) << vuro::torvella::skinName (skin);
        EXPECT_LT (lightness (pixel (image, 48 + 1 + 39 / 2, 26)), lightness (p.accent)) << vuro::torvella::skinName (skin);
    }
}
} // namespace
