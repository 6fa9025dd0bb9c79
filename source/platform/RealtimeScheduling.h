#pragma once

#include <juce_core/juce_core.h>

/** Real-time scheduling for the threads that carry the sound. JUCE 7.0.5 starts its ALSA
    thread with Thread::Priority::high, which on Linux is the ordinary time-shared policy: under
    a busy machine the thread waits its turn like any other and the sound drops out. These ask
    the system for the first-in-first-out real-time policy instead, where it allows it (a
    process running as root or with CAP_SYS_NICE, or a user given an rtprio limit).

    What the system allows is asked, never assumed: a refusal leaves the thread as it was. */
namespace vuro::compat
{
enum class Scheduling : int
{
    notAsked = 0,
    realtime,   // the thread runs real-time (it did already, or the system granted it)
    refused     // the system said no: the thread keeps its ordinary policy
};

/** The real-time priority asked for: ours, or lower when the user's rtprio limit is lower.
    A limit of 0, or none (-1), leaves ours: only a process with the privilege is then given it. */
int realtimePriorityWithin (long rtprioLimit) noexcept;

/** The priority asked for on this process, within its rtprio limit. */
int realtimePriority() noexcept;

/** Makes the calling thread real-time at `priority` unless it already runs real-time (a JACK
    server gives its clients' threads their policy and priority: they are left alone). Children
    forked from it start with the ordinary policy. A system call or two, no allocation. */
Scheduling makeThisThreadRealtime (int priority) noexcept;

/** Makes every thread of this process whose name is `name` real-time at `priority` (those
    that are not already); returns how many it changed. Reads the process's thread list from
    /proc: message thread, never the audio thread. */
int makeThreadsRealtime (const juce::String& name, int priority);

/** Whether the thread with this id (a kernel thread id, as /proc lists it) runs real-time. */
bool isThreadRealtime (int threadId) noexcept;
} // namespace vuro::compat
