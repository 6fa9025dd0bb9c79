#include "PadFixture.h"

#include <cmath>

namespace
{
namespace rows = vuro::torvella::row;

using vt::test::pad::PadFixture;

class PadDrive : public PadFixture
{
protected:
    /** Starts the drive around the dot at (x, y) with a shape, a rate and the default size. */
    void startDrive (float x, float y, int shape, int rate = 2)
    {
        moveAxis (0, x);
        moveAxis (1, y);
        tick();
        tick (500.0);   // the touch of that move closes
        engine->set ("shape", shape);
        engine->set ("rate", rate);
        engine->setDrive (true);
    }

    float dotX() { return axis (0).getValue(); }
    float dotY() { return axis (1).getValue(); }
};

TEST_F (PadDrive, CircleAtOneBarAnd120BpmTakesTwoSeconds)
{
    startDrive (0.5f, 0.5f, vuro::pad::circle);
    EXPECT_TRUE (engine->isDriveOn());
    EXPECT_FLOAT_EQ (engine->originX, 0.5f);

    tick (0.0);   // a drive tick at the moment it starts: phase 0
    EXPECT_NEAR (dotX(), 0.85f, 1.0e-6f);
    EXPECT_NEAR (dotY(), 0.5f, 1.0e-6f);

    tick (250.0);
    tick (250.0);   // a quarter of a turn
    EXPECT_NEAR (engine->phase, 0.25, 1.0e-9);
    EXPECT_NEAR (dotX(), 0.5f, 1.0e-6f);
    EXPECT_NEAR (dotY(), 0.85f, 1.0e-6f);

    for (int i = 0; i < 6; ++i)
        tick (250.0);   // 1.5 s more: a whole turn
    EXPECT_NEAR (engine->phase, 1.0, 1.0e-9);
    EXPECT_NEAR (dotX(), 0.85f, 1.0e-6f);
    EXPECT_NEAR (dotY(), 0.5f, 1.0e-6f);
}

TEST_F (PadDrive, TheTargetsFollowTheDotOneTickBehind)
{
    startDrive (0.5f, 0.5f, vuro::pad::circle);
    tick();
    const float x = dotX();
    EXPECT_NE (row (rows::cutoff).getValue(), x);
    tick();
    EXPECT_NEAR (row (rows::cutoff).getValue(), x, 1.0e-6f);
    EXPECT_TRUE (engine->touching);

    // A running drive keeps its touch open for as long as it runs.
    for (int i = 0; i < 100; ++i)
        tick();
    EXPECT_TRUE (engine->touching);

    engine->setDrive (false);
    EXPECT_FALSE (engine->touching);
    EXPECT_FALSE (engine->isDriveOn());
}

TEST_F (PadDrive, WhilePlayingThePhaseComesFromTheSong)
{
    startDrive (0.4f, 0.6f, vuro::pad::circle);
    engine->playing = true;
    engine->ppq = 6.0;   // 1 BAR: k = 1.5
    tick();
    EXPECT_NEAR (dotX(), 0.4f - 0.35f, 1.0e-6f);
    EXPECT_NEAR (dotY(), 0.6f, 1.0e-6f);
    EXPECT_EQ (engine->phase, 0.0);   // the own clock waits

    // When the song stops, the own clock goes on from where it stood.
    engine->playing = false;
    tick (250.0);
    tick (250.0);
    EXPECT_NEAR (engine->phase, 0.25, 1.0e-9);
}

TEST_F (PadDrive, EachShapeAtAKnownPhaseOfTheSong)
{
    const struct
    {
        int shape, rate;
        double ppq;
        float x, y;
    } cases[] = {
        { vuro::pad::figure8, 0, 0.125, 0.5f + 0.35f * std::sqrt (0.5f), 0.5f + 0.175f },
        { vuro::pad::sweep, 1, 1.5, 0.15f, 0.5f },      // 1/2: k = 0.75
        { vuro::pad::bounce, 3, 4.0, 0.85f, 0.15f },    // 2 BARS: k = 0.5
        { vuro::pad::square, 4, 4.8, 0.85f, 0.85f },    // 4 BARS: k = 0.3, resting top right
        { vuro::pad::square, 5, 8.0, 0.15f, 0.85f },    // 8 BARS: k = 0.25, top left
        { 17, 2, 1.0, 0.5f, 0.85f },                    // an unknown shape drives the circle
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.shape);
        engine->setDrive (false);
        startDrive (0.5f, 0.5f, c.shape, c.rate);
        engine->playing = true;
        engine->ppq = c.ppq;
        tick();
        EXPECT_NEAR (dotX(), c.x, 1.0e-5f);
        EXPECT_NEAR (dotY(), c.y, 1.0e-5f);
    }
}

TEST_F (PadDrive, ARateOutsideTheTableIsClamped)
{
    startDrive (0.5f, 0.5f, vuro::pad::circle, 40);   // clamped to 8 BARS
    engine->playing = true;
    engine->ppq = 8.0;   // k = 0.25
    tick();
    EXPECT_NEAR (dotY(), 0.85f, 1.0e-6f);
}

TEST_F (PadDrive, ALongGapAdvancesAQuarterSecondAtMost)
{
    startDrive (0.5f, 0.5f, vuro::pad::circle);
    tick (5000.0);   // the first tick after start may follow an old tick: capped
    const double first = engine->phase;
    EXPECT_LE (first, 0.25 * 120.0 / 60.0 / 4.0 + 1.0e-12);
    tick (10000.0);
    EXPECT_NEAR (engine->phase - first, 0.125, 1.0e-9);
}

TEST_F (PadDrive, TheFirstTickOfANewEngineAdvancesNothing)
{
    EXPECT_EQ (engine->lastTickMs, 0.0);   // no tick yet
    engine->set ("drive", true);
    tick (1000.0);
    EXPECT_EQ (engine->phase, 0.0);
}

TEST_F (PadDrive, AHandOnTheDotPausesTheDrive)
{
    startDrive (0.5f, 0.5f, vuro::pad::circle);
    tick();
    engine->handOn = true;
    const double phase = engine->phase;
    const float x = dotX();
    tick (200.0);
    EXPECT_EQ (engine->phase, phase);
    EXPECT_EQ (dotX(), x);
}

TEST_F (PadDrive, ThePadOffStopsTheDrive)
{
    startDrive (0.5f, 0.5f, vuro::pad::circle);
    engine->set ("on", false);
    const float x = dotX();
    tick (200.0);
    EXPECT_EQ (dotX(), x);
}

TEST_F (PadDrive, HostileTransportValuesNeverReachTheAxes)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    for (const int shape : { vuro::pad::circle, vuro::pad::square, vuro::pad::drift })
    {
        engine->setDrive (false);
        startDrive (0.5f, 0.5f, shape);
        for (const double v : { nan, inf, -inf, 1.0e300, -1.0e300 })
        {
            engine->playing = true;
            engine->ppq = v;
            tick();
            EXPECT_TRUE (std::isfinite (dotX()) && std::isfinite (dotY()));
            engine->playing = false;
            engine->tempo = v;
            tick (100.0);
            EXPECT_TRUE (std::isfinite (dotX()) && std::isfinite (dotY()));
            EXPECT_TRUE (std::isfinite (engine->phase));
        }
        engine->tempo = 120.0;
    }
}

TEST_F (PadDrive, ANonFiniteSizeDrivesTheDefaultWidth)
{
    padTree().setProperty ("size", "nan", nullptr);
    startDrive (0.5f, 0.5f, vuro::pad::circle);
    tick (0.0);
    EXPECT_NEAR (dotX(), 0.85f, 1.0e-6f);
    padTree().setProperty ("size", "inf", nullptr);
    engine->setDrive (false);
    startDrive (0.5f, 0.5f, vuro::pad::circle);
    tick (0.0);
    EXPECT_NEAR (dotX(), 0.85f, 1.0e-6f);
}

TEST_F (PadDrive, DriftGlidesEachQuarterToANewPointNearTheOrigin)
{
    startDrive (0.3f, 0.6f, vuro::pad::drift);
    engine->set ("size", 0.5);
    engine->random.setSeed (1234);
    engine->playing = true;

    // At the start of the first quarter the glide starts from the origin.
    engine->ppq = 0.0;
    tick();
    EXPECT_EQ (engine->driftSegment, 0);
    EXPECT_NEAR (dotX(), 0.3f, 1.0e-6f);
    EXPECT_NEAR (dotY(), 0.6f, 1.0e-6f);
    const auto to0 = engine->driftTo;
    EXPECT_LE (std::abs (to0.x - 0.3f), 0.25f + 1.0e-6f);
    EXPECT_LE (std::abs (to0.y - 0.6f), 0.25f + 1.0e-6f);

    // Half way through the quarter (1 BAR: a quarter turn is one beat) it is half way there.
    engine->ppq = 0.5;
    tick();
    EXPECT_NEAR (dotX(), 0.3f + 0.5f * (to0.x - 0.3f), 1.0e-5f);
    EXPECT_NEAR (dotY(), 0.6f + 0.5f * (to0.y - 0.6f), 1.0e-5f);

    // The next quarter starts from where the last one was going.
    engine->ppq = 1.0;
    tick();
    EXPECT_EQ (engine->driftSegment, 1);
    EXPECT_EQ (engine->driftFrom.x, to0.x);
    EXPECT_EQ (engine->driftFrom.y, to0.y);
    EXPECT_NEAR (dotX(), to0.x, 1.0e-6f);

    // The same seed draws the same targets.
    juce::Random same (1234);
    const float u1 = same.nextFloat(), u2 = same.nextFloat();
    EXPECT_FLOAT_EQ (to0.x, juce::jlimit (0.0f, 1.0f, 0.3f + 0.25f * (2.0f * u1 - 1.0f)));
    EXPECT_FLOAT_EQ (to0.y, juce::jlimit (0.0f, 1.0f, 0.6f + 0.25f * (2.0f * u2 - 1.0f)));
}
} // namespace
