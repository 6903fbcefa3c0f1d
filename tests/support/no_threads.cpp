/*
 * Replaces pthread_create in the test binary. While a NoThreads object stands, each call fails
 * with EAGAIN and is counted; otherwise the call passes to the next definition in load order.
 */
#include "support/no_threads.h"

#include <atomic>
#include <cerrno>
#include <dlfcn.h>
#include <pthread.h>

namespace {

std::atomic<bool> s_none{false};
std::atomic<int> s_refused{0};

using Create = int (*)(pthread_t *, const pthread_attr_t *, void *(*)(void *), void *);

} // namespace

NoThreads::NoThreads()
{
    s_refused = 0;
    s_none = true;
}

NoThreads::~NoThreads()
{
    s_none = false;
}

int NoThreads::refused()
{
    return s_refused;
}

// Stands in for the C library's (and a sanitizer's, which comes next).
extern "C" int pthread_create(pthread_t *thread, const pthread_attr_t *attributes, void *(*start)(void *),
                              void *argument) noexcept
{
    if (s_none) {
        ++s_refused;
        return EAGAIN;
    }
    // Looked up once, on the first call let through.
    static const auto next = reinterpret_cast<Create>(::dlsym(RTLD_NEXT, "pthread_create"));
    return next(thread, attributes, start, argument);
}
