#pragma once

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>

namespace vt::test
{
/** Ends the whole test process, with a message naming `what`, when it is still alive after
    `limit`: a test whose input once made a reader loop forever or freeze fails in bounded time
    instead of hanging the run. Not a speed check: the limit is many times what the work
    takes. */
class Watchdog
{
public:
    Watchdog (std::string what, std::chrono::seconds limit);
    ~Watchdog();

    Watchdog (const Watchdog&) = delete;
    Watchdog& operator= (const Watchdog&) = delete;

private:
    std::mutex lock;
    std::condition_variable done;
    bool finished = false;
    std::thread thread;
};
} // namespace vt::test
