/*
 * A second thread sleeps on a condition variable until the destructor sets the flag or the limit
 * passes.
 */
#include "support/Watchdog.h"

#include <cstdio>
#include <cstdlib>

namespace vt::test
{
Watchdog::Watchdog (std::string what, std::chrono::seconds limit)
    : thread ([this, what = std::move (what), limit]
              {
                  std::unique_lock<std::mutex> held (lock);
                  // The predicate covers spurious wakes and a flag set before the wait began.
                  if (! done.wait_for (held, limit, [this] { return finished; }))
                  {
                      std::fprintf (stderr, "\nStill running after %lld s, so it hangs: %s\n", (long long) limit.count(), what.c_str());
                      std::fflush (stderr);
                      // Skips destructors and exit handlers, which might wait on the stuck work.
                      std::_Exit (3);
                  }
              })
{
}

Watchdog::~Watchdog()
{
    {
        const std::lock_guard<std::mutex> held (lock);
        finished = true;
    }
    done.notify_all();
    thread.join();
}
} // namespace vt::test
