#include "platform/RealtimeScheduling.h"

#include <algorithm>
#include <sched.h>
#include <sys/resource.h>

namespace vuro::compat
{
namespace
{
// Above the time-shared threads and a sound server's own (PulseAudio asks for 5), below the
// interrupt threads of a real-time kernel (50).
constexpr int kPriority = 40;

bool isRealtimePolicy (int policy) noexcept
{
    policy &= ~SCHED_RESET_ON_FORK;
    return policy == SCHED_FIFO || policy == SCHED_RR;
}

/** The thread `id` (0: the calling one) made first-in-first-out real-time at `priority`. */
bool setRealtime (pid_t id, int priority) noexcept
{
    sched_param param {};
    param.sched_priority = priority;
    return sched_setscheduler (id, SCHED_FIFO | SCHED_RESET_ON_FORK, &param) == 0;
}
} // namespace

int realtimePriorityWithin (long rtprioLimit) noexcept
{
    if (rtprioLimit <= 0)
        return kPriority;
    return (int) std::min<long> (kPriority, rtprioLimit);
}

int realtimePriority() noexcept
{
    rlimit limit {};
    if (getrlimit (RLIMIT_RTPRIO, &limit) != 0)
        return kPriority;
    return realtimePriorityWithin (limit.rlim_cur == RLIM_INFINITY ? -1 : (long) limit.rlim_cur);
}

Scheduling makeThisThreadRealtime (int priority) noexcept
{
    // On Linux, process id 0 is the calling thread.
    if (isRealtimePolicy (sched_getscheduler (0)))
        return Scheduling::realtime;
    return setRealtime (0, priority) ? Scheduling::realtime : Scheduling::refused;
}

bool isThreadRealtime (int threadId) noexcept
{
    return threadId > 0 && isRealtimePolicy (sched_getscheduler ((pid_t) threadId));
}

int makeThreadsRealtime (const juce::String& name, int priority)
{
    int changed = 0;
    const auto tasks = juce::File ("/proc/self/task").findChildFiles (juce::File::findDirectories, false);
    for (const auto& task : tasks)
    {
        const int id = task.getFileName().getIntValue();
        if (id <= 0 || task.getChildFile ("comm").loadFileAsString().trimEnd() != name || isThreadRealtime (id))
            continue;
        if (setRealtime ((pid_t) id, priority))
            ++changed;
    }
    return changed;
}
} // namespace vuro::compat
