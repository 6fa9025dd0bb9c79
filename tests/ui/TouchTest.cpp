/*
 * Drives a Touch by hand with made-up mouse events and checks what reaches the parameters and the
 * undo history. A press picks a zone through its hit test, a drag past the threshold opens a named
 * undo step through onName, and the zone's drag callback maps the movement to a value that it
 * hands back to Touch::set. Ending the gesture closes the parameter's change gesture, so a test
 * must send press, drags and release in that order. The callbacks record what they receive in the
 * fixture's lists, which the tests compare with the rig's gesture counts and undo steps.
 */
#include "ProcessorRig.h"
#include "params/MainRows.h"
#include "ui/look/Touch.h"

#include <gtest/gtest.h>

#include <limits>
#include <vector>

using vuro::anima::Drag;
using vuro::anima::Touch;
using vuro::anima::Zone;
namespace row = vuro::torvella::row;
using namespace vt::test;

namespace
{
/** A picture view's touch as an owner sets it up: the two-axis "melt" (sideways CUTOFF, up
    RESONANCE) over the top of a 200 x 200 view and the one-axis "level" (OUT) below it; the
    undo step opens with the name the touch gives, after the tree's pending writes. */
class TouchTest : public ProcessorUiTest
{
protected:
    TouchTest()
    {
        view.setSize (200, 200);

        Zone melt;
        melt.name = "melt";
        melt.hint = "SIDEWAYS: CUTOFF  ·  UP: RESONANCE";
        // A juce Rectangle leaves out its right and bottom edges, so a point at y = 100 belongs to
        // "level", not to "melt". Nothing covers y = 150 to 200, which the tests use as the place
        // where no zone is.
        melt.hit = [] (juce::Point<float> p) { return juce::Rectangle<float> (0, 0, 200, 100).contains (p); };
        melt.twoAxis = true;
        melt.label = [] (int axis) { return juce::String (axis == 2 ? "MELT  CUTOFF" : "MELT  RESONANCE"); };
        melt.param = [this] (int axis) { return &param (axis == 2 ? row::cutoff : row::resonance); };
        melt.press = [this] (juce::Point<float> p) { presses.push_back (p); };
        melt.drag = [this] (const Drag& d, Touch& t) {
            drags.push_back (d);
            auto& p = param (d.axis == 2 ? row::cutoff : row::resonance);
            // Screen y grows downwards, so the sign is turned to make an upward drag raise the
            // value.
            const float amount = d.axis == 2 ? d.offset.x : -d.offset.y;
            // The value comes from the whole offset since the press, not from the parameter's
            // present value: 20 px sideways gives 0.5 + 20 / 200 = 0.6, whatever was there before.
            // The clamp keeps long drags within 0 to 1 before the conversion to the parameter's
            // own range.
            t.set (&p, p.convertFrom0to1 (juce::jlimit (0.0f, 1.0f, 0.5f + amount / 200.0f)));
        };

        // This zone sets neither param nor press, so it also stands for a zone that offers nothing
        // to learn and has no press action.
        Zone level;
        level.name = "level";
        level.hit = [] (juce::Point<float> p) { return juce::Rectangle<float> (0, 100, 200, 50).contains (p); };
        level.label = [] (int) { return juce::String ("OUT"); };
        level.drag = [this] (const Drag& d, Touch& t) {
            drags.push_back (d);
            auto& p = param (row::output);
            // Only the vertical offset counts. A purely sideways drag therefore writes exactly
            // 0.5, which still shows as a change from the 0.3 that the table test starts with.
            t.set (&p, p.convertFrom0to1 (juce::jlimit (0.0f, 1.0f, 0.5f - d.offset.y / 200.0f)));
        };

        touch.zones = { melt, level };
        touch.onName = [this] (const juce::String& name) {
            names.add (name);
            // Writes still pending must land in the step before; flushed after the new transaction
            // began, they would be undone together with this gesture.
            flush();
            processor->undoManager.beginNewTransaction (name);
        };
        touch.onLearn = [this] (juce::RangedAudioParameter* p, const juce::MouseEvent&) { learned.push_back (p); };
    }

    /** A press at `from`, drags to from + each offset, and the owner's release. */
    void gesture (juce::Point<float> from, const std::vector<juce::Point<float>>& offsets, juce::ModifierKeys mods = leftButton())
    {
        touch.mouseDown (mouseEventAt (view, from, mods));
        // Each offset is measured from the press, not from the previous drag, so { 6, 0 } followed
        // by { 6, -60 } ends 60 px above the press.
        for (const auto& o : offsets)
            touch.mouseDrag (mouseEventAt (view, from + o, mods, from));
        release();
    }

    // Plays the owner's part at mouse up: the gesture is ended first, then the held zone is let go
    // so that the next press starts with none.
    void release()
    {
        touch.endGesture();
        touch.active = nullptr;
    }

    juce::Component view;
    Touch touch;
    juce::StringArray names;
    std::vector<Drag> drags;
    std::vector<juce::Point<float>> presses;
    std::vector<juce::RangedAudioParameter*> learned;
};

TEST_F (TouchTest, EachGestureStartsPastItsThresholdAndIsOneNamedUndoStep)
{
    const juce::Point<float> melt (100, 50), level (100, 120);
    // The rows sit close to the limits on both sides. A two-axis zone ignores 4 px but starts at {
    // 4, 3 }, which is 5 px long; there sideways does not lead by enough, so axis 1 is chosen,
    // while { 5, 3 } gives axis 2. A one-axis zone ignores { 1, 1 }, about 1.4 px, and starts at 2
    // px in either direction.
    const struct
    {
        const char* what;
        juce::Point<float> from;
        std::vector<juce::Point<float>> offsets;
        juce::ModifierKeys mods;
        int axis;                 // 0: no gesture
        const char* name;
        int changed;              // the row that moves, -1 none
    } cases[] = {
        { "two-axis, 4 px", melt, { { 4, 0 }, { 0, 4 } }, leftButton(), 0, "", -1 },
        { "two-axis, 5 sideways 3 down", melt, { { 5, 3 } }, leftButton(), 2, "MELT  CUTOFF", row::cutoff },
        { "two-axis, 4 sideways 3 down", melt, { { 4, 3 } }, leftButton(), 1, "MELT  RESONANCE", row::resonance },
        { "two-axis, straight up", melt, { { 0, -40 } }, leftButton(), 1, "MELT  RESONANCE", row::resonance },
        { "the axis holds once chosen", melt, { { 6, 0 }, { 6, -60 } }, leftButton(), 2, "MELT  CUTOFF", row::cutoff },
        { "one-axis, 1.4 px", level, { { 1, 1 } }, leftButton(), 0, "", -1 },
        { "one-axis, 2 px", level, { { 0, -2 } }, leftButton(), 1, "OUT", row::output },
        { "one-axis, sideways starts it too", level, { { 30, 0 } }, leftButton(), 1, "OUT", row::output },
        { "shift: 7 px count as 1.75", level, { { 0, -7 } }, shiftLeft(), 0, "", -1 },
        { "shift: 8 px count as 2", level, { { 0, -7 }, { 0, -8 } }, shiftLeft(), 1, "OUT", row::output },
        { "outside every zone", { 100, 180 }, { { 0, -40 } }, leftButton(), 0, "", -1 },
    };

    for (const auto& c : cases)
    {
        // The callbacks write values around 0.5, so starting from 0.3 makes even the smallest drag
        // in the table a visible change.
        for (const int r : { row::cutoff, row::resonance, row::output })
            param (r).setValueNotifyingHost (0.3f);
        // The set-up writes must be flushed before the history is cleared, or they could turn up
        // later as an undo step of the case.
        flush();
        processor->undoManager.clearUndoHistory();
        names.clear();
        drags.clear();
        gestures.begun.clear();
        gestures.ended.clear();

        const float cutoff = plain (row::cutoff), resonance = plain (row::resonance), output = plain (row::output);
        gesture (c.from, c.offsets, c.mods);

        const auto steps = undoSteps();
        if (c.axis == 0)
        {
            EXPECT_TRUE (names.isEmpty()) << c.what;
            EXPECT_TRUE (drags.empty()) << c.what;
            EXPECT_TRUE (steps.isEmpty()) << c.what;
            EXPECT_TRUE (gestures.begun.empty()) << c.what;
            continue;
        }

        ASSERT_EQ (names.size(), 1) << c.what;
        EXPECT_EQ (names[0], c.name) << c.what;
        ASSERT_FALSE (drags.empty()) << c.what;
        EXPECT_EQ (drags.back().axis, c.axis) << c.what;
        EXPECT_FALSE (drags.back().fromWheel) << c.what;
        // Holds with shift too, because position is built from the scaled offset rather than from
        // where the mouse really is.
        EXPECT_EQ (drags.back().position, drags.back().start + drags.back().offset) << c.what;

        // The rows it was not about stay; the one it was about moved, in one change gesture.
        EXPECT_EQ (plain (row::cutoff) != cutoff, c.changed == row::cutoff) << c.what;
        EXPECT_EQ (plain (row::resonance) != resonance, c.changed == row::resonance) << c.what;
        EXPECT_EQ (plain (row::output) != output, c.changed == row::output) << c.what;
        if (c.changed < 0)
            continue;
        EXPECT_EQ (gestures.begun[c.changed], 1) << c.what;
        EXPECT_EQ (gestures.ended[c.changed], 1) << c.what;

        ASSERT_EQ (steps.size(), 1) << c.what;
        EXPECT_EQ (steps[0], c.name) << c.what;
        processor->undoManager.undo();
        // One undo must bring back the whole drag. The tolerance allows for rounding when the
        // value goes through the parameter's own range and back.
        EXPECT_NEAR (param (c.changed).getValue(), 0.3f, 1.0e-4f) << c.what;
    }
}

TEST_F (TouchTest, ShiftQuartersTheMovementThatReachesTheZone)
{
    // 40 px up counts as 10, so the zone sees the position 120 - 10 = 110 although the mouse is at
    // 80.
    gesture ({ 100, 120 }, { { 0, -40 } }, shiftLeft());
    ASSERT_FALSE (drags.empty());
    EXPECT_EQ (drags.back().offset, juce::Point<float> (0, -10));
    EXPECT_EQ (drags.back().start, juce::Point<float> (100, 120));
    EXPECT_EQ (drags.back().position, juce::Point<float> (100, 110));
}

TEST_F (TouchTest, ManySetsInOneDragMakeOneChangeGesture)
{
    const juce::Point<float> from (100, 50);
    touch.mouseDown (mouseEventAt (view, from));
    for (int i = 1; i <= 10; ++i)
        EXPECT_TRUE (touch.mouseDrag (mouseEventAt (view, from + juce::Point<float> (6.0f * (float) i, 0), leftButton(), from)));
    // Ten writes to the same parameter leave one entry, and its change gesture stays open until
    // the release.
    EXPECT_EQ (touch.touched.size(), 1u);
    EXPECT_EQ (gestures.begun[row::cutoff], 1);
    EXPECT_EQ (gestures.ended[row::cutoff], 0);
    EXPECT_TRUE (touch.moved);

    // Neither zone writes a text, so one is put here by hand to show that the release clears it.
    touch.text = "CUTOFF  2.1 kHz";
    release();
    EXPECT_EQ (gestures.ended[row::cutoff], 1);
    EXPECT_TRUE (touch.touched.empty());
    EXPECT_TRUE (touch.text.isEmpty());
    EXPECT_FALSE (touch.moved);
    EXPECT_EQ (names.size(), 1);
    EXPECT_EQ (undoSteps().size(), 1);
}

// A wheel turn needs no press or release and is not held to the drag threshold. The offset is -60
// px per unit of deltaY, so 0.1 gives -6, a quarter of that (-1.5) with shift, and -0.25 gives 15.
// Even the two-axis zone gets axis 1.
TEST_F (TouchTest, EveryWheelTurnIsAWholeStepOfItsOwn)
{
    const struct
    {
        float deltaY;
        juce::ModifierKeys mods;
        float offset;
    } cases[] = {
        { 0.1f, {}, -6.0f },
        { 0.1f, juce::ModifierKeys (juce::ModifierKeys::shiftModifier), -1.5f },
        { -0.25f, {}, 15.0f },
    };

    int turns = 0;
    for (const auto& c : cases)
    {
        juce::MouseWheelDetails wheel {};
        wheel.deltaY = c.deltaY;
        drags.clear();
        presses.clear();
        ASSERT_TRUE (touch.mouseWheelMove (mouseEventAt (view, { 100, 50 }, c.mods), wheel));
        ++turns;

        ASSERT_EQ (drags.size(), 1u);
        EXPECT_FLOAT_EQ (drags[0].offset.y, c.offset);
        EXPECT_EQ (drags[0].offset.x, 0.0f);
        EXPECT_EQ (drags[0].axis, 1);
        EXPECT_TRUE (drags[0].fromWheel);
        EXPECT_EQ (drags[0].start, juce::Point<float> (100, 50));
        ASSERT_EQ (presses.size(), 1u);
        EXPECT_TRUE (touch.touched.empty());   // closed at once
        // The counts are not cleared between turns, so they must grow by exactly one each time.
        EXPECT_EQ (gestures.begun[row::resonance], turns);
        EXPECT_EQ (gestures.ended[row::resonance], turns);
        EXPECT_EQ (names[names.size() - 1], "MELT  RESONANCE");
    }
    // The turns share one name, yet they stay separate steps.
    EXPECT_EQ (undoSteps().size(), turns);

    juce::MouseWheelDetails wheel {};
    wheel.deltaY = 0.1f;
    EXPECT_FALSE (touch.mouseWheelMove (mouseEventAt (view, { 100, 180 }), wheel));   // no zone there

    touch.zones[0].drag = nullptr;
    EXPECT_FALSE (touch.mouseWheelMove (mouseEventAt (view, { 100, 50 }), wheel));    // a zone without a drag
}

TEST_F (TouchTest, APopupClickOffersTheZonesParameterAndNeverStartsAGesture)
{
    for (const auto mods : { rightButton(), ctrlLeft() })
    {
        learned.clear();
        // False tells the owner that the press was not taken, although the parameter was offered
        // through onLearn.
        EXPECT_FALSE (touch.mouseDown (mouseEventAt (view, { 100, 50 }, mods)));
        ASSERT_EQ (learned.size(), 1u);
        EXPECT_EQ (learned[0], &param (row::resonance));   // axis 1's parameter
        EXPECT_EQ (touch.active, nullptr);
        // The 60 px would be far past the threshold, but without an active zone a drag does
        // nothing.
        EXPECT_FALSE (touch.mouseDrag (mouseEventAt (view, { 160, 50 }, mods, juce::Point<float> (100, 50))));
    }

    // The level zone offers nothing to learn: still no gesture.
    learned.clear();
    EXPECT_FALSE (touch.mouseDown (mouseEventAt (view, { 100, 120 }, rightButton())));
    EXPECT_TRUE (learned.empty());
    EXPECT_EQ (touch.active, nullptr);
    EXPECT_TRUE (names.isEmpty());
    EXPECT_TRUE (undoSteps().isEmpty());
}

TEST_F (TouchTest, TheFirstZoneAddedTakesThePressAndMissesTakeNothing)
{
    Zone over;
    over.name = "over";
    over.hit = [] (juce::Point<float>) { return true; };
    Zone blind;
    blind.name = "blind";   // no hit test: never found
    // Placed in front, so the search has to pass over a zone without a hit test before it reaches
    // "melt".
    touch.zones.insert (touch.zones.begin(), blind);
    // It accepts every point but comes last, so it only gets what the zones before it refuse.
    touch.zones.push_back (over);

    EXPECT_TRUE (touch.mouseDown (mouseEventAt (view, { 100, 50 })));
    ASSERT_NE (touch.active, nullptr);
    EXPECT_EQ (touch.active->name, "melt");
    EXPECT_EQ (touch.hover, touch.active);
    EXPECT_EQ (presses.size(), 1u);
    release();

    EXPECT_TRUE (touch.mouseDown (mouseEventAt (view, { 100, 180 })));
    EXPECT_EQ (touch.active->name, "over");   // no press action, still taken
    release();

    touch.zones.pop_back();
    EXPECT_FALSE (touch.mouseDown (mouseEventAt (view, { 100, 180 })));
    EXPECT_EQ (touch.active, nullptr);
    EXPECT_EQ (touch.zoneAt ({ 100, 180 }), nullptr);
    // The drag ends at y = 100, inside "level", and is still refused: the zone is decided at the
    // press, not by where the pointer goes later.
    EXPECT_FALSE (touch.mouseDrag (mouseEventAt (view, { 100, 100 }, leftButton(), juce::Point<float> (100, 180))));
}

TEST_F (TouchTest, AMoveHoversTheZoneUnderThePointerAndShowsItsCursor)
{
    touch.zones[0].cursor = juce::MouseCursor::CrosshairCursor;

    const struct
    {
        juce::Point<float> at;
        const char* hovered;   // null: none
        bool changed;
        juce::MouseCursor::StandardCursorType cursor;
    } moves[] = {
        { { 100, 50 }, "melt", true, juce::MouseCursor::CrosshairCursor },
        { { 120, 60 }, "melt", false, juce::MouseCursor::CrosshairCursor },
        { { 100, 120 }, "level", true, juce::MouseCursor::NormalCursor },
        { { 100, 190 }, nullptr, true, juce::MouseCursor::NormalCursor },
        { { 100, 195 }, nullptr, false, juce::MouseCursor::NormalCursor },
    };
    for (const auto& m : moves)
    {
        // The result is true only when the hovered zone changes, which includes leaving the last
        // zone but not moving about within one or outside them all.
        EXPECT_EQ (touch.mouseMove (view, m.at), m.changed) << m.at.toString();
        // A juce::String made from a null pointer is empty, so the rows without a zone compare
        // equal to the empty name.
        EXPECT_EQ (touch.hover != nullptr ? touch.hover->name : juce::String(), juce::String (m.hovered)) << m.at.toString();
        EXPECT_TRUE (view.getMouseCursor() == juce::MouseCursor (m.cursor)) << m.at.toString();
    }
}

TEST_F (TouchTest, NoWriteReachesAParameterFromANullOrAMappingOverAnEmptyArea)
{
    const float before = plain (row::cutoff);
    // A null parameter, a NaN and an infinity are each dropped before anything is recorded as
    // touched.
    touch.set (nullptr, 0.5f);
    touch.set (&param (row::cutoff), std::numeric_limits<float>::quiet_NaN());
    touch.set (&param (row::cutoff), std::numeric_limits<float>::infinity());
    EXPECT_TRUE (touch.touched.empty());
    EXPECT_EQ (plain (row::cutoff), before);

    // A zone whose drag maps the mouse over its own width, while that width is 0.
    float width = 0.0f;
    touch.zones[0].drag = [this, &width] (const Drag& d, Touch& t) {
        // With width 0, the 20 px drag gives 100 * 20 / 0, an infinity that set must refuse. The {
        // 0, 0 } drag before it is under the threshold and never gets here.
        t.set (&param (row::cutoff), 1000.0f + 100.0f * d.offset.x / width);
    };
    gesture ({ 100, 50 }, { { 0, 0 }, { 20, 0 } });
    EXPECT_EQ (plain (row::cutoff), before);
    // No change gesture was opened either, so a refused value leaves the host with nothing to
    // close.
    EXPECT_TRUE (gestures.begun.empty());
    EXPECT_TRUE (undoSteps().isEmpty());

    // The callback holds width by reference, so the same zone now maps 20 px to 1000 + 100 * 20 /
    // 200 = 1010 and the write goes through.
    width = 200.0f;
    gesture ({ 100, 50 }, { { 20, 0 } });
    EXPECT_NE (plain (row::cutoff), before);
}
} // namespace
