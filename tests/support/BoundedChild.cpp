/*
 * Forks, runs the check in the child under a memory cap and an alarm, and turns the child's exit
 * status into a text for the parent.
 */
#include "support/BoundedChild.h"

#include <csignal>
#include <cstdio>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace vt::test
{
std::string inBoundedChild (const std::function<bool()>& check, size_t headroomBytes, unsigned seconds)
{
    const pid_t pid = fork();
    if (pid == 0)
    {
#if ! defined (__SANITIZE_ADDRESS__) && ! defined (__SANITIZE_THREAD__)
        long pages = 0;
        if (auto* f = std::fopen ("/proc/self/statm", "r"))
        {
            if (std::fscanf (f, "%ld", &pages) != 1)
                pages = 0;
            std::fclose (f);
        }
        if (pages > 0)
        {
            // With 50000 pages of 4096 bytes in use and 1000000 bytes of headroom, the cap is
            // 205800000 bytes.
            const rlim_t cap = (rlim_t) pages * (rlim_t) sysconf (_SC_PAGESIZE) + (rlim_t) headroomBytes;
            rlimit limit { cap, cap };
            setrlimit (RLIMIT_AS, &limit);
        }
#endif
        alarm (seconds);
        // _exit skips the exit handlers and stdio buffers inherited from the parent, which would
        // otherwise run or flush twice.
        _exit (check() ? 0 : 1);
    }

    if (pid < 0)
        return "fork failed";

    int status = 0;
    waitpid (pid, &status, 0);
    if (WIFSIGNALED (status))
        return WTERMSIG (status) == SIGALRM ? "hung" : "crashed with signal " + std::to_string (WTERMSIG (status));
    if (WEXITSTATUS (status) != 0)
        return "unexpected result";
    return {};
}
} // namespace vt::test
