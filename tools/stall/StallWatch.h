#pragma once

#include <atomic>
#include <thread>
#include <vector>

// The machine's own stalls, measured beside a program whose drop-outs are judged. On a virtual
// machine the host may take a processor away for a hundred milliseconds at a time; then a
// real-time thread that only sleeps wakes that late, whatever the program on it does. A silent
// gap in the program's sound at such a moment is the machine's; one at a quiet moment is the
// program's.
namespace vuro::stall
{
/** Seconds on the monotonic clock: the clock the kernel's timers and a sound server's sinks run on. */
double monotonicNow() noexcept;

/** One wake that came late: when it was due (monotonic seconds), how late, and on which core. */
struct Stall
{
    double due = 0.0;
    double lateMs = 0.0;
    int cpu = -1;
};

/** One real-time thread pinned to each core the process may run on, each waking every
    millisecond and keeping every wake that came `shortestMs` or more past its time. The
    threads run first-in-first-out at `priority`: above the program watched, so that the program
    itself can never hold one up, only what stands above both (the kernel, the host). A core is
    taken away from its threads one at a time, so each core has its own. */
class StallWatch
{
public:
    explicit StallWatch (int priority, double shortestMs = 1.0);
    ~StallWatch();

    /** Stops the threads; every stall they saw, in order of time. */
    std::vector<Stall> stop();

    /** How many threads run, and how many of them the system let run real-time. */
    int threads() const noexcept { return (int) workers.size(); }
    int realtimeThreads() const noexcept { return realtime.load(); }
    int priority() const noexcept { return fifoPriority; }

    StallWatch (const StallWatch&) = delete;
    StallWatch& operator= (const StallWatch&) = delete;

private:
    struct Worker
    {
        int cpu = -1;
        std::vector<Stall> seen;   // reserved up front: a wake allocates nothing
        std::thread thread;
    };

    void watch (Worker& worker);

    const int fifoPriority;
    const double shortest;
    std::atomic<bool> stopping { false };
    std::atomic<int> realtime { 0 };
    std::vector<Worker> workers;
};

/** A silent run in a recording, on the same clock: where it starts and how long it lasts. */
struct Gap
{
    double start = 0.0;
    double ms = 0.0;
};

/** Whether a stall of the machine's stands beside `gap`: a wake held up at least half as long
    as the gap lasts (a processor taken away for D ms silences a player for at most D ms: its
    buffer covers the rest), overlapping the gap widened by `toleranceSeconds` on each side (the
    recording's clock is known to within a few milliseconds; the sound server fills what it fell
    behind by a moment after the processor comes back). Returns the longest such stall, or none. */
const Stall* stallBeside (const Gap& gap, const std::vector<Stall>& stalls, double toleranceSeconds) noexcept;

/** Where a recording's samples lie on the monotonic clock, from the moments its pieces arrived:
    each reading is (arrival, frames arrived so far). A piece arrives at the earliest when it was
    made and may arrive later, so the earliest arrival against its frame count places frame 0. */
class RecordingClock
{
public:
    void arrived (double at, long long framesSoFar, double rate) noexcept;

    /** The monotonic time of frame 0: read when the last piece has arrived. */
    double start() const noexcept { return firstFrame; }

    /** How much later the pieces of the last third arrived than the earliest did, at best
        (milliseconds): near 0 when the recording ran at the clock's pace throughout. */
    double lastThirdDriftMs (double rate) const noexcept;

private:
    struct Reading
    {
        double at;
        long long frames;
    };
    std::vector<Reading> readings;
    double firstFrame = 1.0e300;
};
} // namespace vuro::stall
