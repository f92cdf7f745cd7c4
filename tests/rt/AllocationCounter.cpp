// Replaces the global allocation functions and the blocking pthread calls so
// a test can count what a piece of code asks of the heap and the scheduler.
#include "tests/rt/AllocationCounter.h"

#include <cstdlib>
#include <dlfcn.h>
#include <new>
#include <pthread.h>
#include <time.h>

// glibc's own entry points beneath the public names. The replacements below must forward to these,
// as calling malloc from malloc would recurse without end.
extern "C"
{
    void* __libc_malloc (std::size_t);
    void* __libc_calloc (std::size_t, std::size_t);
    void* __libc_realloc (void*, std::size_t);
    void* __libc_memalign (std::size_t, std::size_t);
    void __libc_free (void*);
}

namespace
{
// Both are per thread, so work done by other threads during a Scope is not counted.
thread_local bool countingHere = false;
thread_local rtcheck::Counts countsHere;

inline void noteAllocation() noexcept
{
    if (countingHere)
        ++countsHere.allocations;
}

inline void noteBlocking() noexcept
{
    if (countingHere)
        ++countsHere.blockingCalls;
}

using MutexLock = int (*) (pthread_mutex_t*);
using CondWait = int (*) (pthread_cond_t*, pthread_mutex_t*);
using CondTimedWait = int (*) (pthread_cond_t*, pthread_mutex_t*, const struct timespec*);
using NanoSleep = int (*) (const struct timespec*, struct timespec*);

/** The C library's own function of that name, looked up on first use. */
template <typename F> F real (F& cache, const char* name) noexcept
{
    // RTLD_NEXT searches past this executable, where the replacement of the same name lives. An
    // ordinary lookup could return the replacement itself and recurse.
    if (cache == nullptr)
        cache = reinterpret_cast<F> (dlsym (RTLD_NEXT, name));
    return cache;
}

MutexLock realMutexLock = nullptr;
CondWait realCondWait = nullptr;
CondTimedWait realCondTimedWait = nullptr;
NanoSleep realNanoSleep = nullptr;
} // namespace

namespace rtcheck
{
Scope::Scope()
{
    // The counts are cleared before counting starts. Scopes on one thread do not nest: an inner
    // one resets the outer one's counts, and its destructor stops the counting for both.
    countsHere = {};
    countingHere = true;
}

Scope::~Scope() { countingHere = false; }

// Returns a snapshot by value, so later allocations do not alter it.
Counts Scope::counts() const { return countsHere; }
} // namespace rtcheck

extern "C"
{
    void* malloc (std::size_t size)
    {
        noteAllocation();
        return __libc_malloc (size);
    }

    void* calloc (std::size_t n, std::size_t size)
    {
        noteAllocation();
        return __libc_calloc (n, size);
    }

    void* realloc (void* p, std::size_t size)
    {
        // Each call counts as one allocation, even when the block shrinks or stays where it is.
        noteAllocation();
        return __libc_realloc (p, size);
    }

    void* aligned_alloc (std::size_t alignment, std::size_t size)
    {
        noteAllocation();
        return __libc_memalign (alignment, size);
    }

    int posix_memalign (void** out, std::size_t alignment, std::size_t size)
    {
        noteAllocation();
        *out = __libc_memalign (alignment, size);
        // The error is the return value here, unlike malloc, which returns null.
        return *out != nullptr ? 0 : 12; // ENOMEM
    }

    // Releases are not counted, so code that only frees memory reports zero allocations.
    void free (void* p) { __libc_free (p); }

    int pthread_mutex_lock (pthread_mutex_t* m)
    {
        // Each lock call counts, whether or not the mutex is contended: the test asks if waiting
        // is possible, not if it happened.
        noteBlocking();
        return real (realMutexLock, "pthread_mutex_lock") (m);
    }

    int pthread_cond_wait (pthread_cond_t* c, pthread_mutex_t* m)
    {
        noteBlocking();
        return real (realCondWait, "pthread_cond_wait") (c, m);
    }

    int pthread_cond_timedwait (pthread_cond_t* c, pthread_mutex_t* m, const struct timespec* t)
    {
        noteBlocking();
        return real (realCondTimedWait, "pthread_cond_timedwait") (c, m, t);
    }

    int nanosleep (const struct timespec* req, struct timespec* rem)
    {
        noteBlocking();
        return real (realNanoSleep, "nanosleep") (req, rem);
    }
}

void* operator new (std::size_t size)
{
    noteAllocation();
    // Going straight to __libc_malloc keeps one new at one count; through malloc it would be two.
    // A size of 0 asks for one byte, so that success always gives a non-null pointer.
    if (void* p = __libc_malloc (size == 0 ? 1 : size))
        return p;
    throw std::bad_alloc();
}

// Leaves the counting to the single-object form, so an array also counts once.
void* operator new[] (std::size_t size) { return operator new (size); }
void* operator new (std::size_t size, const std::nothrow_t&) noexcept
{
    noteAllocation();
    return __libc_malloc (size == 0 ? 1 : size);
}
void* operator new[] (std::size_t size, const std::nothrow_t& t) noexcept { return operator new (size, t); }
// All forms of delete here pair with memory from __libc_malloc, so the size passed to the sized
// ones is not needed.
void operator delete (void* p) noexcept { __libc_free (p); }
void operator delete[] (void* p) noexcept { __libc_free (p); }
void operator delete (void* p, std::size_t) noexcept { __libc_free (p); }
void operator delete[] (void* p, std::size_t) noexcept { __libc_free (p); }
