#include "ui/PadPanelRig.h"

#include "pad/FactoryTemplates.h"
#include "ui/EditorFixture.h"

#include <gtest/gtest.h>

namespace vt::test
{
namespace
{
using namespace vuro::torvella;

struct TouchCase
{
    bool hold;
    bool drive;
    bool corners;
};

std::string touchName (const ::testing::TestParamInfo<TouchCase>& info)
{
    const auto& c = info.param;
    return std::string (c.hold ? "Hold" : "NoHold") + (c.drive ? "Drive" : "NoDrive") + (c.corners ? "Corners" : "Axes");
}

/** The pad's four targets in either mode: AXES from THE MELT (X CUTOFF, Y RESONANCE, Z DRIVE,
    W ENV AMOUNT), CORNERS from INTO THE MELT (W CUTOFF, X DRIVE, Y RESONANCE, Z HEAT, all up). */
class PadTouchMatrix : public PadPanelTest, public ::testing::WithParamInterface<TouchCase>
{
protected:
    static constexpr int targets[4] = { row::cutoff, row::resonance, row::filterDrive, row::heat };
    static constexpr float starts[4] = { 0.3f, 0.4f, 0.1f, 0.2f };

    void SetUp() override
    {
        const auto& c = GetParam();
        const auto& factory = engine().setup.templates;
        engine().applyTemplate (factory[c.corners ? 8 : 0], false);
        ASSERT_EQ (factory[8].name, "INTO THE MELT");
        engine().set ("hold", c.hold);
        setAxis (0, 0.2f);
        setAxis (1, 0.2f);
        tick();
        tick (500.0);   // the touch those moves opened has closed
        ASSERT_FALSE (engine().touching);
        for (int i = 0; i < 4; ++i)
            setValue (targets[i], starts[i]);
        if (c.drive)
            engine().setDrive (true);   // around the dot as it stands, not ticked yet
        open();
        flush();
        processor->undoManager.clearUndoHistory();
        gestures.begun.clear();
        gestures.ended.clear();
    }

    /** What a target should hold with the dot at (x, y) during the touch. */
    float expectedDuringTouch (int target, float x, float y) const
    {
        if (! GetParam().corners)
            return target == 0 ? x : target == 1 ? y : starts[target];
        // INTO THE MELT: cutoff on W (top left), drive on X (top right), resonance on Y
        // (bottom left), heat on Z (bottom right), each pulling up from its start.
        const float weight[4] = { (1 - x) * y, (1 - x) * (1 - y), x * y, x * (1 - y) };
        return starts[target] + weight[target] * (1.0f - starts[target]);
    }
};

TEST_P (PadTouchMatrix, PressDragReleaseMovesTargetsGesturesAndUndoAsTheModesSay)
{
    const auto& c = GetParam();
    processor->undoManager.beginNewTransaction();   // as the editor does at every press

    press (pointOf (0.25f, 0.25f));
    ASSERT_TRUE (engine().handOn);
    EXPECT_NEAR (axis (0), 0.25f, 1e-4f);
    EXPECT_NEAR (axis (1), 0.25f, 1e-4f);
    drag (pointOf (0.4f, 0.6f));
    tick();   // the engine carries the dot's move to the targets
    for (int t = 0; t < 4; ++t)
        EXPECT_NEAR (value (targets[t]), expectedDuringTouch (t, 0.4f, 0.6f), 1e-4f) << "target " << t << " during the drag";

    // Every axis and every target is inside a gesture while the hand is on.
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ (gestures.begun[kNumParams + i], 1) << "axis " << i;
    for (int i = 0; i < 4; ++i)
    {
        const int target = engine().setup.params[(size_t) engine().target (i)]->getParameterIndex();
        EXPECT_EQ (gestures.begun[target], 1) << "row " << target;
    }
    EXPECT_TRUE (gestures.ended.empty());
    EXPECT_EQ (gestures.begun.size(), 8u);

    release (pointOf (0.4f, 0.6f));
    EXPECT_FALSE (engine().handOn);
    EXPECT_FALSE (engine().touching);
    EXPECT_EQ (gestures.ended, gestures.begun) << "a parameter left inside a gesture";

    const bool springBack = ! c.hold && ! c.drive;
    for (int t = 0; t < 4; ++t)
        EXPECT_NEAR (value (targets[t]), springBack ? starts[t] : expectedDuringTouch (t, 0.4f, 0.6f), 1e-4f) << "target " << t;
    EXPECT_NEAR (axis (0), springBack ? 0.2f : 0.4f, 1e-4f);
    EXPECT_NEAR (axis (1), springBack ? 0.2f : 0.6f, 1e-4f);

    const auto steps = undoSteps();
    if (springBack)
    {
        // Everything went back where it was: the step holds nothing and leaves no entry.
        tick();
        EXPECT_TRUE (undoSteps().isEmpty());
        for (int t = 0; t < 4; ++t)
            EXPECT_NEAR (value (targets[t]), starts[t], 1e-4f) << "the spring-back moved target " << t << " again";
    }
    else
    {
        ASSERT_EQ (steps.size(), 1);
        processor->undoManager.undo();
        for (int t = 0; t < 4; ++t)
            EXPECT_NEAR (value (targets[t]), starts[t], 1e-4f) << "undo of target " << t;
        EXPECT_NEAR (axis (0), 0.2f, 1e-4f);
        processor->undoManager.redo();
    }

    if (c.drive)
    {
        // The drive carries on around the dot where the hand left it, its turn restarted.
        EXPECT_FLOAT_EQ (engine().originX, 0.4f);
        EXPECT_FLOAT_EQ (engine().originY, 0.6f);
        tick();
        EXPECT_NEAR (axis (0), 0.4f + 0.35f, 0.01f);   // the circle's start, 16 ms into a 2 s turn
        EXPECT_NEAR (axis (1), 0.6f, 0.02f);
    }
}

INSTANTIATE_TEST_SUITE_P (Matrix, PadTouchMatrix,
                          ::testing::Values (TouchCase { false, false, false }, TouchCase { true, false, false },
                                             TouchCase { false, true, false }, TouchCase { true, true, false },
                                             TouchCase { false, false, true }, TouchCase { true, false, true },
                                             TouchCase { false, true, true }, TouchCase { true, true, true }),
                          touchName);

//==============================================================================
class PadTouch : public PadPanelTest
{
protected:
    void SetUp() override
    {
        engine().applyTemplate (engine().setup.templates.front(), false);
        setAxis (0, 0.5f);
        setAxis (1, 0.5f);
        setAxis (2, 0.0f);
        setAxis (3, 0.0f);
        tick();
        tick (500.0);   // the touch those moves opened has closed
        open();
    }

    /** The left button with `keys`, unless `keys` names a button of its own. */
    static juce::ModifierKeys with (int keys)
    {
        const juce::ModifierKeys mods (keys);
        return mods.isAnyMouseButtonDown() ? mods : juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier | keys);
    }
};

TEST_F (PadTouch, ZsAndShiftsDragsMoveZAndWInAxesModeAndTheDotInCorners)
{
    const auto alt = juce::ModifierKeys::altModifier;
    const auto shift = juce::ModifierKeys::shiftModifier;
#if JUCE_MAC
    const auto depth = alt;
#else
    // Linux desktops take alt-drag for moving the window: Z has the middle button.
    const auto depth = juce::ModifierKeys::middleButtonModifier;
#endif
    struct Case
    {
        bool corners;
        int keys;
        float up;            // drag upward by this share of the pad's height
        int movedAxis;       // -1: the dot follows the mouse
        float expected;
    } cases[] = {
        { false, alt, 0.5f, 2, 0.5f },          { false, shift, 0.25f, 3, 0.25f }, { false, alt | shift, 0.5f, 2, 0.5f },
        { false, alt, 2.0f, 2, 1.0f },          // beyond a pad height: held at 1
        { true, alt, 2.0f, -1, 0.0f },          { true, shift, 2.0f, -1, 0.0f },
        { false, depth, 0.5f, 2, 0.5f },        { false, depth | shift, 0.25f, 2, 0.25f },
        { false, depth, 2.0f, 2, 1.0f },        { true, depth, 2.0f, -1, 0.0f },
    };

    for (const auto& c : cases)
    {
        engine().set ("corners", c.corners);
        setAxis (2, 0.0f);
        setAxis (3, 0.0f);
        const auto from = pointOf (0.3f, 0.3f);
        const auto to = from - juce::Point<float> (0.0f, c.up * (float) panel->padArea.getHeight());
        press (from, with (c.keys));
        drag (to, with (c.keys));
        const auto trace = ::testing::Message() << "corners " << c.corners << " keys " << c.keys;
        if (c.movedAxis >= 0)
        {
            EXPECT_NEAR (axis (c.movedAxis), c.expected, 1.0f / 246.0f) << trace;   // a whole pixel
            EXPECT_NEAR (axis (0), 0.5f, 1e-6f) << trace << ": the dot stays";
        }
        else
        {
            EXPECT_NEAR (axis (2), 0.0f, 1e-6f) << trace;
            EXPECT_NEAR (axis (3), 0.0f, 1e-6f) << trace;
            EXPECT_NEAR (axis (1), 1.0f, 1e-3f) << trace << ": the dot pinned to the top edge";
        }
        release (to);
        setAxis (0, 0.5f);
        setAxis (1, 0.5f);
        tick();
    }
}

TEST_F (PadTouch, PressesOutsideTheSquareOffPadAndPopupClicks)
{
    // Outside the square: nothing at all.
    press ({ 100.0f, 100.0f });
    EXPECT_FALSE (engine().handOn);
    EXPECT_TRUE (said.isEmpty());
    EXPECT_TRUE (learns.empty());

    // A popup click (right button or ctrl) hands the four axes to the MIDI hook, on or off.
    for (const bool on : { true, false })
    {
        engine().set ("on", on);
        for (const auto mods : { rightButton(), ctrlLeft() })
        {
            learns.clear();
            press (pointOf (0.7f, 0.7f), mods);
            ASSERT_EQ (learns.size(), 1u);
            EXPECT_EQ (learns[0].axes, (std::vector<int> { 0, 1, 2, 3 }));
            EXPECT_EQ (learns[0].name, "THE PAD");
            EXPECT_EQ (learns[0].anchor, panel.get());
            EXPECT_FALSE (engine().handOn);
            EXPECT_FLOAT_EQ (axis (0), 0.5f);
        }
    }

    // Off: a left press says so and moves nothing.
    press (pointOf (0.9f, 0.9f));
    EXPECT_EQ (said.joinIntoString ("\n"), "PAD IS OFF  |  PRESS ON");
    EXPECT_FALSE (engine().handOn);
    EXPECT_FLOAT_EQ (axis (0), 0.5f);
}

TEST_F (PadTouch, WheelMovesZOrWInAxesModeOnly)
{
    struct Case
    {
        bool corners;
        bool shift;
        juce::Point<float> at;   // in pad values; outside when beyond 0..1 by far
        float dx, dy;
        float z, w;
    } cases[] = {
        { false, false, { 0.5f, 0.5f }, 0.0f, 0.2f, 0.1f, 0.0f },   // vertical wins
        { false, true, { 0.5f, 0.5f }, 0.0f, 0.4f, 0.0f, 0.2f },    // shift: W
        { false, false, { 0.5f, 0.5f }, 0.6f, 0.2f, 0.3f, 0.0f },   // horizontal larger
        { false, false, { 0.5f, 0.5f }, 0.0f, -0.5f, 0.0f, 0.0f },  // held at 0
        { false, false, { -1.0f, 0.5f }, 0.0f, 0.4f, 0.0f, 0.0f },  // outside the square
        { true, false, { 0.5f, 0.5f }, 0.0f, 0.4f, 0.0f, 0.0f },    // CORNERS: nothing
    };
    for (const auto& c : cases)
    {
        engine().set ("corners", c.corners);
        setAxis (2, 0.0f);
        setAxis (3, 0.0f);
        juce::MouseWheelDetails wheel {};
        wheel.deltaX = c.dx;
        wheel.deltaY = c.dy;
        const auto mods = c.shift ? juce::ModifierKeys (juce::ModifierKeys::shiftModifier) : juce::ModifierKeys();
        panel->mouseWheelMove (mouseEventAt (*panel, pointOf (c.at.x, c.at.y), mods), wheel);
        EXPECT_NEAR (axis (2), c.z, 1e-6f) << c.dx << " " << c.dy;
        EXPECT_NEAR (axis (3), c.w, 1e-6f) << c.dx << " " << c.dy;
    }
    EXPECT_FALSE (engine().touching);   // the wheel opens no touch of its own
}

TEST_F (PadTouch, EscapeAloneClosesOtherKeysGoOn)
{
    int closes = 0;
    const auto esc = juce::KeyPress::escapeKey;
    EXPECT_FALSE (panel->keyPressed (juce::KeyPress (esc)));   // no close hook: the editor's
    panel->onClose = [&] { ++closes; };
    EXPECT_TRUE (panel->keyPressed (juce::KeyPress (esc)));
    EXPECT_EQ (closes, 1);
    for (const int mods : { juce::ModifierKeys::shiftModifier, juce::ModifierKeys::ctrlModifier, juce::ModifierKeys::altModifier })
        EXPECT_FALSE (panel->keyPressed (juce::KeyPress (esc, juce::ModifierKeys (mods), 0)));
    EXPECT_FALSE (panel->keyPressed (juce::KeyPress ('a')));
    EXPECT_EQ (closes, 1);
}

TEST_F (PadTouch, TrailKeepsDistinctPositionsAndFadesOverTwentyFiveTicks)
{
    panel->timerCallback();
    EXPECT_EQ (panel->trailHead, 1);   // the first tick always writes the dot
    EXPECT_FLOAT_EQ (panel->trail[0].x, 0.5f);
    EXPECT_EQ (panel->lastChangeCount, engine().changeCount);

    panel->timerCallback();
    EXPECT_EQ (panel->trailHead, 1);   // the dot did not move: no new point

    for (int i = 0; i < 40; ++i)
    {
        setAxis (0, (float) (i % 20) / 20.0f);
        panel->timerCallback();
    }
    EXPECT_EQ (panel->trailHead, (1 + 40) % vuro::pad::Panel::trailLength);

    int fresh = 0;
    for (const auto& p : panel->trail)
        fresh += p.age < 1.0f ? 1 : 0;
    EXPECT_EQ (fresh, 24);   // points younger than 25 ticks are still visible

    // A change of the settings refreshes the panel on the next tick.
    engine().set ("corners", true);
    panel->timerCallback();
    EXPECT_TRUE (panel->cornerButtons[0].isVisible());
}

//==============================================================================
// The panel can go while the hand is on the dot: it lets go as a release would.
TEST_F (PadTouch, ClosingThePanelMidDragReleasesTheHand)
{
    setValue (row::cutoff, 0.3f);
    press (pointOf (0.5f, 0.5f));
    drag (pointOf (0.9f, 0.9f));
    tick();
    EXPECT_NEAR (value (row::cutoff), 0.9f, 1e-4f);

    panel.reset();   // as Escape, RANDOM, a skin change or the window closing do
    EXPECT_FALSE (engine().handOn);
    EXPECT_FALSE (engine().touching);
    EXPECT_EQ (gestures.ended, gestures.begun);
    EXPECT_NEAR (value (row::cutoff), 0.3f, 1e-4f);   // HOLD off: it springs back
    EXPECT_NEAR (axis (0), 0.5f, 1e-4f);
}

class PadTeardown : public EditorFixture
{
};

TEST_F (PadTeardown, EveryWayOfClosingTheOpenPanelLetsGoOfTheDot)
{
    auto& pad = *processor->pad;
    pad.stopTimer();
    const std::function<void (VuroTorvellaEditor&)> closers[] = {
        [] (VuroTorvellaEditor& e) { e.toggleRandomDock(); },
        [] (VuroTorvellaEditor& e) { e.toggleResetPanel(); },
        [] (VuroTorvellaEditor& e) { e.toggleVuroPad(); },
    };
    for (const auto& close : closers)
    {
        auto editor = openEditor();
        editor->toggleVuroPad();
        ASSERT_NE (editor->padPanel, nullptr);
        auto& panel = *editor->padPanel;
        const auto at = vuro::pad::PadSquare::of (panel.padArea).pointOf (0.8f, 0.8f);
        panel.mouseDown (mouseEventAt (panel, at));
        ASSERT_TRUE (pad.handOn);
        close (*editor);
        EXPECT_EQ (editor->padPanel, nullptr);
        EXPECT_FALSE (pad.handOn);
        EXPECT_FALSE (pad.touching);
        EXPECT_NEAR (pad.axes[0]->getValue(), 0.5f, 1e-4f);   // back where it was
    }

    // The window closing with the hand on the dot.
    auto editor = openEditor();
    editor->toggleVuroPad();
    auto& panel = *editor->padPanel;
    panel.mouseDown (mouseEventAt (panel, vuro::pad::PadSquare::of (panel.padArea).pointOf (0.1f, 0.1f)));
    ASSERT_TRUE (pad.handOn);
    editor.reset();
    EXPECT_FALSE (pad.handOn);
    EXPECT_FALSE (pad.touching);
}
} // namespace
} // namespace vt::test

namespace vt::test
{
namespace
{
class PadMidiHook : public EditorFixture
{
};

TEST_F (PadMidiHook, ThePanelsLearnReachesTheEditorsMenuAsTargets615To618)
{
    auto editor = openEditor();
    editor->toggleVuroPad();
    auto& panel = *editor->padPanel;

    // The editor installs its MIDI menu; without one, a right click on the pad does nothing.
    EXPECT_TRUE (editor->midiMenuFor != nullptr);
    editor->midiMenuFor = nullptr;
    const auto inside = vuro::pad::PadSquare::of (panel.padArea).pointOf (0.5f, 0.5f);
    panel.mouseDown (mouseEventAt (panel, inside, rightButton()));
    EXPECT_FALSE (processor->pad->handOn);

    std::vector<std::vector<int>> targets;
    juce::StringArray names;
    std::vector<juce::Component*> anchors;
    editor->midiMenuFor = [&] (std::vector<int> t, const juce::String& name, juce::Component* anchor) {
        targets.push_back (t);
        names.add (name);
        anchors.push_back (anchor);
    };
    panel.mouseDown (mouseEventAt (panel, inside, rightButton()));
    panel.targetChosen (2, vuro::pad::Panel::learnItem);
    ASSERT_EQ (targets.size(), 2u);
    EXPECT_EQ (targets[0], (std::vector<int> { 615, 616, 617, 618 }));
    EXPECT_EQ (names[0], "THE PAD");
    EXPECT_EQ (anchors[0], &panel);
    EXPECT_EQ (targets[1], std::vector<int> { 617 });
    EXPECT_EQ (names[1], "PAD Z");
    EXPECT_EQ (anchors[1], &panel.targetButtons[2]);
}
} // namespace
} // namespace vt::test
