/*
 * Tests how recording gaps are matched to scheduling stalls, how a recording's first frame is
 * placed in time, and whether a live watch notices a blocked core. The matching and clock tests
 * run on fixed numbers and need no real timing. The live test depends on real-time scheduling and
 * skips itself where that is refused.
 */
#include "stall/StallWatch.h"

#include <gtest/gtest.h>

#include <chrono>
#include <pthread.h>
#include <sched.h>
#include <thread>

using vuro::stall::Gap;
using vuro::stall::RecordingClock;
using vuro::stall::Stall;
using vuro::stall::StallWatch;

namespace
{
// In seconds, like the start times of gaps and stalls; their lengths are in milliseconds.
constexpr double kTolerance = 0.15;

struct Beside
{
    const char* what;
    Gap gap;
    Stall stall;
    bool explained;
};
} // namespace

TEST (StallBeside, AGapIsTheMachinesOnlyBesideAStallLongEnough)
{
    // Gaps are { start, length }, stalls { start, length, core }. In the second case the stall
    // ends at 9.70 + 0.17 = 9.87, 0.13 s before the gap; in the third it starts 0.14 s after the
    // gap's end at 10.02. Both lie just inside the tolerance of 0.15.
    const Beside cases[] = {
        { "a 100 ms stall just before a 40 ms gap", { 10.00, 40.0 }, { 9.95, 100.0, 3 }, true },
        { "a stall whose end falls within the tolerance before the gap", { 10.00, 20.0 }, { 9.70, 170.0, 1 }, true },
        { "a stall starting within the tolerance after the gap", { 10.00, 20.0 }, { 10.16, 30.0, 0 }, true },
        { "a stall half as long as the gap", { 10.00, 20.0 }, { 10.00, 10.0, 2 }, true },
        { "a stall under half as long as the gap", { 10.00, 20.0 }, { 10.00, 9.0, 2 }, false },
        { "a long stall half a second before", { 10.00, 20.0 }, { 9.40, 100.0, 5 }, false },
        { "a long stall half a second after", { 10.00, 20.0 }, { 10.50, 100.0, 5 }, false },
    };
    for (const auto& c : cases)
    {
        const std::vector<Stall> stalls { c.stall };
        EXPECT_EQ (vuro::stall::stallBeside (c.gap, stalls, kTolerance) != nullptr, c.explained) << c.what;
    }
}

TEST (StallBeside, NamesTheLongestStallBesideTheGap)
{
    // The 200 ms stall is the longest of all but starts two seconds later, so the 80 ms one on
    // core 6 must win. It stands neither first nor last among the nearby ones, so list order alone
    // can't pick it.
    const std::vector<Stall> stalls { { 4.98, 12.0, 0 }, { 5.01, 80.0, 6 }, { 5.05, 30.0, 2 }, { 7.0, 200.0, 1 } };
    const auto* beside = vuro::stall::stallBeside ({ 5.0, 20.0 }, stalls, kTolerance);
    ASSERT_NE (beside, nullptr);
    EXPECT_EQ (beside->cpu, 6);
    EXPECT_TRUE (vuro::stall::stallBeside ({ 5.0, 20.0 }, {}, kTolerance) == nullptr);
}

// Pieces of a recording arrive late by varying amounts, never early: the earliest arrival
// against its frame count places the first frame.
TEST (RecordingClock, PlacesTheFirstFrameByTheEarliestArrival)
{
    constexpr double rate = 44100.0, start = 1000.0;
    // The smallest delay overall is 2 ms, and the smallest among the last three pieces is 2.1 ms:
    // hence the expected start 2 ms late and the drift of 0.1 ms.
    const double delays[] = { 0.030, 0.004, 0.120, 0.002, 0.050, 0.002, 0.090, 0.0021, 0.010 };
    RecordingClock clock;
    long long frames = 0;
    for (const double delay : delays)
    {
        frames += 2205;   // 50 ms pieces
        clock.arrived (start + (double) frames / rate + delay, frames, rate);
    }
    EXPECT_NEAR (clock.start(), start + 0.002, 1.0e-6);
    EXPECT_NEAR (clock.lastThirdDriftMs (rate), 0.1, 1.0e-3);
}

// A core held by a thread above the control's priority: the control's thread on that core
// wakes that much later, and says so. Only where the system grants real-time scheduling.
TEST (StallWatch, SeesACoreHeldFromIt)
{
    StallWatch watch (41);
    std::this_thread::sleep_for (std::chrono::milliseconds (50));
    if (watch.realtimeThreads() < watch.threads())
        GTEST_SKIP() << "real-time scheduling refused here";

    int heldCpu = -1;
    std::thread holder ([&heldCpu] {
        cpu_set_t set;
        CPU_ZERO (&set);
        sched_getaffinity (0, sizeof (set), &set);
        // Takes the first core this process may run on, as core 0 may be outside its affinity
        // mask.
        for (int cpu = 0; cpu < CPU_SETSIZE && heldCpu < 0; ++cpu)
            if (CPU_ISSET (cpu, &set))
                heldCpu = cpu;
        cpu_set_t one;
        CPU_ZERO (&one);
        CPU_SET (heldCpu, &one);
        pthread_setaffinity_np (pthread_self(), sizeof (one), &one);
        sched_param param {};
        param.sched_priority = 60;
        // A SCHED_FIFO thread is not time-sliced, so the busy loop below keeps lower priorities
        // off this core until it ends.
        pthread_setschedparam (pthread_self(), SCHED_FIFO, &param);
        const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds (40);
        while (std::chrono::steady_clock::now() < until)
        {
        }
    });
    // heldCpu is written by the holder thread and may be read only after this join.
    holder.join();
    // Leaves the watch's delayed thread time to wake and note the stall before the watch is
    // stopped.
    std::this_thread::sleep_for (std::chrono::milliseconds (20));
    const auto stalls = watch.stop();

    double longestThere = 0.0;
    for (const auto& s : stalls)
        if (s.cpu == heldCpu)
            longestThere = std::max (longestThere, s.lateMs);
    // The bound sits 15 ms under the 40 ms hold, as slack for timing.
    EXPECT_GE (longestThere, 25.0) << "core " << heldCpu << " was held 40 ms";
}
