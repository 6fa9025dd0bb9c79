#include "PadFixture.h"

#include <functional>
#include <thread>

// The pad's timer runs only while it has something to do, and whatever gives it something to
// do starts it again.

namespace
{
using vt::test::pad::PadFixture;

class PadTimer : public PadFixture
{
protected:
    /** Ticks until the engine is idle (at most ten ticks, the last one past the spring). */
    void settle()
    {
        for (int i = 0; i < 10 && engine->isTimerRunning(); ++i)
            tick (500.0);
    }

    /** A tick with nothing to do stops the timer. */
    void sleepNow()
    {
        engine->startTimer (vuro::pad::Engine::kTimerMs);
        tick (500.0);
        ASSERT_FALSE (engine->isTimerRunning());
        ASSERT_FALSE (engine->busy());
    }
};

TEST_F (PadTimer, AnIdleTickStopsTheTimerAndAMoveHereStartsItAtOnce)
{
    sleepNow();
    EXPECT_EQ (engine->lastTickMs, 0.0);   // the time asleep is no drive step

    moveAxis (0, 0.8f);
    EXPECT_TRUE (engine->isTimerRunning());
    EXPECT_EQ (engine->getTimerInterval(), vuro::pad::Engine::kTimerMs);

    // Awake while the touch is open, asleep again once the spring has closed i
    tick();
    EXPECT_TRUE (engine->touching);
    EXPECT_TRUE (engine->isTimerRunning());
    tick (100.0);
    EXPECT_TRUE (engine->isTimerRunning());
    tick (401.0);
    EXPECT_FALSE (engine->touching);
    EXPECT_FALSE (engine->isTimerRunning());
}

TEST_F (PadTimer, EveryChangeOfThePadOnThisThreadWakesIt)
{
    const struct
    {
        const char* what;
        std::function<void()> change;
    } cases[] = {
        { "a setting", [this] { engine->set ("hold", true); } },
        { "a setting undone", [this] {
              openStep ("HOLD");
              engine->set ("hold", true);
              sleepNow();
              processor->undo.undo();
          } },
        { "the pad's settings removed", [this] { processor->apvts.state.removeChild (padTree(), nullptr); } },
        { "a new state", [this] {
              processor->apvts.replaceState (processor->apvts.copyState().createCopy());
          } },
        { "W moved", [this] { moveAxis (3, 0.9f); } },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        sleepNow();
        c.change();
        EXPECT_TRUE (engine->isTimerRunning());
        settle();
        EXPECT_FALSE (engine->isTimerRunning());
    }

    // Taken away and woken, the pad has its settings again.
    EXPECT_TRUE (padTree().hasProperty ("t0") || padTree().hasProperty ("c0"));
}

TEST_F (PadTimer, AMoveFromAnotherThreadWaitsForThePoll)
{
    sleepNow();
    engine->poll();
    EXPECT_FALSE (engine->isTimerRunning());   // nothing to take: stays asleep

    std::thread audio ([&] { moveAxis (1, 0.2f); });
    audio.join();
    EXPECT_FALSE (engine->isTimerRunning());   // only the message thread starts a timer
    EXPECT_TRUE (engine->busy());

    engine->poll();
    EXPECT_TRUE (engine->isTimerRunning());
    tick();
    EXPECT_TRUE (engine->touching);
    settle();
    EXPECT_FALSE (engine->isTimerRunning());
}

TEST_F (PadTimer, TheDriveKeepsItAwakeOnlyWhileItCanMove)
{
    sleepNow();
    engine->setDrive (true);
    EXPECT_TRUE (engine->isTimerRunning());
    for (int i = 0; i < 50; ++i)
        tick (250.0);
    EXPECT_TRUE (engine->isTimerRunning());

    // The hand on the dot pauses the drive; the timer stays awake for its return.
    engine->pressDot();
    tick (1000.0);
    EXPECT_TRUE (engine->isTimerRunning());
    engine->releaseDot();
    tick();
    EXPECT_TRUE (engine->isTimerRunning());

    // The pad off: the drive cannot move, the timer sleeps; the pad on again wakes i
    engine->set ("on", false);
    settle();
    EXPECT_FALSE (engine->isTimerRunning());
    engine->set ("on", true);
    EXPECT_TRUE (engine->isTimerRunning());

    // The first drive tick after the sleep steps no time.
    const double phase = engine->phase;
    tick (200.0);
    EXPECT_EQ (engine->phase, phase);
    tick (250.0);
    EXPECT_GT (engine->phase, phase);

    engine->setDrive (false);
    settle();
    EXPECT_FALSE (engine->isTimerRunning());
}
} // namespace
