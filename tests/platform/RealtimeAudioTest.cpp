#include "platform/RealtimeAudio.h"
#include "support/Allocations.h"

#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <sched.h>
#include <thread>
#include <unistd.h>
#include <vector>

// The sound's threads asked for real-time scheduling: once per start of a device, on the thread
// that plays, with nothing allocated afterwards; the sound server's client thread given the
// same; a refusal told once, when there is somebody to tell.
namespace
{
using vuro::compat::RealtimeAudio;
using vuro::compat::Scheduling;

/** What the system was asked, by which thread; the answer the test wants it to give. */
struct FakeSystem
{
    static inline std::atomic<int> asks { 0 };
    static inline std::atomic<int> priority { 0 };
    static inline std::atomic<pid_t> thread { 0 };
    static inline std::atomic<Scheduling> answer { Scheduling::refused };

    static Scheduling ask (int wanted) noexcept
    {
        ++asks;
        priority = wanted;
        thread = gettid();
        return answer.load();
    }

    static void reset (Scheduling next)
    {
        asks = 0;
        priority = 0;
        thread = 0;
        answer = next;
    }
};

int policyOf (pid_t thread)
{
    return sched_getscheduler (thread) & ~SCHED_RESET_ON_FORK;
}

int priorityOf (pid_t thread)
{
    sched_param param {};
    sched_getparam (thread, &param);
    return param.sched_priority;
}

/** Whether this system gives a thread real-time scheduling (as root, or with an rtprio limit):
    asked on a thread of its own, which then ends. */
bool systemAllowsRealtime()
{
    bool allowed = false;
    std::thread ([&] { allowed = vuro::compat::makeThisThreadRealtime (1) == Scheduling::realtime; }).join();
    return allowed;
}

/** A device's thread: plays `blocks` callbacks of 64 samples into two channels that hold
    leftovers, as the manager's second-callback buffer may; returns the largest sample left. */
float playBlocks (RealtimeAudio& audio, int blocks, size_t* allocationsAfterFirst = nullptr)
{
    float largest = 0.0f;
    std::thread ([&] {
        std::vector<float> left (64, 0.5f), right (64, -0.25f);
        float* outputs[] = { left.data(), right.data() };
        std::unique_ptr<vt::test::AllocationCounter> counter;
        for (int b = 0; b < blocks; ++b)
        {
            if (b == 1)
                counter = std::make_unique<vt::test::AllocationCounter>();
            std::fill (left.begin(), left.end(), 0.5f);
            audio.audioDeviceIOCallbackWithContext (nullptr, 0, outputs, 2, 64, {});
            for (size_t i = 0; i < 64; ++i)
                largest = std::max ({ largest, std::abs (left[i]), std::abs (right[i]) });
        }
        if (allocationsAfterFirst != nullptr)
            *allocationsAfterFirst = counter != nullptr ? counter->count() : 0;
    }).join();
    return largest;
}

TEST (RealtimeAudio, ThePriorityAskedStaysWithinTheUsersLimit)
{
    const struct
    {
        long limit;
        int priority;
    } cases[] = {
        { -1, 40 },   // no limit
        { 0, 40 },    // none given: only a privileged process is granted it, at ours
        { 1, 1 },
        { 10, 10 },
        { 40, 40 },
        { 95, 40 },   // the audio group's usual limit: ours is lower
    };
    for (const auto& c : cases)
        EXPECT_EQ (vuro::compat::realtimePriorityWithin (c.limit), c.priority) << "limit " << c.limit;

    EXPECT_GE (vuro::compat::realtimePriority(), 1);
    EXPECT_LE (vuro::compat::realtimePriority(), 40);
}

TEST (RealtimeAudio, EachStartAsksOnceOnThePlayingThreadWhichThenAllocatesNothingAndPlaysSilence)
{
    FakeSystem::reset (Scheduling::refused);
    juce::AudioDeviceManager devices;
    RealtimeAudio audio (devices, nullptr, FakeSystem::ask);

    EXPECT_EQ (playBlocks (audio, 3), 0.0f) << "its output is added to the sound: silence";
    EXPECT_EQ (FakeSystem::asks, 0) << "no device started yet";
    EXPECT_EQ (audio.scheduling(), Scheduling::notAsked);

    audio.audioDeviceAboutToStart (nullptr);
    size_t allocations = 99;
    EXPECT_EQ (playBlocks (audio, 20, &allocations), 0.0f);
    EXPECT_EQ (FakeSystem::asks, 1);
    EXPECT_EQ (allocations, 0u) << "the callbacks after the first";
    EXPECT_NE (FakeSystem::thread.load(), gettid()) << "asked on the device's thread, not the one that started it";
    EXPECT_EQ (FakeSystem::priority, audio.priority());
    EXPECT_EQ (audio.scheduling(), Scheduling::refused);

    // A device started again plays on a new thread: asked again, once.
    audio.audioDeviceStopped();
    FakeSystem::answer = Scheduling::realtime;
    audio.audioDeviceAboutToStart (nullptr);
    playBlocks (audio, 5);
    EXPECT_EQ (FakeSystem::asks, 2);
    EXPECT_EQ (audio.scheduling(), Scheduling::realtime);
}

TEST (RealtimeAudio, ARefusalIsToldOnceWhenSomebodyCanShowItAndAgainOnlyAfterAGrant)
{
    FakeSystem::reset (Scheduling::refused);
    juce::AudioDeviceManager devices;
    std::vector<juce::String> told;
    bool editorOpen = false;
    RealtimeAudio audio (devices, [&] (const juce::String& line) {
        if (! editorOpen)
            return false;
        told.push_back (line);
        return true;
    }, FakeSystem::ask);

    const auto start = [&] (Scheduling answer) {
        FakeSystem::answer = answer;
        audio.audioDeviceAboutToStart (nullptr);
        playBlocks (audio, 2);
    };

    audio.look();
    EXPECT_TRUE (told.empty()) << "nothing asked yet";

    start (Scheduling::refused);
    audio.look();
    EXPECT_TRUE (told.empty()) << "no editor yet: the line waits";
    editorOpen = true;
    audio.look();
    audio.look();
    ASSERT_EQ (told.size(), 1u);
    EXPECT_EQ (told[0], "AUDIO  |  NO REAL-TIME PRIORITY  |  UNDER LOAD THE SOUND MAY DROP OUT");

    start (Scheduling::refused);   // the same device again, or another one: nothing new to say
    audio.look();
    EXPECT_EQ (told.size(), 1u);

    start (Scheduling::realtime);
    audio.look();
    EXPECT_EQ (told.size(), 1u) << "a grant says nothing";
    start (Scheduling::refused);
    audio.look();
    EXPECT_EQ (told.size(), 2u) << "refused after a grant: news again";
}

TEST (RealtimeAudio, TheSystemsAnswerIsWhatTheThreadGets)
{
    // Whatever this machine allows: a grant is a first-in-first-out thread at the priority
    // asked, a refusal leaves the thread as it was.
    std::thread ([] {
        const int before = policyOf (0);
        const auto answer = vuro::compat::makeThisThreadRealtime (3);
        if (answer == Scheduling::realtime)
        {
            EXPECT_EQ (policyOf (0), SCHED_FIFO);
            EXPECT_EQ (priorityOf (0), 3);
        }
        else
        {
            EXPECT_EQ (answer, Scheduling::refused);
            EXPECT_EQ (policyOf (0), before);
        }
    }).join();
}

TEST (RealtimeAudio, AThreadAlreadyRealtimeKeepsItsPolicyAndPriority)
{
    if (! systemAllowsRealtime())
        GTEST_SKIP() << "this system gives no thread real-time scheduling";

    // As a JACK server's client thread comes: round-robin at the server's priority.
    std::thread ([] {
        sched_param param {};
        param.sched_priority = 7;
        ASSERT_EQ (sched_setscheduler (0, SCHED_RR, &param), 0);
        EXPECT_EQ (vuro::compat::makeThisThreadRealtime (40), Scheduling::realtime);
        EXPECT_EQ (policyOf (0), SCHED_RR);
        EXPECT_EQ (priorityOf (0), 7);
    }).join();
}

TEST (RealtimeAudio, TheServersClientThreadFollowsTheDevicesAndNoOtherThread)
{
    if (! systemAllowsRealtime())
        GTEST_SKIP() << "this system gives no thread real-time scheduling";

    // Two waiting threads: one named as the sound server's client thread, one not.
    std::mutex lock;
    std::condition_variable wake;
    bool done = false;
    std::atomic<pid_t> client { 0 }, other { 0 };
    const auto waiter = [&] (const char* name, std::atomic<pid_t>& id) {
        return std::thread ([&, name] {
            pthread_setname_np (pthread_self(), name);
            id = gettid();
            std::unique_lock<std::mutex> held (lock);
            wake.wait (held, [&] { return done; });
        });
    };
    auto clientThread = waiter (RealtimeAudio::serverClientThread, client);
    auto otherThread = waiter ("vt-not-audio", other);
    while (client == 0 || other == 0)
        std::this_thread::yield();

    FakeSystem::reset (Scheduling::refused);
    juce::AudioDeviceManager devices;
    RealtimeAudio audio (devices, nullptr, FakeSystem::ask);
    audio.audioDeviceAboutToStart (nullptr);
    playBlocks (audio, 1);
    audio.look();
    EXPECT_FALSE (vuro::compat::isThreadRealtime (client)) << "refused for the device's thread: the client thread is left alone";

    FakeSystem::answer = Scheduling::realtime;
    audio.audioDeviceAboutToStart (nullptr);
    playBlocks (audio, 1);
    audio.look();
    EXPECT_TRUE (vuro::compat::isThreadRealtime (client));
    EXPECT_EQ (priorityOf (client), audio.priority());
    EXPECT_FALSE (vuro::compat::isThreadRealtime (other));
    EXPECT_EQ (vuro::compat::makeThreadsRealtime (RealtimeAudio::serverClientThread, 1), 0) << "already real-time: left as it is";

    {
        std::lock_guard<std::mutex> held (lock);
        done = true;
    }
    wake.notify_all();
    clientThread.join();
    otherThread.join();
}
} // namespace
