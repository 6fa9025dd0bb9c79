/*
 * Measures how late sleeping threads wake, so that a silent gap in a recording can be matched to a
 * stall. Each worker sleeps towards an absolute time and notes late wakes in its own list, which
 * needs no lock because stop() reads it only after joining the thread. stallBeside() compares
 * those stalls with a gap on the same monotonic clock, where RecordingClock places a recording's
 * first frame.
 */
#include "stall/StallWatch.h"

#include <algorithm>
#include <cerrno>
#include <ctime>
#include <pthread.h>
#include <sched.h>

namespace vuro::stall
{
namespace
{
// Room for a stall on every wake of a minute, per core: the threads never grow their lists.
constexpr size_t kRoom = 60 * 1000;
constexpr long kPeriodNs = 1000 * 1000;

// The carry keeps tv_nsec below one second, as clock_nanosleep requires: 999,500,000 ns plus 1 ms
// becomes 500,000 ns of the next second.
timespec plusNs (timespec t, long ns) noexcept
{
    t.tv_nsec += ns;
    while (t.tv_nsec >= 1000000000L)
        t.tv_nsec -= 1000000000L, ++t.tv_sec;
    return t;
}

double secondsOf (const timespec& t) noexcept
{
    return (double) t.tv_sec + 1.0e-9 * (double) t.tv_nsec;
}

std::vector<int> allowedCpus()
{
    std::vector<int> cpus;
    cpu_set_t set;
    CPU_ZERO (&set);
    if (sched_getaffinity (0, sizeof (set), &set) == 0)
        for (int cpu = 0; cpu < CPU_SETSIZE; ++cpu)
            if (CPU_ISSET (cpu, &set))
                cpus.push_back (cpu);
    if (cpus.empty())
        cpus.push_back (-1);   // unknown: one thread, wherever the system puts it
    return cpus;
}
} // namespace

double monotonicNow() noexcept
{
    timespec t {};
    clock_gettime (CLOCK_MONOTONIC, &t);
    return secondsOf (t);
}

StallWatch::StallWatch (int priority, double shortestMs) : fifoPriority (priority), shortest (shortestMs)
{
    const auto cpus = allowedCpus();
    // The list takes its final size before any thread starts, since each thread holds a reference
    // to its element.
    workers.resize (cpus.size());
    for (size_t i = 0; i < cpus.size(); ++i)
    {
        workers[i].cpu = cpus[i];
        workers[i].seen.reserve (kRoom);
    }
    for (auto& worker : workers)
        worker.thread = std::thread ([this, &worker] { watch (worker); });
}

StallWatch::~StallWatch()
{
    stop();
}

void StallWatch::watch (Worker& worker)
{
    if (worker.cpu >= 0)
    {
        cpu_set_t one;
        CPU_ZERO (&one);
        CPU_SET (worker.cpu, &one);
        pthread_setaffinity_np (pthread_self(), sizeof (one), &one);
    }
    sched_param param {};
    param.sched_priority = fifoPriority;
    // A thread refused real-time scheduling still watches, but is not counted in realtime.
    if (pthread_setschedparam (pthread_self(), SCHED_FIFO, &param) == 0)
        ++realtime;

    timespec due {};
    clock_gettime (CLOCK_MONOTONIC, &due);
    due = plusNs (due, kPeriodNs);
    while (! stopping.load (std::memory_order_relaxed))
    {
        // The deadline is absolute, so sleeping again after a signal does not lengthen the wait.
        while (clock_nanosleep (CLOCK_MONOTONIC, TIMER_ABSTIME, &due, nullptr) == EINTR)
        {
        }
        timespec woke {};
        clock_gettime (CLOCK_MONOTONIC, &woke);
        const double lateMs = 1000.0 * (secondsOf (woke) - secondsOf (due));
        // A full list drops further stalls, because growing it would allocate inside the timed
        // loop.
        if (lateMs >= shortest && worker.seen.size() < worker.seen.capacity())
            worker.seen.push_back ({ secondsOf (due), lateMs, worker.cpu });
        // The next wake a millisecond after this one: a late wake is one stall, not a burst.
        due = plusNs (woke, kPeriodNs);
    }
}

std::vector<Stall> StallWatch::stop()
{
    stopping = true;
    std::vector<Stall> all;
    for (auto& worker : workers)
    {
        // A second call, such as the destructor's after stop(), finds nothing to join and gathers
        // the same stalls again.
        if (worker.thread.joinable())
            worker.thread.join();
        all.insert (all.end(), worker.seen.begin(), worker.seen.end());
    }
    std::sort (all.begin(), all.end(), [] (const Stall& a, const Stall& b) { return a.due < b.due; });
    return all;
}

const Stall* stallBeside (const Gap& gap, const std::vector<Stall>& stalls, double toleranceSeconds) noexcept
{
    const double from = gap.start - toleranceSeconds;
    const double to = gap.start + gap.ms / 1000.0 + toleranceSeconds;
    const Stall* best = nullptr;
    for (const auto& stall : stalls)
    {
        // For an 80 ms gap at 10.0 s and a 5 ms tolerance, a stall must touch 9.995 to 10.085 s
        // and last at least 40 ms.
        const bool overlaps = stall.due <= to && stall.due + stall.lateMs / 1000.0 >= from;
        if (overlaps && stall.lateMs >= 0.5 * gap.ms && (best == nullptr || stall.lateMs > best->lateMs))
            best = &stall;
    }
    return best;
}

void RecordingClock::arrived (double at, long long framesSoFar, double rate) noexcept
{
    readings.push_back ({ at, framesSoFar });
    // 480 frames at 48 kHz arriving by 5.010 s put frame 0 at 5.000 s; delays only push this
    // later, so the minimum is kept.
    firstFrame = std::min (firstFrame, at - (double) framesSoFar / rate);
}

double RecordingClock::lastThirdDriftMs (double rate) const noexcept
{
    if (readings.empty())
        return 0.0;
    double best = 1.0e300;
    // With 10 readings the last third starts at index 6; taking its minimum ignores single late
    // arrivals.
    for (size_t i = readings.size() * 2 / 3; i < readings.size(); ++i)
        best = std::min (best, readings[i].at - (double) readings[i].frames / rate);
    return 1000.0 * (best - firstFrame);
}
} // namespace vuro::stall
