/*
 * Checks the ferry strip from its plain arithmetic up to its place in the editor. Table tests
 * first pin the free geometry functions, and their figures, such as 3/7 at x = 140, return as
 * expected values when mouse events are fed to a real strip. Those events change processor
 * parameters, which the tests read back together with the counted gestures, the undo steps and the
 * status texts. The menu tests build the shore menu, then pass item ids straight to the strip,
 * with the file list from the build tying ids to files. History is cleared after each setup and
 * before the action under test, or the step counts would include the setup.
 */
#include "EditorFixture.h"
#include "ProcessorRig.h"

#include "params/MainParams.h"
#include "params/MainRows.h"
#include "presets/FactoryBank.h"
#include "presets/UserPresets.h"
#include "processor/HistoryNames.h"
#include "ui/views/BalundaStrip.h"
#include "ui/views/FerryGeometry.h"

#include <gtest/gtest.h>

#include <cmath>

// The ferry strip: where things stand, what a press starts, the drags and their steps, the
// shore menu's two halves, and both faces painted.
namespace
{
using namespace vt::test;
namespace row = vuro::torvella::row;
namespace ferry = vuro::torvella::ui::ferry;
using Press = ferry::Press;
using Strip = vuro::torvella::ui::BalundaStrip;

// Eight shores share the width, 320 / 8 = 40, so the centre of cell i lies at 20 + 40 * i. The
// pixel figures in the tables below rest on this; another width means working them all out again.
constexpr float kWidth = 320.0f;   // cells 40 px apart

// The line runs from the centre of A to the centre of the route's last shore, and a position is
// the fraction of that span, held in 0..1. For x = 140 on route 6 the span is 300 - 20 = 280 and
// the position (140 - 20) / 280 = 3/7.
TEST (FerryGeometry, PositionsAlongTheLineAndBack)
{
    const struct
    {
        // A route value is cut to a whole number, and its last shore is one higher: 2.9 gives
        // route 2 and end 3. Values below the range and NAN must fall back to end 1; with end 7
        // the x of 60 would give 1/7 instead of 1.
        float route;   // ROUTE's plain value
        float x;       // a point on the line
        float position;
    } cases[] = {
        { 0.0f, 20.0f, 0.0f },     { 0.0f, 60.0f, 1.0f },  { 0.0f, 300.0f, 1.0f },  // 2 shores: the far right is B
        { 0.0f, 40.0f, 0.5f },     { 6.0f, 140.0f, 3.0f / 7.0f },                     // 8 shores: the centre of D
        { 6.0f, 300.0f, 1.0f },    { 6.0f, 0.0f, 0.0f },   { 2.9f, 80.0f, 0.5f },    // 4 shores (2.9 is route 2)
        { -5.0f, 60.0f, 1.0f },    { 99.0f, 300.0f, 1.0f }, { NAN, 60.0f, 1.0f },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.route) + " at " + juce::String (c.x));
        const int end = ferry::routeEnd (c.route);
        EXPECT_NEAR (ferry::ferryPosition (kWidth, end, c.x), c.position, 1e-6);
        // Only points strictly inside the line can be mapped back. A clamped one has lost its x:
        // on route 0, x = 300 gives position 1, which maps back to 60.
        if (c.position > 0.0f && c.position < 1.0f)
        {
            EXPECT_NEAR (ferry::ferryX (kWidth, end, c.position), c.x, 1e-4);
        }
    }
    EXPECT_EQ (ferry::routeEnd (0.0f), 1);
    EXPECT_EQ (ferry::routeEnd (6.0f), 7);

    // A strip too narrow for any span still divides by at least a pixel.
    EXPECT_TRUE (std::isfinite (ferry::ferryPosition (0.0f, 1, 5.0f)));
}

// The square is one pixel smaller than the face height and stops growing at 131. Its values sit
// half a pixel in, and y runs upwards: the value (0.25, 0.75) lands at 0.5 + 0.25 * 131 = 33.25 on
// both axes.
TEST (FerryGeometry, ThePadMapsBothWaysAndWeighsItsCorners)
{
    const float side = ferry::padSide (132.0f);
    EXPECT_EQ (side, 131.0f);
    EXPECT_EQ (ferry::padSide (52.0f), 51.0f);
    EXPECT_EQ (ferry::padSide (400.0f), 131.0f);

    const struct
    {
        juce::Point<float> value, pixel;
    } cases[] = {
        { { 0.0f, 0.0f }, { 0.5f, 131.5f } },   // W, bottom left
        { { 1.0f, 0.0f }, { 131.5f, 131.5f } }, // X, bottom right
        { { 0.0f, 1.0f }, { 0.5f, 0.5f } },     // Y, top left
        { { 1.0f, 1.0f }, { 131.5f, 0.5f } },   // Z, top right
        { { 0.25f, 0.75f }, { 33.25f, 33.25f } },
    };
    // The first four rows are the corners in index order, where bit 0 of the index is x and bit 1
    // is y, so index 3 is (1, 1). The fifth row is an inner point with no corner of its own, hence
    // the test of i < 4.
    for (int i = 0; i < 5; ++i)
    {
        const auto& c = cases[i];
        EXPECT_EQ (ferry::padPoint (side, c.value), c.pixel) << i;
        EXPECT_EQ (ferry::padValue (side, c.pixel), c.value) << i;
        if (i < 4)
        {
            EXPECT_EQ (ferry::corner (i), c.value) << i;
            EXPECT_FLOAT_EQ (ferry::cornerWeights (c.value)[(size_t) i], 1.0f) << i;
        }
    }
    // Each axis is clamped by itself: 500 lies below the square and gives y = 0, while -9 lies
    // above it and gives y = 1.
    EXPECT_EQ (ferry::padValue (side, { -40.0f, 500.0f }), juce::Point<float> (0.0f, 0.0f));
    EXPECT_EQ (ferry::padValue (side, { 400.0f, -9.0f }), juce::Point<float> (1.0f, 1.0f));

    for (const auto puck : { juce::Point<float> (0.5f, 0.5f), juce::Point<float> (0.1f, 0.7f), juce::Point<float> (0.9f, 0.2f) })
    {
        const auto w = ferry::cornerWeights (puck);
        EXPECT_NEAR (w[0] + w[1] + w[2] + w[3], 1.0f, 1e-6);
        // The weights put the corners' mean where the puck is.
        juce::Point<float> mean;
        for (int i = 0; i < 4; ++i)
            mean += ferry::corner (i) * w[(size_t) i];
        // Just X and Z have x = 1, so their weights must add up to puck.x, and those of Y and Z to
        // puck.y. For the puck (0.1, 0.7) that means w[1] + w[3] = 0.1 and w[2] + w[3] = 0.7.
        EXPECT_NEAR (mean.x, puck.x, 1e-6);
        EXPECT_NEAR (mean.y, puck.y, 1e-6);
    }
    for (float w : ferry::cornerWeights ({ 0.5f, 0.5f }))
        EXPECT_FLOAT_EQ (w, 0.25f);
}

// The rows sit on both sides of each edge, because the areas take their left and top edge and
// leave out the right and bottom one. Cell B, for example, starts at 40 + 2 = 42, which hits,
// while 79 is already past its end. The puck's area runs from 0.5 - 4 = -3.5, included, to 131.5 +
// 4 = 135.5, excluded.
TEST (FerryGeometry, WhatAPressStartsOnEitherFace)
{
    const struct
    {
        bool pad;
        float x, y;
        // An empty {} stands for a press that starts nothing. Slot 0 is always paired with knobs
        // or with a drag in this table, and shore menus begin at slot 1.
        Press press;
    } cases[] = {
        // The ferry face, 320 x 52: cells 40 px apart, 4 px gaps between them.
        { false, 20.0f, 10.0f, { Press::knobs, 0 } },
        { false, 42.0f, 0.0f, { Press::shoreMenu, 1 } },
        { false, 77.9f, 29.9f, { Press::shoreMenu, 1 } },
        { false, 140.0f, 15.0f, { Press::shoreMenu, 3 } },
        { false, 300.0f, 15.0f, { Press::shoreMenu, 7 } },
        { false, 79.0f, 15.0f, {} },            // the gap between B and C
        { false, 1.0f, 15.0f, {} },             // left of A
        { false, 100.0f, 30.0f, {} },           // between the cells and the line
        { false, 100.0f, 31.9f, {} },
        { false, 100.0f, -1.0f, {} },
        { false, 100.0f, 32.0f, { Press::ferryDrag, 0 } },
        { false, 79.0f, 50.0f, { Press::ferryDrag, 0 } },
        { false, -30.0f, 45.0f, { Press::ferryDrag, 0 } },
        // The pad face, 320 x 132: the square 131 px, grabbed up to 4 px outside.
        { true, 60.0f, 60.0f, { Press::puckDrag, 0 } },
        { true, -3.5f, -3.5f, { Press::puckDrag, 0 } },
        { true, 135.4f, 135.4f, { Press::puckDrag, 0 } },
        { true, 135.5f, 60.0f, {} },
        { true, -3.6f, 60.0f, {} },
        { true, 160.0f, 0.0f, { Press::knobs, 0 } },
        { true, 319.0f, 18.9f, { Press::knobs, 0 } },
        { true, 200.0f, 19.5f, {} },            // between rows W and X
        { true, 200.0f, 21.0f, { Press::shoreMenu, 1 } },
        { true, 200.0f, 50.0f, { Press::shoreMenu, 2 } },
        { true, 200.0f, 81.9f, { Press::shoreMenu, 3 } },
        { true, 200.0f, 82.0f, {} },
        { true, 159.9f, 30.0f, {} },
        { true, 320.0f, 30.0f, {} },
    };
    for (const auto& c : cases)
    {
        // The height goes with the face, since the pad's square is derived from it: 132 gives the
        // 131 px side that the limits in the table assume.
        const auto press = ferry::pressAt (c.pad, kWidth, c.pad ? 132.0f : 52.0f, { c.x, c.y });
        EXPECT_TRUE (press == c.press) << (c.pad ? "pad " : "ferry ") << c.x << ", " << c.y << ": got " << press.kind << "/" << press.slot;
    }
}

// An orbit is 96 steps and a closing point, 97 in all, so a quarter is 24 points and the last
// point must meet the first. A change to the number of steps moves each index used below.
TEST (FerryGeometry, TheTideOrbitClosesInsideThePad)
{
    const struct
    {
        int shape;
        juce::Point<float> first, quarter;   // points 0 and 24
    } cases[] = {
        { 0, { 0.8f, 0.5f }, { 0.5f, 0.8f } },      // SINE: a circle of 0.3 about the centre
        { 1, { 0.5f, 0.5f }, { 0.8f, 0.5f } },      // RAMP: a figure eight through the centre
        { 2, { 0.0f, 0.0f }, { 1.0f, 0.0f } },      // STEP: W, then X from the second quarter
        { 3, { 0.0f, 0.0f }, { 1.0f, 0.0f } },      // HOLD: glides into X by the quarter
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.shape);
        const auto points = ferry::tideOrbit (c.shape, { 0.5f, 0.5f });
        ASSERT_EQ (points.size(), 97u);
        EXPECT_NEAR (points.front().x, c.first.x, 1e-5);
        EXPECT_NEAR (points.front().y, c.first.y, 1e-5);
        EXPECT_NEAR (points[24].x, c.quarter.x, 1e-5);
        EXPECT_NEAR (points[24].y, c.quarter.y, 1e-5);
        EXPECT_NEAR (points.back().x, points.front().x, 1e-5);
        EXPECT_NEAR (points.back().y, points.front().y, 1e-5);
    }

    // HOLD rests on a corner for the first half of each quarter.
    const auto hold = ferry::tideOrbit (3, {});
    // Points 6, 30 and 54 are 6 points into the first, second and third quarter (0, 24 and 48 +
    // 6), inside the resting half of 12 points. They also fix the order of the corners: W, X, then
    // Z.
    EXPECT_EQ (hold[6], juce::Point<float> (0.0f, 0.0f));
    EXPECT_EQ (hold[30], juce::Point<float> (1.0f, 0.0f));
    EXPECT_EQ (hold[54], juce::Point<float> (1.0f, 1.0f));

    // A centre near the edge is held inside 0.3..0.7, so the orbit never leaves the square.
    for (int shape = 0; shape < 4; ++shape)
        for (const auto& p : ferry::tideOrbit (shape, { 1.0f, -2.0f }))
        {
            EXPECT_GE (p.x, 0.0f);
            EXPECT_LE (p.x, 1.0f);
            EXPECT_GE (p.y, 0.0f);
            EXPECT_LE (p.y, 1.0f);
        }
    // The centre x of 1.0 is pulled back to 0.7, and the circle's radius of 0.3 takes the first
    // point to exactly the edge, 0.7 + 0.3 = 1.0.
    EXPECT_NEAR (ferry::tideOrbit (0, { 1.0f, -2.0f }).front().x, 1.0f, 1e-6);
}

//==============================================================================
class BalundaStrip : public ProcessorUiTest
{
protected:
    // With no editor around it, the strip gets its size here, and the status hook collects each
    // text in order, so a test can tell one message from two.
    BalundaStrip()
    {
        strip.setSize ((int) kWidth, 52);
        strip.status = [this] (const juce::String& text) { said.add (text); };
    }

    // Switches the parameter and the height together, as the strip's hit areas depend on both. The
    // heights 52 and 132 are those of the geometry tables, so their coordinates hold here too.
    void padFace (bool on)
    {
        setPlain (row::balundaPad, on ? 1.0f : 0.0f);
        strip.setSize ((int) kWidth, on ? 132 : 52);
    }

    void press (float x, float y, juce::ModifierKeys mods = leftButton()) { strip.mouseDown (mouseEventAt (strip, { x, y }, mods)); }
    // The press point given with a drag is a fixed (0, 0), not the place where press() happened.
    // The expected values therefore hold only if the strip works from the current point and not
    // from the distance dragged.
    void drag (float x, float y) { strip.mouseDrag (mouseEventAt (strip, { x, y }, leftButton(), juce::Point<float> (0.0f, 0.0f))); }
    void release (float x, float y) { strip.mouseUp (mouseEventAt (strip, { x, y })); }

    // Index 0 is the newest step. An empty history gives an empty string, so a comparison with a
    // label fails cleanly instead of reading a missing entry.
    juce::String newestStep()
    {
        const auto steps = undoSteps();
        return steps.isEmpty() ? juce::String() : vuro::torvella::HistoryNames::labelOf (steps[0]);
    }

    Strip strip { *processor };
    juce::StringArray said;
};

// One press, three drags and a release must make one gesture and one undo step, however far the
// mouse wanders. The last drag leaves the ferry at (100 - 20) / 280 = 2/7, the value that the undo
// at the end has to bring back.
TEST_F (BalundaStrip, TheFerryFollowsTheMouseInsideOneNamedStep)
{
    setPlain (row::balundaRoute, 6.0f);   // 8 SHORES
    flush();
    // The route change is flushed first and then cleared away, so the single step counted below
    // belongs to the drag alone.
    processor->undoManager.clearUndoHistory();

    press (140.0f, 40.0f);   // under the centre of D
    EXPECT_NEAR (plain (row::balundaPos), 3.0f / 7.0f, 1e-4);
    drag (300.0f, 40.0f);
    EXPECT_FLOAT_EQ (plain (row::balundaPos), 1.0f);
    // At y = 10 a fresh press would be judged against the shore cells. What the press started
    // decides, not where the mouse is now, so this still moves the ferry.
    drag (-50.0f, 10.0f);   // above the line, left of A: still the ferry, pinned at A
    EXPECT_FLOAT_EQ (plain (row::balundaPos), 0.0f);
    drag (100.0f, 40.0f);
    release (100.0f, 40.0f);

    EXPECT_EQ (gestures.begun[row::balundaPos], 1);
    EXPECT_EQ (gestures.ended[row::balundaPos], 1);
    EXPECT_EQ (newestStep(), "BALUNDA  THE FERRY");
    EXPECT_EQ (undoSteps().size(), 1);
    EXPECT_EQ (said, juce::StringArray ("BALUNDA IS OFF  |  TURN IT ON TO HEAR THE CROSSING"));

    // With BALUNDA on the release says nothing; a drag after the release does nothing.
    setPlain (row::balundaOn, 1.0f);
    said.clear();
    press (60.0f, 45.0f);
    release (60.0f, 45.0f);
    drag (300.0f, 45.0f);
    EXPECT_NEAR (plain (row::balundaPos), 1.0f / 7.0f, 1e-4);
    EXPECT_TRUE (said.isEmpty());

    // The second press put the ferry at (60 - 20) / 280 = 1/7. Pending parameter values have to
    // reach the undoable state before undo() is called, and one undo then takes back the second
    // press but not the first drag.
    flush();
    processor->undoManager.undo();
    EXPECT_NEAR (plain (row::balundaPos), 2.0f / 7.0f, 1e-4);
}

// A puck drag writes two parameters, so both need a balanced begin and end, yet the history must
// show one step under one name. The press at (-3, 135) lies outside the square but within the 4 px
// margin, and its value is clamped to W.
TEST_F (BalundaStrip, ThePuckIsGrabbedJustOutsideAndStaysPinnedInside)
{
    padFace (true);
    flush();

    press (-3.0f, 135.0f);   // 4 px outside W
    EXPECT_FLOAT_EQ (plain (row::balundaPadX), 0.0f);
    EXPECT_FLOAT_EQ (plain (row::balundaPadY), 0.0f);
    drag (33.25f, 33.25f);
    EXPECT_NEAR (plain (row::balundaPadX), 0.25f, 1e-4);
    EXPECT_NEAR (plain (row::balundaPadY), 0.75f, 1e-4);
    drag (900.0f, -900.0f);   // far outside: pinned at Z
    EXPECT_FLOAT_EQ (plain (row::balundaPadX), 1.0f);
    EXPECT_FLOAT_EQ (plain (row::balundaPadY), 1.0f);

    // The face may change under a running drag: the drag goes on with its own rows.
    padFace (false);
    drag (0.5f, 131.5f);
    EXPECT_FLOAT_EQ (plain (row::balundaPadX), 0.0f);
    release (0.5f, 131.5f);

    for (int r : { row::balundaPadX, row::balundaPadY })
    {
        EXPECT_EQ (gestures.begun[r], 1) << r;
        EXPECT_EQ (gestures.ended[r], 1) << r;
    }
    EXPECT_EQ (gestures.begun.count (row::balundaPos), 0u);
    EXPECT_EQ (newestStep(), "BALUNDA  THE PUCK");
    // The text speaks of the pad although the ferry face is showing at the release: it follows the
    // kind of drag that was started, as the rows do.
    EXPECT_EQ (said, juce::StringArray ("BALUNDA IS OFF  |  TURN IT ON TO HEAR THE PAD"));
}

// Covers presses that only speak and presses that do nothing at all. The pad point (140, 60) falls
// between the end of the puck's area at 135.5 and the start of the corner rows at 160.
TEST_F (BalundaStrip, PressesThatMoveNothing)
{
    const struct
    {
        bool pad;
        float x, y;
        juce::ModifierKeys mods;
        const char* says;   // nullptr: nothing
    } cases[] = {
        { false, 20.0f, 15.0f, leftButton(), "SHORE A  |  ALWAYS THE KNOBS  |  TURN A KNOB AND SHORE A CHANGES" },
        { true, 200.0f, 10.0f, leftButton(), "CORNER W  |  ALWAYS THE KNOBS  |  TURN A KNOB AND W CHANGES" },
        { false, 79.0f, 15.0f, leftButton(), nullptr },   // a gap
        { false, 100.0f, 31.0f, leftButton(), nullptr },
        { true, 140.0f, 60.0f, leftButton(), nullptr },
        { false, 100.0f, 45.0f, rightButton(), nullptr },   // the editor's menus take popup clicks
        { false, 100.0f, 45.0f, ctrlLeft(), nullptr },
        { true, 60.0f, 60.0f, rightButton(), nullptr },
    };
    for (const auto& c : cases)
    {
        padFace (c.pad);
        flush();
        // Choosing the face writes a parameter and may itself leave a step, so the history is
        // emptied for each row, after the flush and before the press.
        processor->undoManager.clearUndoHistory();
        said.clear();
        const float before[] = { plain (row::balundaPos), plain (row::balundaPadX), plain (row::balundaPadY) };

        press (c.x, c.y, c.mods);
        release (c.x, c.y);

        const juce::String where = juce::String (c.pad ? "pad " : "ferry ") + juce::String (c.x) + ", " + juce::String (c.y);
        EXPECT_EQ (said, c.says == nullptr ? juce::StringArray() : juce::StringArray (c.says)) << where;
        EXPECT_EQ (plain (row::balundaPos), before[0]) << where;
        EXPECT_EQ (plain (row::balundaPadX), before[1]) << where;
        EXPECT_EQ (plain (row::balundaPadY), before[2]) << where;
        EXPECT_TRUE (undoSteps().isEmpty()) << where;
        // The gesture record is not cleared between rows, so a gesture begun in one row makes the
        // later rows fail as well; look at the first failure.
        EXPECT_TRUE (gestures.begun.empty()) << where;
    }

    // Without a status line installed the strip says nothing and still works.
    strip.status = nullptr;
    // Both actions spoke in the tests above: the press on A at once, the ferry drag at its release
    // while BALUNDA is off. There is nothing to compare here; the test passes if the strip gets
    // through them without calling the empty hook.
    padFace (false);
    press (20.0f, 15.0f);
    press (100.0f, 45.0f);
    release (100.0f, 45.0f);
}

//==============================================================================
class ShoreMenu : public BalundaStrip
{
protected:
    static juce::File userFolder() { return VuroTorvellaProcessor::getUserPresetFolder(); }

    // Takes a copy of all the slots, fills one and hands the whole set back through putShores, so
    // the other slots keep what they held.
    void store (int slot, const juce::String& name)
    {
        auto slots = processor->shores;
        slots[(size_t) slot] = VuroTorvellaProcessor::Shore { name, vuro::torvella::makeDefaultParamSet() };
        processor->putShores (slots);
    }
};

// Only slot 3 is filled, so EMPTY may be enabled in its two rows alone, once as SHORE D and once
// as CORNER Z. The last row asks for slot 5 on the pad, which has no corner of its own: the header
// stays at CORNER Z but names SHORE F.
TEST_F (ShoreMenu, TheMenuOfEachSlotOnEachFace)
{
    store (3, "Old");
    processor->held.presetName = "Dusty keys";

    const struct
    {
        bool pad;
        int slot;
        const char* header;
        bool emptyEnabled;
    } cases[] = {
        { false, 1, "SHORE B", false }, { false, 3, "SHORE D", true },         { false, 4, "SHORE E", false },
        { false, 7, "SHORE H", false }, { true, 1, "CORNER X  (SHORE B)", false }, { true, 3, "CORNER Z  (SHORE D)", true },
        { true, 5, "CORNER Z  (SHORE F)", false },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.header);
        padFace (c.pad);
        std::vector<vuro::files::FolderFile> files;
        const auto lines = inspectMenu (strip.buildShoreMenu (c.slot, files));
        EXPECT_TRUE (files.empty());

        // No user files: the header, item 1, the factory submenu, a separator, EMPTY.
        std::vector<MenuLine> top;
        // The inspected menu is a flat list in which depth tells the level. Without this filter
        // the factory submenu's entries would be counted among the five top lines.
        for (const auto& line : lines)
            if (line.depth == 0)
                top.push_back (line);
        ASSERT_EQ (top.size(), 5u);
        EXPECT_TRUE (top[0].header);
        EXPECT_EQ (top[0].text, c.header);
        EXPECT_EQ (top[1].id, 1);
        EXPECT_EQ (top[1].text, "THE KNOBS NOW  (DUSTY KEYS)");
        EXPECT_TRUE (top[2].hasSubMenu);
        EXPECT_EQ (top[2].text, "A FACTORY PRESET");
        EXPECT_TRUE (top[3].separator);
        EXPECT_EQ (top[4].id, 2);
        EXPECT_EQ (top[4].text, "EMPTY");
        EXPECT_EQ (top[4].enabled, c.emptyEnabled);
        for (const auto& line : lines)
            EXPECT_FALSE (line.ticked) << line.text;
    }
}

// Ids run on through the whole bank, 100 plus the preset's index, and do not restart in each
// submenu. A category that came back later in the bank would get a second submenu, which keeps the
// menu in bank order and lets the id alone find the preset.
TEST_F (ShoreMenu, FactoryPresetsStandInOneSubmenuPerRunOfACategory)
{
    const auto& bank = vuro::torvella::getFactoryPresets();
    std::vector<vuro::files::FolderFile> files;
    const auto lines = inspectMenu (strip.buildShoreMenu (1, files));

    // The bank read independently: a new title wherever the category changes.
    juce::StringArray runs;
    for (size_t i = 0; i < bank.size(); ++i)
        if (i == 0 || bank[i].category != bank[i - 1].category)
            runs.add (vuro::torvella::presets::categoryTitle (bank[i].category));

    juce::StringArray titles;
    int item = 0;
    for (const auto& line : lines)
    {
        if (line.depth == 1)
        {
            ASSERT_TRUE (line.hasSubMenu) << line.text;
            titles.add (line.text);
        }
        if (line.depth == 2)
        {
            // Stops the test before a surplus menu line could index past the end of the bank.
            ASSERT_LT (item, (int) bank.size());
            EXPECT_EQ (line.id, 100 + item);
            EXPECT_EQ (line.text, bank[(size_t) item].name);
            // Lines arrive in menu order, so the last title collected belongs to the submenu that
            // this preset stands in.
            EXPECT_EQ (titles[titles.size() - 1], vuro::torvella::presets::categoryTitle (bank[(size_t) item].category));
            ++item;
        }
    }
    EXPECT_EQ (item, (int) bank.size());
    EXPECT_EQ (titles, runs);
    EXPECT_EQ (titles[0], "INIT");
}

// Runs one list of choices against the same processor, so each row starts from what the rows
// before it left in the slot. The undos at the end walk back through that same history, so adding,
// removing or moving a row changes what they must find.
TEST_F (ShoreMenu, UserFilesAreOfferedAndEachChoiceIsOneStepOrNone)
{
    ASSERT_TRUE (userFolder().createDirectory());
    const auto dawn = userFolder().getChildFile ("Dawn.torvella");
    ASSERT_TRUE (dawn.replaceWithText ("<VURO_TORVELLA><PARAM id=\"cutoff\" value=\"1e9\"/><PARAM id=\"resonance\" value=\"0.7\"/></VURO_TORVELLA>"));
    const auto bad = userFolder().getChildFile ("Bad.torvella");
    ASSERT_TRUE (bad.replaceWithText ("<!DOCTYPE x SYSTEM \"/etc/passwd\"><VURO_TORVELLA/>"));

    std::vector<vuro::files::FolderFile> files;
    const auto menu = strip.buildShoreMenu (2, files);
    ASSERT_EQ (files.size(), 2);
    const auto mine = findItem (menu, "MY PRESETS");
    ASSERT_TRUE (mine.has_value());
    // An id is 1000 plus the index in files. Bad comes first although it was written second, and
    // it is offered even though it cannot be loaded; that shows only when it is chosen.
    EXPECT_EQ (findItem (menu, "Bad")->id, 1000);
    EXPECT_EQ (findItem (menu, "Dawn")->id, 1001);

    processor->loadFactoryPreset (0);
    // Moves one knob away from the loaded preset, so the stored shore can be told from a fresh
    // copy of INIT: the name stays INIT but cutoff must be 777.
    setPlain (row::cutoff, 777.0f);
    flush();
    processor->undoManager.clearUndoHistory();
    const auto& bank = vuro::torvella::getFactoryPresets();

    const struct
    {
        int slot, id;
        // In these three columns nullptr and "" differ. The factory rows use "" to say that a step
        // or a name is expected, and the loop builds its text from the bank; nullptr means that
        // there is none.
        const char* step;     // the new step's label, nullptr: none
        const char* stored;   // the slot's name afterwards, nullptr: empty
        const char* says;     // nullptr: nothing
    } cases[] = {
        { 2, 0, nullptr, nullptr, nullptr },
        { 2, 1, "SHORE C  INIT (THE KNOBS)", "INIT", "SHORE C  |  INIT  |  UNDO TAKES IT BACK" },
        { 2, 2, "SHORE C  EMPTY", nullptr, "SHORE C  |  EMPTY  |  UNDO TAKES IT BACK" },
        { 2, 2, nullptr, nullptr, "SHORE C  |  EMPTY  |  UNDO TAKES IT BACK" },       // already empty
        { 2, 1001, "SHORE C  Dawn", "Dawn", "SHORE C  |  DAWN  |  UNDO TAKES IT BACK" },
        { 2, 1000, nullptr, "Dawn", "SHORE C  |  DAWN  |  UNDO TAKES IT BACK" },       // unreadable: no step
        { 2, 1002, nullptr, "Dawn", "SHORE C  |  DAWN  |  UNDO TAKES IT BACK" },
        { 5, 103, "", "", "" },                                                        // factory preset 3
        { 5, 103, "", "", "" },                                                        // twice: two equal steps
        { 5, 100 + (int) bank.size(), nullptr, "", "" },                               // outside the bank
        { 0, 1, nullptr, nullptr, nullptr },                                           // A has no menu
        { 8, 1, nullptr, nullptr, nullptr },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.slot) + " / " + juce::String (c.id));
        said.clear();
        const int stepsBefore = undoSteps().size();
        const auto shoresBefore = processor->shores;

        // The id is passed in directly, as if the menu had just closed; 0 is what a JUCE popup
        // menu returns when it is dismissed. The files must be the list that the menu was built
        // with, or 1001 could mean another preset.
        strip.shoreChosen (c.slot, c.id, files);

        const bool factory = c.id >= 100 && c.id < 1000;
        // Id 103 is bank index 3. The row with an id past the bank expects this preset too,
        // because a refused choice leaves slot 5 as it was and the status text names what the slot
        // still holds.
        const auto& preset = bank[3];
        const juce::String step = factory ? "SHORE F  " + preset.name : juce::String (c.step);
        const bool stepMade = c.step != nullptr;
        EXPECT_EQ (undoSteps().size(), stepsBefore + (stepMade ? 1 : 0));
        if (stepMade)
        {
            EXPECT_EQ (newestStep(), step);
        }

        // Slots outside 1..7 have to be left before c.slot is used as an index below. By here the
        // row has already shown that no step was made.
        if (c.slot < 1 || c.slot > 7)
        {
            EXPECT_TRUE (said.isEmpty());
            continue;
        }
        const auto& shore = processor->shores[(size_t) c.slot];
        const juce::String stored = factory ? preset.name : juce::String (c.stored);
        EXPECT_EQ (shore.has_value(), c.stored != nullptr);
        if (shore.has_value())
        {
            EXPECT_EQ (shore->name, stored);
        }
        if (c.id == 0)
            EXPECT_TRUE (said.isEmpty());
        else
            EXPECT_EQ (said, juce::StringArray (factory ? "SHORE F  |  " + preset.name.toUpperCase() + "  |  UNDO TAKES IT BACK"
                                                        : juce::String (c.says)));
    }

    // The values each source gave: the knobs as they stand, the file's clamped to their rows.
    processor->undoManager.undo();
    // The list made five steps: C from the knobs, C emptied, C from Dawn, and F filled twice. Two
    // undos are needed before F is empty again, because the equal second choice was a step of its
    // own.
    processor->undoManager.undo();
    EXPECT_FALSE (processor->shores[5].has_value());
    ASSERT_TRUE (processor->shores[2].has_value());
    const auto& fromFile = processor->shores[2]->values;
    // The file asks for a cutoff of 1e9, which must come out as exactly the row's maximum, while
    // the 0.7 for resonance passes through unchanged.
    EXPECT_EQ (fromFile[row::cutoff], vuro::torvella::getParamSpec (row::cutoff).max);
    EXPECT_FLOAT_EQ (fromFile[row::resonance], 0.7f);
    processor->undoManager.undo();
    EXPECT_FALSE (processor->shores[2].has_value());
    // The third undo took Dawn away and left C empty. This fourth one takes back the EMPTY choice,
    // so the shore stored from the knobs returns with its values as well as its name.
    processor->undoManager.undo();
    ASSERT_TRUE (processor->shores[2].has_value());
    EXPECT_EQ (processor->shores[2]->name, "INIT");
    EXPECT_NEAR (processor->shores[2]->values[row::cutoff], 777.0f, 0.01f);
}

//==============================================================================
// Inside the editor, whose press handling comes after the strip's own: a drag stays one step,
// with the strip's name.
class FerryInTheEditor : public EditorFixture
{
};

// Strip and editor both see each event, and the editor's handling must neither open a second step
// nor rename the strip's. The width comes from the editor's layout here, so the test asks only
// that the value moved and that undo restores it, not for an exact position.
TEST_F (FerryInTheEditor, ADragOfTheFerryOrThePuckIsOneStepWithTheStripsName)
{
    auto editor = openEditor();
    auto& strip = editor->balundaStrip;

    for (const bool pad : { false, true })
    {
        SCOPED_TRACE (pad ? "the puck" : "the ferry");
        setPlain (row::balundaPad, pad ? 1.0f : 0.0f);
        // The layout has to follow the face parameter, as the strip's height and hit areas change
        // with it.
        editor->layoutContent();
        vuro::compat::flushParameterState (processor->apvts);
        processor->undoManager.clearUndoHistory();
        const float before = plain (pad ? row::balundaPadX : row::balundaPos);

        const juce::Point<float> from { 30.0f, pad ? 60.0f : 40.0f }, to { 110.0f, pad ? 20.0f : 45.0f };
        // The first pair is the press, with the point equal to its press point; the second is the
        // drag to the new place, followed by the release there. Both carry the true press point,
        // unlike the drags in the strip's own tests.
        for (const auto& [at, down] : { std::pair { from, from }, { to, from } })
        {
            const auto e = mouseEventAt (strip, at, leftButton(), down);
            if (at == down)
            {
                // The handlers are called by hand, so the order here stands in for the real one:
                // strip first, then editor, for each event. Swapping them would test a situation
                // that the strip is not built for.
                strip.mouseDown (e);
                editor->mouseDown (e);
            }
            else
            {
                strip.mouseDrag (e);
                editor->mouseDrag (e);
                strip.mouseUp (e);
                editor->mouseUp (e);
            }
        }

        // Brings the last parameter values into the undoable state before the steps are counted;
        // the undo below relies on it too.
        vuro::compat::flushParameterState (processor->apvts);
        const auto steps = processor->undoManager.getUndoDescriptions();
        ASSERT_EQ (steps.size(), 1);
        EXPECT_EQ (vuro::torvella::HistoryNames::labelOf (steps[0]), pad ? "BALUNDA  THE PUCK" : "BALUNDA  THE FERRY");
        EXPECT_NE (plain (pad ? row::balundaPadX : row::balundaPos), before);

        processor->undoManager.undo();
        EXPECT_FLOAT_EQ (plain (pad ? row::balundaPadX : row::balundaPos), before);
    }
}
} // namespace
