#include "ProcessorRig.h"
#include "params/MainParams.h"
#include "params/MainRows.h"
#include "processor/HistoryNames.h"
#include "ui/look/Palette.h"
#include "ui/winds/TolvaneView.h"

#include <gtest/gtest.h>

#include <vector>

using namespace vt::test;
using vuro::torvella::ui::TolvaneView;
namespace row = vuro::torvella::row;
namespace tv = vuro::torvella::ui::tolvane;

namespace
{
// A wind's rows by key.
constexpr int onKey = 0, levelKey = 1, panKey = 2, cutoffKey = 23, resKey = 24;

/** The winds' picture at 802 x 202 (an inner area of 800 x 200, the ice line at 129) on a
    processor whose audio never ran, so the picture reads the parameters; its callbacks
    caught. */
class TolvaneViewTest : public ProcessorUiTest
{
protected:
    TolvaneViewTest()
    {
        for (int wind = 0; wind < 4; ++wind)
            setPlain (row::wind (wind, onKey), 0.0f);
        flush();
        processor->undoManager.clearUndoHistory();

        view.setSize (802, 202);
        view.status = [this] (const juce::String& text) { said.add (text); };
        view.openRack = [this] { ++racksOpened; };
        view.midiMenu = [this] (int target, juce::Component* anchor) {
            menus.push_back (target);
            EXPECT_EQ (anchor, &view);
        };
    }

    void windOn (int wind, float level, float pan = 0.0f)
    {
        setPlain (row::wind (wind, onKey), 1.0f);
        setPlain (row::wind (wind, levelKey), level);
        setPlain (row::wind (wind, panKey), pan);
        flush();
        processor->undoManager.clearUndoHistory();
    }

    /** A press at `from`, a drag through each offset, the release (a single click). */
    void gesture (juce::Point<float> from, std::vector<juce::Point<float>> offsets, juce::ModifierKeys mods = leftButton())
    {
        view.mouseDown (mouseEventAt (view, from, mods));
        juce::Point<float> at = from;
        for (auto o : offsets)
        {
            at = from + o;
            view.mouseDrag (mouseEventAt (view, at, mods, from));
        }
        view.mouseUp (mouseEventAt (view, at, mods, from));
    }

    TolvaneView view { *processor };
    juce::StringArray said;
    int racksOpened = 0;
    std::vector<int> menus;
};
} // namespace

TEST_F (TolvaneViewTest, ZonesComeInHitCodeOrderWithTheirHintsAndCursors)
{
    ASSERT_EQ (view.touch.zones.size(), 6u);
    const char* names[] = { "NORTE", "SUR", "ORIENTE", "PONIENTE", "sun", "ice" };
    for (size_t i = 0; i < 6; ++i)
        EXPECT_EQ (view.touch.zones[i].name, names[i]);
    EXPECT_EQ (view.touch.zones[4].hint, tv::sunHint());
    EXPECT_EQ (view.touch.zones[5].hint, tv::iceHint());
    EXPECT_TRUE (view.touch.zones[0].twoAxis);
    EXPECT_FALSE (view.touch.zones[5].twoAxis);
    EXPECT_EQ (view.touch.zones[4].cursor, juce::MouseCursor::DraggingHandCursor);
    EXPECT_EQ (view.touch.zones[5].cursor, juce::MouseCursor::NormalCursor);
    EXPECT_FLOAT_EQ (view.faults.strength, 0.4f);
    EXPECT_EQ (view.display.bpm, 120.0);
    EXPECT_EQ (view.pressedWind, -1);
}

TEST_F (TolvaneViewTest, TheHitTestReadsTheParameters)
{
    // Every wind off: sky, ice and the page wind's sun only.
    setPlain (row::wind (0, cutoffKey), vuro::torvella::fromKnob (row::wind (0, cutoffKey), 1.0f));
    EXPECT_EQ (view.hitTest ({ 100, 50 }), tv::hitNothing);
    EXPECT_EQ (view.hitTest ({ 100, 180 }), tv::hitIce);
    EXPECT_EQ (view.hitTest ({ 593, 30 }), tv::hitSun);
    EXPECT_EQ (view.hitTest ({ 401, 70 }), tv::hitNothing);

    windOn (0, 0.5f);
    EXPECT_EQ (view.hitTest ({ 401, 70 }), 0);
    // The sun follows CUTOFF in knob position, and belongs to the page's wind.
    view.layer = 3;
    setPlain (row::wind (3, cutoffKey), vuro::torvella::fromKnob (row::wind (3, cutoffKey), 0.5f));
    EXPECT_NEAR (view.sunBounds().getCentreY(), 72.0f, 0.05f);
    EXPECT_EQ (view.hitTest ({ 593, 72 }), tv::hitSun);   // PONIENTE is off, its sun still plays
    EXPECT_NEAR (view.landing (0).x, 401.0f, 1.0e-3f);
}

TEST_F (TolvaneViewTest, DraggingAWindSetsLevelOrPanAsOneNamedStep)
{
    windOn (0, 0.5f);

    // Up 80 px of 160: LEVEL 0.5 -> 1.
    gesture ({ 401, 70 }, { { 0, -3 }, { 1, -40 }, { 1, -80 } });
    EXPECT_NEAR (plain (row::wind (0, levelKey)), 1.0f, 1.0e-4f);
    auto steps = undoSteps();
    ASSERT_EQ (steps.size(), 1);
    EXPECT_EQ (vuro::torvella::HistoryNames::labelOf (steps[0]), "NORTE  LEVEL  (LA TOLVANE)");
    EXPECT_TRUE (said.contains ("NORTE  LEVEL  100%"));
    EXPECT_EQ (gestures.begun[row::wind (0, levelKey)], 1);
    EXPECT_EQ (gestures.ended[row::wind (0, levelKey)], 1);
    EXPECT_EQ (view.pressedWind, -1);
    EXPECT_TRUE (view.touch.text.isEmpty());

    // Sideways 152 px of 304: PAN 0 -> 0.5, the axis fixed by the first move.
    said.clear();
    gesture ({ 401, 70 }, { { 10, 1 }, { 152, 60 } });
    EXPECT_NEAR (plain (row::wind (0, panKey)), 0.5f, 1.0e-3f);
    EXPECT_NEAR (plain (row::wind (0, levelKey)), 1.0f, 1.0e-4f);
    steps = undoSteps();
    ASSERT_EQ (steps.size(), 2);
    EXPECT_EQ (vuro::torvella::HistoryNames::labelOf (steps[0]), "NORTE  PAN  (LA TOLVANE)");
    EXPECT_TRUE (said.contains ("NORTE  PAN  50% R"));

    // With shift a quarter as fast.
    setPlain (row::wind (0, panKey), 0.0f);
    gesture ({ 401, 70 }, { { 10, 0 }, { 152, 0 } }, shiftLeft());
    EXPECT_NEAR (plain (row::wind (0, panKey)), 0.125f, 1.0e-3f);
}

TEST_F (TolvaneViewTest, AMoveUnderFivePixelsChangesNothingAndNamesNoStep)
{
    windOn (1, 0.3f);
    gesture ({ 401, 190 }, { { 2, -2 }, { 3, -3 } });
    EXPECT_FLOAT_EQ (plain (row::wind (1, levelKey)), 0.3f);
    EXPECT_TRUE (undoSteps().isEmpty());
    // The press showed the zone's hint.
    ASSERT_FALSE (said.isEmpty());
    EXPECT_EQ (said[0], tv::windHint (1));
}

TEST_F (TolvaneViewTest, DraggingTheSunMovesCutoffInKnobPositionAndRes)
{
    view.layer = 2;
    const int cutoffRow = row::wind (2, cutoffKey), resRow = row::wind (2, resKey);
    setPlain (cutoffRow, vuro::torvella::fromKnob (cutoffRow, 0.25f));
    setPlain (resRow, 0.0f);
    flush();
    processor->undoManager.clearUndoHistory();

    // The sun at knob 0.25 stands at y 100.5; up 64 px of 128 adds half the knob's travel.
    const juce::Point<float> sun { 593, 100 };
    ASSERT_EQ (view.hitTest (sun), tv::hitSun);
    gesture (sun, { { 0, -10 }, { 0, -64 } });
    EXPECT_NEAR (vuro::torvella::toKnob (cutoffRow, plain (cutoffRow)), 0.75f, 1.0e-3f);
    auto steps = undoSteps();
    ASSERT_EQ (steps.size(), 1);
    EXPECT_EQ (vuro::torvella::HistoryNames::labelOf (steps[0]), "ORIENTE  CUTOFF  (THE SUN)");
    EXPECT_TRUE (said[said.size() - 1].startsWith ("ORIENTE  CUTOFF  "));
    EXPECT_TRUE (said[said.size() - 1].endsWith (processor->params[(size_t) cutoffRow]->getCurrentValueAsText()));

    // Sideways 100 px of 400: RES 0 -> 0.25. The sun now stands higher.
    const auto high = view.sunBounds().getCentre();
    gesture (high, { { 10, 0 }, { 100, 0 } });
    EXPECT_NEAR (plain (resRow), 0.25f, 1.0e-3f);
    steps = undoSteps();
    ASSERT_EQ (steps.size(), 2);
    EXPECT_EQ (vuro::torvella::HistoryNames::labelOf (steps[0]), "ORIENTE  RES  (THE SUN)");
}

TEST_F (TolvaneViewTest, TheWheelIsOneStepAndSaysTheHint)
{
    windOn (3, 0.5f);
    const juce::Point<float> on { 60, 70 };   // on PONIENTE's path from (1, 63)
    ASSERT_EQ (view.hitTest (on), 3);
    view.mouseMove (mouseEventAt (view, on, {}));
    juce::MouseWheelDetails wheel {};
    wheel.deltaY = 0.5f;   // 30 px up of 160
    view.mouseWheelMove (mouseEventAt (view, on, {}), wheel);
    EXPECT_NEAR (plain (row::wind (3, levelKey)), 0.5f + 30.0f / 160.0f, 1.0e-3f);
    const auto steps = undoSteps();
    ASSERT_EQ (steps.size(), 1);
    EXPECT_EQ (vuro::torvella::HistoryNames::labelOf (steps[0]), "PONIENTE  LEVEL  (LA TOLVANE)");
    EXPECT_EQ (said[said.size() - 1], tv::windHint (3));
    EXPECT_TRUE (view.touch.text.isEmpty());
}

TEST_F (TolvaneViewTest, DoubleClickAnywhereOnThePictureFlipsHold)
{
    windOn (0, 0.5f);
    const float before = plain (row::hold);
    const juce::Point<float> places[] = { { 401, 70 }, view.sunBounds().getCentre(), { 100, 180 } };   // a wind, the sun, the ice
    for (auto p : places)
    {
        said.clear();
        view.mouseDoubleClick (mouseEventAt (view, p, leftButton(), {}, 2));
        const bool on = plain (row::hold) > 0.5f;
        EXPECT_EQ (said[0], on ? "HOLD  |  THE ICE HOLDS THE NOTES" : "HOLD OFF  |  THE NOTES LET GO");
    }
    EXPECT_NE (plain (row::hold) > 0.5f, before > 0.5f);   // three flips
    EXPECT_EQ (undoSteps().size(), 3);

    // The sky is no zone: nothing.
    view.mouseDoubleClick (mouseEventAt (view, { 100, 50 }, leftButton(), {}, 2));
    EXPECT_EQ (undoSteps().size(), 3);
}

TEST_F (TolvaneViewTest, ARightClickOffersLevelOrCutoffToMidiLearnAndNothingOnTheIce)
{
    windOn (1, 0.5f);
    view.layer = 1;
    const struct { juce::Point<float> p; juce::ModifierKeys mods; int target; } cases[] = {
        { { 401, 190 }, rightButton(), row::wind (1, levelKey) },
        { { 401, 190 }, ctrlLeft(), row::wind (1, levelKey) },
        { view.sunBounds().getCentre(), rightButton(), row::wind (1, cutoffKey) },
        { { 100, 180 }, rightButton(), -1 },
        { { 100, 50 }, rightButton(), -1 },
    };
    for (const auto& c : cases)
    {
        menus.clear();
        view.mouseDown (mouseEventAt (view, c.p, c.mods));
        view.mouseUp (mouseEventAt (view, c.p, c.mods));
        if (c.target < 0)
            EXPECT_TRUE (menus.empty());
        else
            EXPECT_EQ (menus, std::vector<int> { c.target });
    }
    EXPECT_TRUE (undoSteps().isEmpty());
}

TEST_F (TolvaneViewTest, ACrackClickOpensDiRazurOnlyAfterAPaintAndUnlessMovedFivePixels)
{
    // Before any paint there are no cracks: a click on the ice opens nothing.
    gesture ({ 400, 170 }, {});
    EXPECT_EQ (racksOpened, 0);

    // Paint at a moment that shows cracks, then press on the middle of one.
    for (double t = 0.0; t < 60.0 && view.cracks.empty(); t += 0.5)
    {
        view.clock = t;
        (void) paintOnto (view, juce::Colours::black);
    }
    ASSERT_FALSE (view.cracks.empty());
    const auto on = [this] {
        for (const auto& crack : view.cracks)
        {
            const auto p = crack.getPointAlongLineProportionally (0.5f);
            if (view.hitTest (p) == tv::hitIce && p.y < 200.0f)
                return p;
        }
        return juce::Point<float> { -1.0f, -1.0f };
    }();
    ASSERT_GT (on.x, 0.0f);

    const struct { const char* what; std::vector<juce::Point<float>> moves; int opened; } cases[] = {
        { "a click", {}, 1 },
        { "a wobble of 4 px", { { 3, 0 }, { 4, 0 } }, 1 },
        { "a move of 5 px cancels", { { 5, 0 }, { 0, 0 } }, 0 },
        { "a move of 3, 4 cancels", { { 3, 4 } }, 0 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        racksOpened = 0;
        gesture (on, c.moves);
        EXPECT_EQ (racksOpened, c.opened);
        EXPECT_FALSE (view.crackArmed);
    }

    // A right click, or the second click of a double, opens nothing.
    racksOpened = 0;
    gesture (on, {}, rightButton());
    view.mouseDown (mouseEventAt (view, on, leftButton(), {}, 2));
    view.mouseDoubleClick (mouseEventAt (view, on, leftButton(), {}, 2));
    view.mouseUp (mouseEventAt (view, on, leftButton(), {}, 2));
    EXPECT_EQ (racksOpened, 0);

    // Far from every crack: nothing.
    racksOpened = 0;
    const juce::Point<float> off { 2.0f, 199.0f };
    bool far = true;
    for (const auto& crack : view.cracks)
        far = far && tv::distanceToSegment (off, crack) >= 7.0f;
    if (far)
    {
        gesture (off, {});
        EXPECT_EQ (racksOpened, 0);
    }
}

TEST_F (TolvaneViewTest, TheTickAdvancesTheClockOnlyWhileShowing)
{
    vuro::tolvane::Engine::Display block {};
    block.peaks[2] = 0.5f;
    view.tick (block, 1000.0, false);
    EXPECT_FLOAT_EQ (view.display.peaks[2], 0.5f);
    EXPECT_FLOAT_EQ (view.tickDt, 0.0f);   // hidden: no time passes
    EXPECT_EQ (view.clock, 0.0);
    EXPECT_EQ (view.frame, 0);
    EXPECT_EQ (view.lastTickMs, 1000.0);

    // Showing: the time since the last tick, at most 0.2 s; the faults fed by the loudest wind.
    const struct { double at; float dt; } ticks[] = { { 1050.0, 0.05f }, { 2050.0, 0.2f }, { 2040.0, 0.0f } };
    double clock = 0.0;
    for (const auto& t : ticks)
    {
        view.tick (block, t.at, true);
        clock += t.dt;
        EXPECT_NEAR (view.tickDt, t.dt, 1.0e-6f);
        EXPECT_NEAR (view.clock, clock, 1.0e-6);
    }
    EXPECT_EQ (view.frame, 3);
    EXPECT_EQ (view.faults.ticks, 3);
    EXPECT_GT (view.faults.level, 0.0f);

    // The very first tick counts 1/30 s.
    TolvaneView fresh { *processor };
    fresh.tick (block, 5000.0, true);
    EXPECT_NEAR (fresh.tickDt, 1.0f / 30.0f, 1.0e-6f);
}
