/*
 * These tests check the view's pointer handling and its per-tick state, without comparing
 * pictures. The first group calls static functions (hit test, geometry, texts, act menu) with
 * plain numbers and needs no view. The rest use a fixture that puts a view on a real processor,
 * sends it synthetic mouse events or calls advance() directly, and then reads back parameters,
 * undo history and the view's own members. The fixture starts from known lengths and step values
 * with history and gesture records cleared, so a test can count what it caused itself. Lanes and
 * steps are zero-based in calls and one-based in texts.
 */
#include "ProcessorRig.h"
#include "params/MainParams.h"
#include "params/MainRows.h"
#include "processor/HistoryNames.h"
#include "ui/views/TorvellaView.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

using vuro::torvella::ui::TorvellaView;
namespace row = vuro::torvella::row;
using namespace vt::test;

namespace
{
//==============================================================================
// The hit test, as a table at the editor's size (692 x 290): a melt of 688 x 100.4, lanes
// from y 110.4 in rows of 44.9 (41.9 high), 32 steps of 20.25 from x 32, act strips 9 high
// under drawings 32.9 high.

struct ZoneCase
{
    const char* what;
    // The view's size, then the point in the view's own coordinates. The right edge is exclusive:
    // x 692 in a view 692 wide is outside.
    float w, h, x, y;
    float length;   // every lane's LENGTH
    TorvellaView::Zone zone;
    // What zoneAt must write to its two out-parameters, zero-based. -1 means the zone has no lane
    // or no step: a label and a length handle name a lane but no step.
    int lane, step;
};

// The length handle stands at 32 + 20.25 x LENGTH, so at 356 for 16 steps. It wins over the
// drawing close by: 351 is the handle, while 349 is step 15, as (349 - 32) / 20.25 = 15.65. Past
// the last step the drawing clamps to step 31, but with LENGTH 32 the handle at 680 still takes x
// 690. At 40 wide the steps have no width left and the handle falls back to 32.
const ZoneCase zoneCases[] = {
    { "melt", 692, 290, 300, 50, 16, TorvellaView::melt, -1, -1 },
    { "melt's inset corner", 692, 290, 1, 1, 16, TorvellaView::none, -1, -1 },
    { "left of the view", 692, 290, -1, 120, 16, TorvellaView::none, -1, -1 },
    { "right of the view", 692, 290, 692, 120, 16, TorvellaView::none, -1, -1 },
    { "gap under the melt", 692, 290, 300, 105, 16, TorvellaView::none, -1, -1 },
    { "gap between rows", 692, 290, 200, 154, 16, TorvellaView::none, -1, -1 },
    { "label at x 29", 692, 290, 29, 120, 16, TorvellaView::label, 0, -1 },
    { "x 31 draws step 0", 692, 290, 31, 120, 16, TorvellaView::drawing, 0, 0 },
    { "drawing, step 5", 692, 290, 143.25f, 120, 16, TorvellaView::drawing, 0, 5 },
    { "act strip, step 5", 692, 290, 143.25f, 146, 16, TorvellaView::acts, 0, 5 },
    { "act strip's last line", 692, 290, 143.25f, 152, 16, TorvellaView::acts, 0, 5 },
    { "lane 2", 692, 290, 143.25f, 170, 16, TorvellaView::drawing, 1, 5 },
    { "lane 4", 692, 290, 143.25f, 260, 16, TorvellaView::drawing, 3, 5 },
    { "length handle", 692, 290, 356, 120, 16, TorvellaView::length, 0, -1 },
    { "length handle, 5 left", 692, 290, 351, 120, 16, TorvellaView::length, 0, -1 },
    { "just off the handle", 692, 290, 349, 120, 16, TorvellaView::drawing, 0, 15 },
    { "past the last step, length 16", 692, 290, 688, 120, 16, TorvellaView::drawing, 0, 31 },
    { "past the last step, length 32", 692, 290, 690, 120, 32, TorvellaView::length, 0, -1 },
    { "length 32, handle at 680", 692, 290, 676, 120, 32, TorvellaView::length, 0, -1 },
    { "length 1", 692, 290, 52.25f, 120, 1, TorvellaView::length, 0, -1 },
    { "length out of range counts 32", 692, 290, 690, 120, 99, TorvellaView::length, 0, -1 },
    { "narrower than the steps: handle at 32", 40, 290, 33, 120, 16, TorvellaView::length, 0, -1 },
    { "narrower than the steps: step 0", 40, 290, 39, 120, 16, TorvellaView::drawing, 0, 0 },
    { "narrower than the label", 20, 290, 10, 120, 16, TorvellaView::label, 0, -1 },
    { "no height: nothing", 692, 0, 100, 0, 16, TorvellaView::none, -1, -1 },
};

// Runs the table through the static hit test; a failure prints the case's description.
TEST (TorvellaViewZones, TableAtTheEditorsSize)
{
    for (const auto& c : zoneCases)
    {
        // -7 is neither an index nor the -1 for "none", so an out-parameter that zoneAt leaves
        // unwritten fails the comparison.
        int lane = -7, step = -7;
        // The four lanes get the same length, so a case's result depends on its point and not on
        // which lane carries which length.
        const auto zone = TorvellaView::zoneAt ({ c.x, c.y }, c.w, c.h, { c.length, c.length, c.length, c.length }, lane, step);
        EXPECT_EQ (zone, c.zone) << c.what;
        EXPECT_EQ (lane, c.lane) << c.what;
        EXPECT_EQ (step, c.step) << c.what;
    }
}

// Pins the numbers that the zone table and the fixture's coordinate helpers take as given; if the
// layout changes, those have to change along with this test.
TEST (TorvellaViewZones, GeometryAtTheEditorsSize)
{
    const auto g = TorvellaView::Geometry::of (692, 290);
    EXPECT_FLOAT_EQ (g.meltW, 688.0f);
    EXPECT_NEAR (g.meltH, 100.4f, 1e-4f);
    // The melt's 100.4 plus 10. From here four rows of 44.9 make 179.6 and end exactly at the
    // view's height of 290.
    EXPECT_NEAR (g.lanesTop, 110.4f, 1e-4f);
    // A row's pitch includes the 3 pixel gap below it, hence the subtraction.
    EXPECT_NEAR (g.rowH - 3.0f, 41.9f, 1e-4f);
    // The 41.9 of a row less the 9 of its act strip.
    EXPECT_NEAR (g.drawH, 32.9f, 1e-4f);
    EXPECT_FLOAT_EQ (g.stepW, 20.25f);
    // The right edge of the last step: 32 + 32 x 20.25. It is also where the handle stands at
    // LENGTH 32, 12 pixels short of the view's edge.
    EXPECT_FLOAT_EQ (g.stepX (32), 680.0f);
}

TEST (TorvellaViewZones, EveryPointOfATinyViewIsFinite)
{
    // A view narrower and lower than its lanes: no division by a zero step width or height.
    for (float w : { 0.0f, 4.0f, 20.0f, 31.0f, 32.0f, 33.0f, 44.0f })
        for (float x = -2.0f; x < w + 2.0f; x += 0.5f)
            for (float y = -2.0f; y < 30.0f; y += 1.0f)
            {
                // Both start at a valid index, but the checks below read what the call made of the
                // step: a number spoilt by a zero width would show as an index outside -1 to 31.
                int lane = 0, step = 0;
                TorvellaView::zoneAt ({ x, y }, w, 24.0f, { 16, 16, 16, 16 }, lane, step);
                EXPECT_GE (step, -1);
                EXPECT_LE (step, 31);
            }
}

// Both functions are static and take zero-based indices, so lane 2 reads as LANE 3. The separator
// in the long hints is a middle dot written as its UTF-8 bytes, which is why those strings go
// through fromUTF8.
TEST (TorvellaViewTexts, HintsAndReadouts)
{
    EXPECT_EQ (TorvellaView::hint (TorvellaView::melt, -1),
               juce::String::fromUTF8 ("SIDEWAYS: CUTOFF  \xc2\xb7  UP: RESONANCE  \xc2\xb7  DOUBLE-CLICK: HOLD"));
    EXPECT_EQ (TorvellaView::hint (TorvellaView::label, 2), "CLICK: LANE 3 UNDER THE DRAWING");
    EXPECT_EQ (TorvellaView::hint (TorvellaView::drawing, 0),
               juce::String::fromUTF8 ("DRAW: THE VALUES  \xc2\xb7  SHIFT: FINE  \xc2\xb7  ALT-CLICK: 0"));
    EXPECT_EQ (TorvellaView::hint (TorvellaView::acts, 0), "CLICK: ON REST SLIDE x2 x3 x4 MAYBE TIE");
    EXPECT_EQ (TorvellaView::hint (TorvellaView::length, 1), "DRAG: THE LANE'S LENGTH");
    EXPECT_EQ (TorvellaView::hint (TorvellaView::none, 1), "");

    // For a pitch destination the text is value x amount x 24 semitones: 0.5 x 0.5 x 24 gives 6
    // st, and 0.25 x -1 x 24 gives -6 st. For other destinations it is the step's height in
    // percent and the amount plays no part, so 1.0 with amount -1 still reads 100%; 0.004 rounds
    // down to 0%.
    struct Readout
    {
        int lane, step;
        float value;
        int dest;
        float amount;
        const char* text;
    };
    // Destinations 1..5 move a pitch; 6 (OSC 1 WAVE) and 0 (OFF) do not.
    for (const auto& r : std::vector<Readout> { { 0, 0, 0.5f, 0, 1.0f, "LANE 1  STEP 1  50%" },
                                                { 1, 31, 0.004f, 6, 1.0f, "LANE 2  STEP 32  0%" },
                                                { 3, 4, 1.0f, 6, -1.0f, "LANE 4  STEP 5  100%" },
                                                { 2, 2, 0.5f, 1, 0.5f, "LANE 3  STEP 3  6 st" },
                                                { 2, 2, 0.25f, 5, -1.0f, "LANE 3  STEP 3  -6 st" },
                                                { 0, 7, 1.0f, 2, 1.0f, "LANE 1  STEP 8  24 st" } })
        EXPECT_EQ (TorvellaView::stepReadout (r.lane, r.step, r.value, r.dest, r.amount), r.text);
}

// inspectMenu flattens the menu with the submenu's items after their parent: a header, eight acts,
// a separator, the submenu's own line and its eight items make 19 lines.
TEST (TorvellaViewActMenu, BuilderListsTheActsAndEveryStep)
{
    // Lane 1, step 6, with act 2 as the step's present act, which is the one that must be ticked.
    const auto lines = inspectMenu (TorvellaView::actMenu (1, 6, 2));
    // Stops here if the first 11 lines are not there, since the code below indexes them directly;
    // the exact count is asserted before the submenu's lines are read.
    ASSERT_GE (lines.size(), 11u);
    EXPECT_TRUE (lines[0].header);
    EXPECT_EQ (lines[0].text, "LANE 2  STEP 7");

    const char* names[] = { "ON", "REST", "SLIDE", "x2", "x3", "x4", "MAYBE", "TIE" };
    for (int act = 0; act < 8; ++act)
    {
        const auto& item = lines[(size_t) act + 1];
        // Ids start at 1 because a popup menu reports 0 when it is dismissed.
        EXPECT_EQ (item.id, act + 1);
        // The item's text is the act's name, three spaces, and the part of the act's tip after its
        // first colon and space.
        EXPECT_EQ (item.text, juce::String (names[act]) + "   "
                                  + vuro::torvella::getActTip (act).fromFirstOccurrenceOf (": ", false, false));
        EXPECT_EQ (item.ticked, act == 2) << act;
    }
    EXPECT_TRUE (lines[9].separator);
    EXPECT_EQ (lines[10].text, "EVERY STEP OF LANE 2");
    EXPECT_TRUE (lines[10].hasSubMenu);
    ASSERT_EQ (lines.size(), 19u);
    for (int act = 0; act < 8; ++act)
    {
        const auto& item = lines[(size_t) act + 11];
        EXPECT_EQ (item.depth, 1);
        EXPECT_EQ (item.text, names[act]);
        // Ids from 100 tell "every step" apart from the single-step ids 1 to 8; chooseAct decodes
        // both ranges.
        EXPECT_EQ (item.id, 100 + act);
        // The submenu has no tick, even for the act that is ticked in the main list.
        EXPECT_FALSE (item.ticked);
    }
}

//==============================================================================
// The view with a real processor, driven by synthetic mouse events.

class TorvellaViewMouse : public ProcessorUiTest
{
protected:
    // Sets the state the tests' numbers rest on: LENGTH 16 puts each length handle at x 356, and
    // steps at 0.5 make both a rise and a fall visible.
    TorvellaViewMouse()
    {
        view.setSize (692, 290);
        view.onLane = [this] (int lane) { lanesPicked.push_back (lane); };
        // Records which parameter's MIDI menu was asked for instead of opening one, and checks
        // that the view offers itself as the anchor.
        view.midiMenu = [this] (int target, juce::Component* anchor) {
            menus.push_back (target);
            EXPECT_EQ (anchor, &view);
        };
        for (int lane = 0; lane < 4; ++lane)
        {
            setPlain (row::laneLength (lane), 16.0f);
            for (int s = 0; s < 32; ++s)
                setPlain (row::stepValue (lane, s), 0.5f);
        }
        // The clearing comes last, after flush(), so that the set-up's own writes count neither as
        // undo steps nor as gestures.
        flush();
        processor->undoManager.clearUndoHistory();
        gestures.begun.clear();
        gestures.ended.clear();
    }

    /** A left press, drags through `path` and a release, as the editor would open a step first. */
    void stroke (std::vector<juce::Point<float>> path, juce::ModifierKeys mods = leftButton())
    {
        // The drags and the release carry the press position as well, so the view can measure the
        // distance from it. The path needs at least one point.
        const auto down = path.front();
        view.mouseDown (mouseEventAt (view, down, mods));
        for (size_t i = 1; i < path.size(); ++i)
            view.mouseDrag (mouseEventAt (view, path[i], mods, down));
        view.mouseUp (mouseEventAt (view, path.back(), mods, down));
    }

    // Step 2, for example, is centred at 32 + 20.25 x 2.5 = 82.625.
    static float stepCentre (int s) { return 32.0f + 20.25f * ((float) s + 0.5f); }
    /** The y at which lane `lane`'s drawing has height `v`. */
    static float heightY (int lane, float v) { return 110.4f + 44.9f * (float) lane + 32.9f * (1.0f - v); }

    // Call after a release. It compares two records: what the processor's side saw begin and end
    // for each parameter, and the view's own list of open gestures. An unended gesture would leave
    // a host believing the control is still held.
    void expectGesturesClosed()
    {
        EXPECT_EQ (gestures.begun, gestures.ended);
        EXPECT_TRUE (view.gestures.empty());
        EXPECT_FALSE (view.dragging);
    }

    TorvellaView view { *processor };
    // Lanes reported by onLane and targets passed to midiMenu, in the order of the calls.
    std::vector<int> lanesPicked, menus;
};

// The pointer jumps from step 3 to step 7, as a fast hand does between two mouse events; steps 4
// to 6 must be filled in between.
TEST_F (TorvellaViewMouse, AStrokeDrawsItsHeightAndFillsTheStepsItSkipped)
{
    processor->undoManager.beginNewTransaction ("STROKE");   // what the editor's press does
    stroke ({ { stepCentre (2), heightY (0, 0.75f) }, { stepCentre (3), heightY (0, 0.75f) }, { stepCentre (7), heightY (0, 0.75f) } });

    for (int s = 0; s < 10; ++s)
        EXPECT_NEAR (plain (row::stepValue (0, s)), s >= 2 && s <= 7 ? 0.75f : 0.5f, 1e-3f) << s;
    expectGesturesClosed();
    // The release puts the zone's hint back in place of the step's readout.
    EXPECT_EQ (view.hoverText, TorvellaView::hint (TorvellaView::drawing, 0));

    // The whole stroke is one step of the history.
    EXPECT_EQ (undoSteps(), juce::StringArray ({ "STROKE" }));
    // One undo takes back the six steps together, because they were written into the one
    // transaction begun before the press.
    processor->undoManager.undo();
    for (int s = 2; s <= 7; ++s)
        EXPECT_NEAR (plain (row::stepValue (0, s)), 0.5f, 1e-3f) << s;
}

TEST_F (TorvellaViewMouse, AStrokeKeepsItsLaneAndClampsAboveAndBelowTheDrawing)
{
    // Pressed on lane 2, wandering up into lane 1's row and down into lane 3's.
    stroke ({ { stepCentre (4), heightY (1, 0.5f) }, { stepCentre (5), heightY (0, 0.5f) }, { stepCentre (6), heightY (2, 0.5f) } });
    // Lane 1's middle line lies at y 126.85, above the top of lane 2's drawing at 155.3, so the
    // height clamps to 1. Lane 3's, at 216.65, lies below its baseline at 188.2 and clamps to 0.
    EXPECT_NEAR (plain (row::stepValue (1, 5)), 1.0f, 1e-4f);
    EXPECT_NEAR (plain (row::stepValue (1, 6)), 0.0f, 1e-4f);
    for (int lane : { 0, 2 })
        for (int s = 4; s <= 6; ++s)
            EXPECT_NEAR (plain (row::stepValue (lane, s)), 0.5f, 1e-4f);
    EXPECT_EQ (view.getShownLane(), 1);
    // The lane is reported once, at the press; crossing the neighbouring rows reports nothing
    // more.
    EXPECT_EQ (lanesPicked, std::vector<int> ({ 1 }));
}

TEST_F (TorvellaViewMouse, AShiftStrokeNudgesTheLiveValueAndFillsNothing)
{
    const float y = heightY (0, 0.5f);
    stroke ({ { stepCentre (3), y }, { stepCentre (3), y - 100.0f }, { stepCentre (8), y - 100.0f } }, shiftLeft());
    EXPECT_NEAR (plain (row::stepValue (0, 3)), 0.5f + 100.0f * 0.0002f, 1e-4f);
    EXPECT_NEAR (plain (row::stepValue (0, 8)), 0.5f + 100.0f * 0.0002f, 1e-4f);
    for (int s = 4; s < 8; ++s)
        EXPECT_NEAR (plain (row::stepValue (0, s)), 0.5f, 1e-4f) << s;
    expectGesturesClosed();
}

// The press lies at height 0.9, yet the step goes to 0, and the drag on to step 12 writes nothing.
TEST_F (TorvellaViewMouse, OptionClickZeroesTheStepAndDrawsNoFurther)
{
    const juce::ModifierKeys alt (juce::ModifierKeys::leftButtonModifier | juce::ModifierKeys::altModifier);
    stroke ({ { stepCentre (9), heightY (3, 0.9f) }, { stepCentre (12), heightY (3, 0.9f) } }, alt);
    EXPECT_FLOAT_EQ (plain (row::stepValue (3, 9)), 0.0f);
    for (int s = 10; s <= 12; ++s)
        EXPECT_NEAR (plain (row::stepValue (3, s)), 0.5f, 1e-4f);
    expectGesturesClosed();
    // Exactly one gesture for the one write, not another for the drag that follows.
    EXPECT_EQ (gestures.begun[row::stepValue (3, 9)], 1);
}

TEST_F (TorvellaViewMouse, TheLengthHandleSetsWholeLengthsFrom1To32)
{
    struct Case
    {
        float x;
        float length;
    };
    const float handle = 32.0f + 16.0f * 20.25f;
    for (const auto& c : { Case { 32.0f + 5.0f * 20.25f, 5 }, Case { 32.0f + 5.4f * 20.25f, 5 }, Case { 32.0f + 5.6f * 20.25f, 6 },
                           Case { 32.0f + 1.2f * 20.25f, 1 }, Case { 10.0f, 1 }, Case { -300.0f, 1 }, Case { 2000.0f, 32 } })
    {
        // Back to 16 for each case, since the previous one moved the handle away from where the
        // next stroke presses.
        setPlain (row::laneLength (1), 16.0f);
        // The small move first: 3 pixels are 0.15 of a step and still round to 16, so the result
        // comes from the last point.
        stroke ({ { handle, heightY (1, 0.5f) }, { handle + 3.0f, heightY (1, 0.5f) }, { c.x, heightY (1, 0.5f) } });
        EXPECT_FLOAT_EQ (plain (row::laneLength (1)), c.length) << c.x;
        expectGesturesClosed();
    }
    EXPECT_EQ (plain (row::laneLength (0)), 16.0f);

    // The readout follows the drag.
    view.mouseDown (mouseEventAt (view, { handle, heightY (2, 0.5f) }));
    view.mouseDrag (mouseEventAt (view, { 2000.0f, heightY (2, 0.5f) }, leftButton(), juce::Point<float> (handle, heightY (2, 0.5f))));
    EXPECT_EQ (view.hoverText, "LANE 3  LENGTH 32");
    view.mouseUp (mouseEventAt (view, { 2000.0f, heightY (2, 0.5f) }));
}

// A press on the label changes which lane is shown and tells onLane, but touches no parameter.
TEST_F (TorvellaViewMouse, TheLabelPicksTheLaneAndTheActStripDrawsNothing)
{
    view.mouseDown (mouseEventAt (view, { 10.0f, heightY (2, 0.5f) }));
    view.mouseUp (mouseEventAt (view, { 10.0f, heightY (2, 0.5f) }));
    EXPECT_EQ (view.getShownLane(), 2);
    EXPECT_EQ (lanesPicked, std::vector<int> ({ 2 }));
    EXPECT_TRUE (gestures.begun.empty());
}

// A melt drag picks its axis from the first movement and keeps it until the release. Each stroke
// opens its own undo step here, without the test beginning a transaction as it does for a lane
// stroke.
TEST_F (TorvellaViewMouse, TheMeltMovesCutoffSidewaysAndResonanceUpwardsAsNamedSteps)
{
    // Sideways movement is linear in the knob's position, not in the cutoff's plain value, so the
    // comparison is made in knob units.
    const float cutoffKnob = vuro::torvella::toKnob (row::cutoff, plain (row::cutoff));
    const float resonance = plain (row::resonance);

    // Mostly sideways: CUTOFF only, even when the pointer later climbs.
    stroke ({ { 300, 60 }, { 400, 58 }, { 400, 20 } });
    // 100 pixels of the melt's 688 are about 0.145 of the knob's travel. The later climb of 38
    // pixels leaves RESONANCE alone.
    EXPECT_NEAR (vuro::torvella::toKnob (row::cutoff, plain (row::cutoff)), cutoffKnob + 100.0f / 688.0f, 2e-3f);
    EXPECT_FLOAT_EQ (plain (row::resonance), resonance);
    expectGesturesClosed();
    EXPECT_TRUE (view.touch.text.isEmpty());

    // Upwards: RESONANCE by the melt's height, a plain value.
    stroke ({ { 300, 80 }, { 302, 40 } });
    EXPECT_NEAR (plain (row::resonance), resonance + 40.0f / 100.4f, 2e-3f);

    // With shift, a quarter.
    const float before = plain (row::resonance);
    // 80 pixels upwards count as 20, which is about 0.2 of the melt's height.
    stroke ({ { 300, 90 }, { 300, 10 } }, shiftLeft());
    EXPECT_NEAR (plain (row::resonance), before + 20.0f / 100.4f, 2e-3f);

    // The newest step comes first, so the CUTOFF stroke made at the start is the last entry.
    const auto steps = undoSteps();
    ASSERT_EQ (steps.size(), 3);
    EXPECT_EQ (vuro::torvella::HistoryNames::labelOf (steps[0]), "RESONANCE  (THE MELT)");
    EXPECT_EQ (vuro::torvella::HistoryNames::labelOf (steps[1]), "RESONANCE  (THE MELT)");
    EXPECT_EQ (vuro::torvella::HistoryNames::labelOf (steps[2]), "CUTOFF  (THE MELT)");
    expectGesturesClosed();
}

TEST_F (TorvellaViewMouse, TheMeltsReadoutShowsDuringTheDrag)
{
    view.mouseDown (mouseEventAt (view, { 300, 60 }));
    view.mouseDrag (mouseEventAt (view, { 360, 60 }, leftButton(), juce::Point<float> (300, 60)));
    // The readout uses the parameter's own text, so it agrees with whatever else shows that value.
    EXPECT_EQ (view.touch.text, "CUTOFF  " + param (row::cutoff).getCurrentValueAsText());
    view.mouseUp (mouseEventAt (view, { 360, 60 }));
    EXPECT_TRUE (view.touch.text.isEmpty());
    EXPECT_EQ (view.touch.active, nullptr);
    EXPECT_FALSE (view.meltPressed);
}

TEST_F (TorvellaViewMouse, RightClicksOpenResonancesMidiMenuOnTheMeltOnly)
{
    // Ctrl with the left button must act as a right click too.
    for (auto mods : { rightButton(), ctrlLeft() })
    {
        view.mouseDown (mouseEventAt (view, { 300, 50 }, mods));
        view.mouseUp (mouseEventAt (view, { 300, 50 }, mods));
        view.mouseDown (mouseEventAt (view, { stepCentre (3), heightY (1, 0.5f) }, mods));
        view.mouseUp (mouseEventAt (view, { stepCentre (3), heightY (1, 0.5f) }, mods));
    }
    // One entry per kind of click, both from the melt; the presses on the lane's drawing ask for
    // no menu, draw nothing and pick no lane.
    EXPECT_EQ (menus, std::vector<int> ({ row::resonance, row::resonance }));
    EXPECT_NEAR (plain (row::stepValue (1, 3)), 0.5f, 1e-4f);
    EXPECT_TRUE (lanesPicked.empty());
    EXPECT_TRUE (gestures.begun.empty());
}

// The name of the undo step tells the state HOLD went to, so the expected label depends on where
// it stood before.
TEST_F (TorvellaViewMouse, ADoubleClickOnTheMeltFlipsHold)
{
    const float hold = plain (row::hold);
    view.mouseDoubleClick (mouseEventAt (view, { 300, 50 }));
    EXPECT_NE (plain (row::hold), hold);
    EXPECT_EQ (vuro::torvella::HistoryNames::labelOf (undoSteps()[0]), hold > 0.5f ? "HOLD  OFF" : "HOLD  ON");

    view.mouseDoubleClick (mouseEventAt (view, { stepCentre (3), heightY (0, 0.5f) }));   // a lane: nothing
    EXPECT_EQ (undoSteps().size(), 1);
}

TEST_F (TorvellaViewMouse, TheWheelMovesResonanceOnTheMeltAndAStepOnTheDrawingOnly)
{
    // Deltas not named here are zero, so a case moves just the axis it gives.
    const auto wheel = [this] (juce::Point<float> at, float dx, float dy, juce::ModifierKeys mods = leftButton()) {
        juce::MouseWheelDetails details {};
        details.deltaX = dx;
        details.deltaY = dy;
        view.mouseWheelMove (mouseEventAt (view, at, mods), details);
    };

    const float resonance = plain (row::resonance);
    // A wheel delta of 0.1 counts as 6 pixels of a melt drag, about 0.06 of RESONANCE.
    wheel ({ 300, 50 }, 0.0f, 0.1f);
    EXPECT_NEAR (plain (row::resonance), resonance + 6.0f / 100.4f, 2e-3f);
    EXPECT_EQ (vuro::torvella::HistoryNames::labelOf (undoSteps()[0]), "RESONANCE  (THE MELT)");

    struct Case
    {
        juce::Point<float> at;
        float dx, dy;
        bool shift;
        float expected;
    };
    const int target = row::stepValue (1, 3);
    // On a step a quarter of the delta is added: 0.2 gives 0.05. With shift it is a twentieth:
    // -0.2 gives -0.01. A sideways delta counts when there is no vertical one, and a huge delta
    // stops at 1.
    for (const auto& c : { Case { { stepCentre (3), heightY (1, 0.5f) }, 0.0f, 0.2f, false, 0.55f },
                           Case { { stepCentre (3), heightY (1, 0.5f) }, 0.0f, -0.2f, true, 0.49f },
                           Case { { stepCentre (3), heightY (1, 0.5f) }, 0.4f, 0.0f, false, 0.6f },
                           Case { { stepCentre (3), heightY (1, 0.5f) }, 0.0f, 8.0f, false, 1.0f },
                           Case { { stepCentre (3), heightY (1, 0.5f) + 36.0f }, 0.0f, 0.2f, false, 0.5f },   // act strip
                           Case { { 10.0f, heightY (1, 0.5f) }, 0.0f, 0.2f, false, 0.5f },                    // label
                           Case { { 32.0f + 16.0f * 20.25f, heightY (1, 0.5f) }, 0.0f, 0.2f, false, 0.5f } }) // handle
    {
        setPlain (target, 0.5f);
        wheel (c.at, c.dx, c.dy, c.shift ? shiftLeft() : leftButton());
        EXPECT_NEAR (plain (target), c.expected, 1e-3f) << c.at.toString() << " " << c.dy;
        // The wheel has no release, so the gesture has to be closed within the event itself.
        EXPECT_TRUE (view.gestures.empty());
    }
    EXPECT_EQ (gestures.begun, gestures.ended);
}

TEST_F (TorvellaViewMouse, TheActMenusAnswerIsOneNamedStep)
{
    // The last argument is the menu's result, not the act: 3 stands for act 2, SLIDE, because
    // single-step ids are one higher.
    view.chooseAct (0, 3, 3);
    EXPECT_FLOAT_EQ (plain (row::stepAct (0, 3)), 2.0f);
    EXPECT_EQ (undoSteps()[0], "VETA 1  STEP 4  SLIDE");

    // 105 is 100 + act 5: all 32 steps of the lane are written, under one name in the history.
    view.chooseAct (1, 9, 105);
    for (int s = 0; s < 32; ++s)
        EXPECT_FLOAT_EQ (plain (row::stepAct (1, s)), 5.0f) << s;
    EXPECT_EQ (undoSteps()[0], "VETA 2  EVERY STEP x4");
    expectGesturesClosed();

    // Dismissed, or ids the menu does not carry: nothing.
    for (int result : { 0, -1, 9, 99, 108, 1000 })
        view.chooseAct (2, 0, result);
    EXPECT_EQ (undoSteps().size(), 2);
    EXPECT_FLOAT_EQ (plain (row::stepAct (2, 0)), 0.0f);

    // A single undo restores the whole lane and leaves the earlier choice on lane 1 in place.
    processor->undoManager.undo();
    EXPECT_FLOAT_EQ (plain (row::stepAct (1, 31)), 0.0f);
    EXPECT_FLOAT_EQ (plain (row::stepAct (0, 3)), 2.0f);
}

TEST_F (TorvellaViewMouse, HoverNamesTheZoneAndLeavingForgetsIt)
{
    view.mouseMove (mouseEventAt (view, { 10.0f, heightY (3, 0.5f) }));
    EXPECT_EQ (view.pointerZone, TorvellaView::label);
    EXPECT_EQ (view.pointerLane, 3);
    EXPECT_EQ (view.hoverText, "CLICK: LANE 4 UNDER THE DRAWING");

    view.mouseMove (mouseEventAt (view, { 32.0f + 16.0f * 20.25f, heightY (0, 0.5f) }));
    EXPECT_EQ (view.pointerZone, TorvellaView::length);
    EXPECT_EQ (view.hoverText, "DRAG: THE LANE'S LENGTH");

    // On the melt the hover is kept in view.touch and the lanes' hint text is emptied.
    view.mouseMove (mouseEventAt (view, { 300, 50 }));
    EXPECT_EQ (view.pointerZone, TorvellaView::melt);
    EXPECT_TRUE (view.hoverText.isEmpty());
    ASSERT_NE (view.touch.hover, nullptr);
    EXPECT_EQ (view.touch.hover->name, "melt");

    view.mouseExit (mouseEventAt (view, { 800, 50 }));
    EXPECT_EQ (view.pointerZone, TorvellaView::none);
    EXPECT_EQ (view.touch.hover, nullptr);
}

// The view is in no window, so isShowing() is false and the running time stays at 0, while trails,
// phase and faults still advance.
TEST_F (TorvellaViewMouse, EachTickWritesTheOldestTrailAndAHiddenViewsClockStandsStillWhileItsFaultsAreFed)
{
    vuro::torvella::View snapshot;
    for (int tick = 0; tick < 11; ++tick)
    {
        // Stamps each frame with its tick number, so the ring's slots show which frame they hold:
        // slot 1 took tick 1 and then tick 10, slot 2 still has tick 2.
        snapshot.scope[0] = (float) tick;
        snapshot.glow = 0.1f * (float) tick;
        view.advance (snapshot, 1000.0 + 33.0 * tick, view.isShowing());
    }
    // Eleven frames into a ring of nine: the next to write is the oldest, frame 2.
    EXPECT_EQ (view.trailIndex, 2);
    EXPECT_EQ (view.trails[1][0], 10.0f);
    EXPECT_EQ (view.trails[2][0], 2.0f);
    EXPECT_FLOAT_EQ (view.view.glow, 1.0f);
    // 0.04 for each of the 11 ticks.
    EXPECT_NEAR (view.phase, 0.44f, 1e-5f);
    EXPECT_FALSE (view.isShowing());
    EXPECT_EQ (view.runningTime, 0.0f);
    EXPECT_EQ (view.faults.ticks, 11);
}

TEST_F (TorvellaViewMouse, ComingBackToThePageAfterALoudPassageShowsNoFlashOrCrack)
{
    // A second of a loud passage while the page is away, then the page comes back to the
    // same level: the level has been followed all along, so the return is no jump.
    vuro::torvella::View loud;
    loud.scopePeak = 0.9f;
    double now = 1000.0;
    for (int tick = 0; tick < 30; ++tick, now += 33.0)
        view.advance (loud, now, false);
    for (int tick = 0; tick < 3; ++tick, now += 33.0)
    {
        view.advance (loud, now, true);
        EXPECT_EQ (view.faults.flash, 0.0f) << tick;
        EXPECT_EQ (view.faults.crack, 0.0f) << tick;
        EXPECT_FALSE (view.faults.tearsShow()) << tick;
    }
    // The followed level has settled near 1 for a peak of 0.9; had it stood still while hidden,
    // the first shown tick would have been a jump.
    EXPECT_NEAR (view.faults.level, 1.0f, 0.05f);

    // A real jump on a shown page still flashes.
    vuro::torvella::View quiet;
    // About two seconds of silence let the level fall, so that the next loud tick is a jump again.
    for (int tick = 0; tick < 60; ++tick, now += 33.0)
        view.advance (quiet, now, true);
    view.advance (loud, now, true);
    EXPECT_GT (view.faults.flash, 0.4f);
}

// The last field is the fraction x 30, cut off rather than rounded: 0.31 gives 09 and 0.999 gives
// 29. At 6005.5 seconds, 100 minutes and 5.5 seconds, only the minutes are held; seconds and
// thirtieths run on. Negative and non-finite times read as zero.
TEST_F (TorvellaViewMouse, TheClockShowsMinutesSecondsAndThirtiethsHeldAt99Minutes)
{
    const struct
    {
        float seconds;
        const char* shown;
    } cases[] = {
        { 0.0f, "00:00:00" },       { 65.31f, "01:05:09" },   { 3599.99f, "59:59:29" }, { 0.999f, "00:00:29" },
        { 6005.5f, "99:05:15" },    { -4.0f, "00:00:00" },    { std::numeric_limits<float>::quiet_NaN(), "00:00:00" },
        { std::numeric_limits<float>::infinity(), "00:00:00" },
    };
    for (const auto& c : cases)
    {
        view.runningTime = c.seconds;
        EXPECT_EQ (view.meltCaptions().clock, juce::String (c.shown)) << c.seconds;
    }
}

TEST_F (TorvellaViewMouse, ATinyViewTakesEveryGestureWithoutWritingNonsense)
{
    // Narrower than the 32 pixels left of the steps, so the steps have no width to divide by.
    view.setSize (20, 40);
    for (float x : { 0.5f, 10.0f, 19.5f })
        for (float y : { 0.5f, 15.0f, 20.0f, 30.0f, 39.5f })
        {
            // Some of these drags leave the view, as a held pointer can: from x 0.5 the path ends
            // at -4.5.
            stroke ({ { x, y }, { x + 5.0f, y - 5.0f }, { x - 5.0f, y + 5.0f } });
            juce::MouseWheelDetails details {};
            details.deltaY = 0.3f;
            view.mouseWheelMove (mouseEventAt (view, { x, y }), details);
        }
    // Checks the whole parameter range, not just the lanes, since the points cover the melt too.
    for (int r = 0; r <= row::lastRow; ++r)
        EXPECT_TRUE (std::isfinite (processor->raw[(size_t) r]->load())) << r;
    EXPECT_EQ (gestures.begun, gestures.ended);
}
} // namespace
