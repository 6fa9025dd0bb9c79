/*
 * Follows a touch from the first axis move to its end. An axis change only raises a flag; the next
 * timer tick opens the touch, begins one gesture per target and moves the targets, either straight
 * from their axes or by corner weights from their values at the start of the touch. The touch ends
 * 400 ms after the last move seen, when the dot is released, or when a template or new state
 * replaces the settings. These tests drive that sequence with the fixture's clock and use the
 * gesture log to check that each begin has its end.
 */
#include "PadFixture.h"

#include "pad/FactoryTemplates.h"
#include "support/Allocations.h"

#include <thread>

namespace
{
namespace rows = vuro::torvella::row;

using vt::test::pad::GestureLog;
using vt::test::pad::PadFixture;

// Adds a gesture log to the watched rows for the length of each test. A test that called build()
// again would lose these listeners along with the old processor.
class PadTouch : public PadFixture
{
protected:
    void SetUp() override
    {
        PadFixture::SetUp();
        for (const int r : watched)
            row (r).addListener (&gestures);
    }

    void TearDown() override
    {
        // The listeners come off first, because the base class then destroys the parameters.
        for (const int r : watched)
            row (r).removeListener (&gestures);
        PadFixture::TearDown();
    }

    /** Corner mode with only corner W pulling `r` (down when asked), the others nothing. */
    void cornersOnW (int r, bool down)
    {
        // Slots not set here name no target, so any movement of the row comes from corner W alone.
        vuro::pad::Template t;
        t.corners = true;
        t.c[0] = vuro::torvella::getParamSpec (r).id;
        t.d[0] = down;
        engine->applyTemplate (t, false);
    }

    /** Puts the dot somewhere with the pad off (nothing moves), then turns the pad on. */
    void placeDotQuietly (float x, float y)
    {
        engine->set ("on", false);
        moveAxis (0, x);
        moveAxis (1, y);
        // This tick uses up the two moves while the pad is off. Without it they would still be
        // waiting when the pad goes on, and the next tick would open a touch from them.
        tick();
        engine->set ("on", true);
    }

    // The host index that listeners receive, not the candidate position given by indexOfRow().
    int gestureIndex (int r) { return row (r).getParameterIndex(); }

    // The four targets of the default template, then other rows that corner templates use.
    // Gestures on other rows are not logged.
    static constexpr int watched[] = { rows::cutoff, rows::resonance, rows::filterDrive, rows::envAmount,
                                       rows::fbAmount, rows::fbDamp, rows::heat, rows::spaceLevel };

    GestureLog gestures;
};

TEST_F (PadTouch, AnAxisGivesItsTargetItsValueAtTheNextTick)
{
    // The axis value passes unchanged in normalised form, whatever the target's own range is.
    moveAxis (0, 0.2f);
    tick();
    EXPECT_FLOAT_EQ (row (rows::cutoff).getValue(), 0.2f);
    moveAxis (0, 0.8f);
    EXPECT_FLOAT_EQ (row (rows::cutoff).getValue(), 0.2f);   // nothing until the tick
    tick();
    EXPECT_FLOAT_EQ (row (rows::cutoff).getValue(), 0.8f);

    // Each axis its own target; untouched targets stay.
    const float resonance = row (rows::resonance).getValue();
    moveAxis (3, 0.6f);
    tick();
    EXPECT_FLOAT_EQ (row (rows::envAmount).getValue(), 0.6f);
    EXPECT_EQ (row (rows::resonance).getValue(), resonance);
}

TEST_F (PadTouch, AMovementBelowAMillionthDoesNothing)
{
    moveAxis (0, 0.2f);
    tick();
    // Closing the first touch here means that a touch seen below could only come from the tiny
    // move.
    tick (500.0);   // the touch closes
    const int changes = engine->changeCount;
    gestures.events.clear();

    // Floats near 0.2 lie about 1.5e-8 apart, so this is a truly different value that still falls
    // below the threshold.
    moveAxis (0, 0.2f + 1.0e-7f);
    tick();
    EXPECT_FLOAT_EQ (row (rows::cutoff).getValue(), 0.2f);
    EXPECT_FALSE (engine->touching);
    EXPECT_TRUE (gestures.events.empty());
    EXPECT_EQ (engine->changeCount, changes);
}

TEST_F (PadTouch, ATouchIsOneGesturePerTargetClosed400msAfterTheLastMove)
{
    moveAxis (2, 0.3f);
    tick();
    ASSERT_TRUE (engine->touching);
    // Every target of the four axes begins its gesture, in axis order, when the touch opens.
    EXPECT_EQ (gestures.events, (std::vector<int> { gestureIndex (rows::cutoff), gestureIndex (rows::resonance),
                                                    gestureIndex (rows::filterDrive), gestureIndex (rows::envAmount) }));
    ASSERT_EQ (engine->touched.size(), 4u);
    // touched holds positions in the candidate list, while the gesture log above holds host
    // indices.
    EXPECT_EQ (engine->touched[2].index, indexOfRow (rows::filterDrive));

    tick (200.0);
    // Set at 1216 ms but taken by the tick at 1316. The touch is still open at 1706, which is 490
    // ms after the call but 390 after that tick, so the 400 ms count from the tick.
    moveAxis (2, 0.4f);   // a later move keeps the same touch open
    tick (100.0);
    EXPECT_EQ (gestures.events.size(), 4u);
    tick (390.0);
    EXPECT_TRUE (engine->touching);

    const int changes = engine->changeCount;
    tick (20.0);          // 410 ms after the last move
    EXPECT_FALSE (engine->touching);
    EXPECT_TRUE (engine->touched.empty());
    EXPECT_GT (engine->changeCount, changes);
    EXPECT_EQ (gestures.events.size(), 8u);
    // The second half of the log: the ends come in the same order as the begins.
    EXPECT_EQ (std::vector<int> (gestures.events.begin() + 4, gestures.events.end()),
               (std::vector<int> { -gestureIndex (rows::cutoff) - 1, -gestureIndex (rows::resonance) - 1,
                                   -gestureIndex (rows::filterDrive) - 1, -gestureIndex (rows::envAmount) - 1 }));
    // Spring-back ends the gesture; the values stay where the axes put them.
    EXPECT_FLOAT_EQ (row (rows::filterDrive).getValue(), 0.4f);
}

TEST_F (PadTouch, AHandOnTheDotHoldsTheTouchOpen)
{
    moveAxis (0, 0.7f);
    tick();
    // Set directly, without pressDot() and releaseDot(), to test only the timeout and not the
    // spring-back on release.
    engine->handOn = true;
    tick (2000.0);
    EXPECT_TRUE (engine->touching);
    engine->handOn = false;
    // The last move is long past 400 ms, so the first tick without the hand closes the touch.
    tick();
    EXPECT_FALSE (engine->touching);
}

TEST_F (PadTouch, WithHoldOffTheTargetsAndTheDotSpringBackOnRelease)
{
    // Set before the press, because the press opens the touch and with it fixes the values to
    // return to.
    row (rows::resonance).setValueNotifyingHost (0.25f);
    const float cutoff = row (rows::cutoff).getValue();
    engine->pressDot();
    EXPECT_TRUE (engine->handOn);
    EXPECT_TRUE (engine->touching);
    moveAxis (0, 0.9f);
    moveAxis (1, 0.1f);
    tick();
    // Far beyond 400 ms, yet the hand keeps the touch open.
    tick (1000.0);   // no spring-back while the hand is on
    EXPECT_FLOAT_EQ (row (rows::cutoff).getValue(), 0.9f);
    EXPECT_FLOAT_EQ (row (rows::resonance).getValue(), 0.1f);

    const int changes = engine->changeCount;
    // Release acts at once, without waiting for a tick.
    engine->releaseDot();
    EXPECT_FALSE (engine->handOn);
    EXPECT_FALSE (engine->touching);
    EXPECT_GT (engine->changeCount, changes);
    EXPECT_FLOAT_EQ (row (rows::cutoff).getValue(), cutoff);
    EXPECT_FLOAT_EQ (row (rows::resonance).getValue(), 0.25f);
    EXPECT_FLOAT_EQ (axis (0).getValue(), 0.5f);
    EXPECT_FLOAT_EQ (axis (1).getValue(), 0.5f);

    // The dot's return is not taken for a movement.
    tick();
    // Release itself moves the axes back to 0.5. If that raised the move flags, this tick would
    // open a new touch and pull the targets to the dot.
    EXPECT_FALSE (engine->touching);
    EXPECT_FLOAT_EQ (row (rows::cutoff).getValue(), cutoff);
    // As many begins as ends: no gesture is left open in the host.
    EXPECT_EQ (std::count_if (gestures.events.begin(), gestures.events.end(), [] (int e) { return e >= 0; }),
               std::count_if (gestures.events.begin(), gestures.events.end(), [] (int e) { return e < 0; }));
}

TEST_F (PadTouch, WithHoldOnTheTargetsStayOnRelease)
{
    engine->set ("hold", true);
    engine->pressDot();
    moveAxis (0, 0.9f);
    tick();
    engine->releaseDot();
    EXPECT_FALSE (engine->touching);
    EXPECT_FLOAT_EQ (row (rows::cutoff).getValue(), 0.9f);
    EXPECT_FLOAT_EQ (axis (0).getValue(), 0.9f);
    // Hold keeps the values, but the four gestures must still end.
    EXPECT_EQ (std::count_if (gestures.events.begin(), gestures.events.end(), [] (int e) { return e < 0; }), 4);

    // A second release does nothing.
    const int changes = engine->changeCount;
    // With no hand on the dot there is nothing to release, so not even the change counter moves.
    engine->releaseDot();
    EXPECT_EQ (engine->changeCount, changes);
}

TEST_F (PadTouch, WithDriveOnReleaseHandsTheDotBackToTheDrive)
{
    engine->setDrive (true);
    tick();
    engine->pressDot();
    moveAxis (0, 0.2f);
    moveAxis (1, 0.3f);
    tick (100.0);
    EXPECT_FLOAT_EQ (axis (0).getValue(), 0.2f);   // the drive pauses under the hand
    // A phase other than zero, so that the reset on release can be seen.
    engine->phase = 0.6;

    engine->releaseDot();
    EXPECT_FALSE (engine->touching);
    // The drive continues around the place where the hand left the dot, not around its earlier
    // origin.
    EXPECT_FLOAT_EQ (engine->originX, 0.2f);
    EXPECT_FLOAT_EQ (engine->originY, 0.3f);
    EXPECT_EQ (engine->phase, 0.0);
    EXPECT_EQ (engine->driftSegment, -1);
    EXPECT_FLOAT_EQ (row (rows::cutoff).getValue(), 0.2f);   // nothing springs back

    // No time passes, so the phase stays 0 and the dot sits at its first point: 0.2 plus half of
    // the default size 0.7, which is 0.55.
    tick (0.0);
    EXPECT_NEAR (axis (0).getValue(), 0.2f + 0.35f, 1.0e-6f);
}

TEST_F (PadTouch, ATargetNamedByTwoAxesIsTouchedOnce)
{
    engine->set ("t1", "cutoff");
    moveAxis (1, 0.6f);
    tick();
    // Four axes name three different targets. A second begin for the cutoff would nest gestures on
    // one parameter.
    ASSERT_EQ (engine->touched.size(), 3u);
    EXPECT_EQ (std::count (gestures.events.begin(), gestures.events.end(), gestureIndex (rows::cutoff)), 1);
    // The axis that moved decides: 0.6 from the second axis, not the 0.5 at which the first one
    // rests.
    EXPECT_FLOAT_EQ (row (rows::cutoff).getValue(), 0.6f);
}

TEST_F (PadTouch, WithThePadOffAxesMoveNothing)
{
    engine->set ("on", false);
    const float before = row (rows::cutoff).getValue();
    const int changes = engine->changeCount;
    moveAxis (0, 0.9f);
    // The tick still takes the move and counts a change, but opens no touch. The cutoff stays
    // behind until an axis moves again with the pad on.
    tick();
    EXPECT_GT (engine->changeCount, changes);
    EXPECT_EQ (row (rows::cutoff).getValue(), before);
    EXPECT_FALSE (engine->touching);
    EXPECT_TRUE (gestures.events.empty());

    // The next move with the pad on takes the targets along.
    engine->set ("on", true);
    moveAxis (0, 0.1f);
    tick();
    EXPECT_FLOAT_EQ (row (rows::cutoff).getValue(), 0.1f);
}

TEST_F (PadTouch, OneCornerPullsItsTargetFromItsTouchTimeValue)
{
    cornersOnW (rows::cutoff, false);
    // Bottom right, where W has weight 0.
    placeDotQuietly (1.0f, 0.0f);
    // Must come before the first move of the path, whose tick opens the touch and takes 0.3 as the
    // start value.
    row (rows::cutoff).setValueNotifyingHost (0.3f);

    const struct
    {
        float x, y, value;
    } path[] = {
        { 0.5f, 0.5f, 0.475f },   // 0.3 + 0.25 * 0.7
        { 0.0f, 1.0f, 1.0f },     // at its own corner (top left)
        { 1.0f, 0.0f, 0.3f },     // at the opposite corner
        { 0.0f, 0.0f, 0.3f },     // bottom left: W has no weight
    };
    // The ticks are 16 ms apart, so the whole path is one touch. Each point is worked out from the
    // start value 0.3 and not from the previous result, which is why the way back ends exactly at
    // 0.3.
    for (const auto& p : path)
    {
        moveAxis (0, p.x);
        moveAxis (1, p.y);
        tick();
        EXPECT_NEAR (row (rows::cutoff).getValue(), p.value, 1.0e-6f) << p.x << ", " << p.y;
    }
}

TEST_F (PadTouch, ADownCornerPullsTowardZero)
{
    cornersOnW (rows::cutoff, true);
    placeDotQuietly (1.0f, 0.0f);
    row (rows::cutoff).setValueNotifyingHost (0.3f);

    moveAxis (0, 0.5f);
    moveAxis (1, 0.5f);
    tick();
    // W weighs 0.25 in the middle, so 0.3 loses a quarter of itself: 0.3 - 0.25 * 0.3 = 0.225.
    EXPECT_NEAR (row (rows::cutoff).getValue(), 0.225f, 1.0e-6f);
    moveAxis (0, 0.0f);
    moveAxis (1, 1.0f);
    tick();
    EXPECT_NEAR (row (rows::cutoff).getValue(), 0.0f, 1.0e-6f);
}

TEST_F (PadTouch, ATargetOnTwoCornersAddsBothPulls)
{
    vuro::pad::Template t;
    t.corners = true;
    t.c[0] = "cutoff";
    t.c[3] = "cutoff";
    engine->applyTemplate (t, false);
    placeDotQuietly (1.0f, 0.0f);
    row (rows::cutoff).setValueNotifyingHost (0.3f);

    moveAxis (0, 0.5f);
    moveAxis (1, 0.5f);
    tick();
    // Both corners weigh 0.25 in the middle and each adds 0.25 * 0.7 = 0.175 to the start of 0.3.
    // The target still counts as one touched entry.
    EXPECT_NEAR (row (rows::cutoff).getValue(), 0.65f, 1.0e-6f);
    EXPECT_EQ (engine->touched.size(), 1u);

    // Bottom right is corner Z: the target at the top.
    moveAxis (0, 1.0f);
    moveAxis (1, 0.0f);
    tick();
    EXPECT_NEAR (row (rows::cutoff).getValue(), 1.0f, 1.0e-6f);
}

TEST_F (PadTouch, CornerBlendOfAFactoryTemplate)
{
    engine->applyTemplate (vuro::pad::padTemplates()[9], false);   // INTO THE CAVE
    // The dot need not start where the weights are zero: the pull uses the full weight at the new
    // place, not the difference from the old one.
    placeDotQuietly (0.5f, 0.5f);
    const float start[] = { 0.6f, 0.2f, 0.4f, 0.5f };
    const int targets[] = { rows::cutoff, rows::fbAmount, rows::spaceLevel, rows::fbDamp };
    for (int i = 0; i < 4; ++i)
        row (targets[i]).setValueNotifyingHost (start[i]);

    const float x = 0.25f, y = 0.75f;
    moveAxis (0, x);
    moveAxis (1, y);
    tick();
    // Slot order is top left, top right, bottom left, bottom right, giving 0.5625, 0.1875, 0.1875
    // and 0.0625, which add up to 1. The cutoff therefore goes from 0.6 to 0.6 - 0.5625 * 0.6 =
    // 0.2625.
    const float weight[] = { (1 - x) * y, x * y, (1 - x) * (1 - y), x * (1 - y) };
    const float goal[] = { 0.0f, 1.0f, 1.0f, 1.0f };   // CUTOFF down, the rest up
    for (int i = 0; i < 4; ++i)
        EXPECT_NEAR (row (targets[i]).getValue(), start[i] + weight[i] * (goal[i] - start[i]), 1.0e-6f) << targets[i];

    // Z and W do nothing in CORNERS mode.
    const float cutoff = row (rows::cutoff).getValue();
    moveAxis (2, 0.9f);
    moveAxis (3, 0.9f);
    tick();
    EXPECT_EQ (row (rows::cutoff).getValue(), cutoff);
}

TEST_F (PadTouch, TheAxisListenerOnlyRaisesAFlagWhateverThreadCallsIt)
{
    // Built outside the thread, so that making the string is not counted as an allocation of the
    // listener.
    const auto padZ = juce::String ("padZ");
    const float target = row (rows::filterDrive).getValue();
    const int changes = engine->changeCount;
    const auto padBefore = padTree().createCopy();
    // Starts at a value other than zero, so the check fails unless the thread really stored its
    // count.
    size_t allocations = 99;

    std::thread audio ([&] {
        vt::test::AllocationCounter counter;
        engine->parameterChanged (padZ, 0.7f);
        allocations = counter.count();
        axis (2).setValueNotifyingHost (0.7f);   // as a learned controller does
    });
    // Joining first makes the plain variables and the engine's state readable here without a race.
    audio.join();

    EXPECT_EQ (allocations, 0u);
    EXPECT_TRUE (engine->moved[2].load());
    EXPECT_EQ (row (rows::filterDrive).getValue(), target);
    EXPECT_EQ (engine->changeCount, changes);
    EXPECT_FALSE (engine->touching);
    EXPECT_TRUE (padTree().isEquivalentTo (padBefore));

    // The timer does the work: Z's target follows, and closes 400 ms after the last move.
    tick();
    EXPECT_NEAR (row (rows::filterDrive).getValue(), 0.7f, 1.0e-6f);
    EXPECT_TRUE (engine->touching);
    tick (401.0);
    EXPECT_FALSE (engine->touching);
}

TEST_F (PadTouch, IgnoredAxesRaiseNoFlag)
{
    engine->ignoreAxes = true;
    moveAxis (0, 0.9f);
    engine->ignoreAxes = false;
    // The parameter did change to 0.9, but the tick goes by the flags, so a suppressed change is
    // not picked up later.
    EXPECT_FALSE (engine->moved[0].load());
    tick();
    EXPECT_FALSE (engine->touching);
}

TEST_F (PadTouch, ALoadedStateDropsTheTouchAndNoTargetJumps)
{
    moveAxis (0, 0.2f);
    tick();
    ASSERT_TRUE (engine->touching);

    // The loaded state carries other axis values; the targets must not follow the jump.
    auto loaded = processor->apvts.copyState();
    // The loop variable is a handle to the same shared child, so setting the property changes the
    // loaded state itself. This axis runs from 0 to 1, so the stored value equals the normalised
    // one.
    for (auto child : loaded)
        if (child.getProperty ("id").toString() == "padX")
            child.setProperty ("value", 0.9f, nullptr);
    processor->apvts.replaceState (loaded);
    ASSERT_NEAR (axis (0).getValue(), 0.9f, 1.0e-6f);

    // Read after the state is replaced, so the comparison covers only what the tick does.
    const float cutoff = row (rows::cutoff).getValue();
    tick();
    EXPECT_FALSE (engine->touching);
    EXPECT_EQ (row (rows::cutoff).getValue(), cutoff);
    // The loaded position becomes the new reference, from which the next movement is measured.
    EXPECT_FLOAT_EQ (engine->lastValues[0], 0.9f);
    // Every gesture the dropped touch opened is closed.
    EXPECT_EQ (std::count_if (gestures.events.begin(), gestures.events.end(), [] (int e) { return e >= 0; }),
               std::count_if (gestures.events.begin(), gestures.events.end(), [] (int e) { return e < 0; }));

    // The next movement opens a fresh touch.
    moveAxis (0, 0.5f);
    tick();
    EXPECT_TRUE (engine->touching);
    EXPECT_FLOAT_EQ (row (rows::cutoff).getValue(), 0.5f);
}

TEST_F (PadTouch, ApplyingATemplateEndsTheOpenTouchFirst)
{
    moveAxis (0, 0.3f);
    tick();
    // Even a hand on the dot does not keep the touch open: the old targets must end their gestures
    // before the slots name new ones.
    engine->handOn = true;
    ASSERT_TRUE (engine->touching);
    engine->applyTemplate (vuro::pad::padTemplates()[10], true);
    EXPECT_FALSE (engine->touching);
    EXPECT_EQ (std::count_if (gestures.events.begin(), gestures.events.end(), [] (int e) { return e < 0; }), 4);
}
} // namespace
