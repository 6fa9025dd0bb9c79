#include "support/BlockingCalls.h"

#include <atomic>
#include <string_view>

// Interposed here, in the test binary: the pthread lock and wake calls and the write calls.
// Each forwards to the C library's own function, found with dlsym on first use (or, for write,
// through glibc's exported alias, since a write may come before anything is resolved).
#if defined(__GLIBC__) && ! defined(__SANITIZE_ADDRESS__) && ! defined(__SANITIZE_THREAD__)
 #define VT_COUNT_LOCKS 1
 #ifndef _GNU_SOURCE
  #define _GNU_SOURCE 1
 #endif
 #include <dlfcn.h>
 #include <pthread.h>
 #include <semaphore.h>
 #include <sys/socket.h>
 #include <sys/uio.h>
 #include <unistd.h>
#else
 #define VT_COUNT_LOCKS 0
#endif

namespace
{
thread_local vt::test::BlockingCounts counted;
thread_local int watchers = 0;

#if VT_COUNT_LOCKS
enum class Kind
{
    lock,
    tryLock,
    wake,
    write
};

void note (Kind kind) noexcept
{
    if (watchers == 0)
        return;
    switch (kind)
    {
        case Kind::lock: ++counted.locks; break;
        case Kind::tryLock: ++counted.tryLocks; break;
        case Kind::wake: ++counted.wakes; break;
        case Kind::write: ++counted.writes; break;
    }
}

/** The next definition of `name` after this binary's: the C library's. The condition
    functions come in two versions, and dlsym may hand out the old one, which misreads today's
    condition variables: those are asked for by version. */
template <typename Function>
Function next (std::atomic<Function>& cache, const char* name) noexcept
{
    auto f = cache.load (std::memory_order_acquire);
    if (f == nullptr)
    {
        const bool versioned = std::string_view (name).starts_with ("pthread_cond_");
        f = reinterpret_cast<Function> (versioned ? dlvsym (RTLD_NEXT, name, "GLIBC_2.3.2") : dlsym (RTLD_NEXT, name));
        cache.store (f, std::memory_order_release);
    }
    return f;
}

 // `Spec` is what the C library itself declares of the function's exceptions: noexcept for those
 // it declares as never throwing, nothing for the cancellation points.
 #define VT_FORWARD(kind, name, Ret, Params, Args, Spec)                        \
     extern "C" Ret name Params Spec                                            \
     {                                                                          \
         note (Kind::kind);                                                     \
         using Function = Ret (*) Params;                                       \
         static std::atomic<Function> cache { nullptr };                        \
         return next (cache, #name) Args;                                       \
     }
#endif
} // namespace

#if VT_COUNT_LOCKS
VT_FORWARD (lock, pthread_mutex_lock, int, (pthread_mutex_t * m), (m), noexcept)
VT_FORWARD (tryLock, pthread_mutex_trylock, int, (pthread_mutex_t * m), (m), noexcept)
VT_FORWARD (lock, pthread_mutex_timedlock, int, (pthread_mutex_t * m, const struct timespec* t), (m, t), noexcept)
VT_FORWARD (lock, pthread_rwlock_rdlock, int, (pthread_rwlock_t * l), (l), noexcept)
VT_FORWARD (lock, pthread_rwlock_wrlock, int, (pthread_rwlock_t * l), (l), noexcept)
VT_FORWARD (tryLock, pthread_rwlock_tryrdlock, int, (pthread_rwlock_t * l), (l), noexcept)
VT_FORWARD (tryLock, pthread_rwlock_trywrlock, int, (pthread_rwlock_t * l), (l), noexcept)
VT_FORWARD (lock, pthread_spin_lock, int, (pthread_spinlock_t * l), (l), noexcept)
VT_FORWARD (lock, pthread_cond_wait, int, (pthread_cond_t * c, pthread_mutex_t* m), (c, m), )
VT_FORWARD (lock, pthread_cond_timedwait, int, (pthread_cond_t * c, pthread_mutex_t* m, const struct timespec* t), (c, m, t), )
VT_FORWARD (wake, pthread_cond_signal, int, (pthread_cond_t * c), (c), noexcept)
VT_FORWARD (wake, pthread_cond_broadcast, int, (pthread_cond_t * c), (c), noexcept)
VT_FORWARD (lock, sem_wait, int, (sem_t * s), (s), )
VT_FORWARD (wake, sem_post, int, (sem_t * s), (s), noexcept)
VT_FORWARD (write, writev, ssize_t, (int fd, const struct iovec* v, int n), (fd, v, n), )
VT_FORWARD (write, send, ssize_t, (int fd, const void* b, size_t n, int flags), (fd, b, n, flags), )
VT_FORWARD (write, sendto, ssize_t, (int fd, const void* b, size_t n, int flags, const struct sockaddr* a, socklen_t l),
            (fd, b, n, flags, a, l), )

extern "C" ssize_t __write (int, const void*, size_t);

extern "C" ssize_t write (int fd, const void* buffer, size_t size)
{
    note (Kind::write);
    return __write (fd, buffer, size);
}
#endif

namespace vt::test
{
BlockingCounts& BlockingCounts::operator+= (const BlockingCounts& other)
{
    allocations += other.allocations;
    locks += other.locks;
    tryLocks += other.tryLocks;
    wakes += other.wakes;
    writes += other.writes;
    return *this;
}

std::ostream& operator<< (std::ostream& out, const BlockingCounts& c)
{
    return out << "{ allocations " << c.allocations << ", locks " << c.locks << ", try-locks " << c.tryLocks
               << ", wakes " << c.wakes << ", writes " << c.writes << " }";
}

BlockingCalls::BlockingCalls() : start (counted) { ++watchers; }
BlockingCalls::~BlockingCalls() { --watchers; }

BlockingCounts BlockingCalls::counts() const
{
    auto now = counted;
    now.allocations = allocations.count();
    now.locks -= start.locks;
    now.tryLocks -= start.tryLocks;
    now.wakes -= start.wakes;
    now.writes -= start.writes;
    return now;
}

bool BlockingCalls::countsLocks()
{
    return VT_COUNT_LOCKS != 0;
}
} // namespace vt::test
