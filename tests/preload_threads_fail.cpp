// Preloaded into the program by its tests: the first SOLVE_TEST_THREADS_STARTED calls of
// pthread_create start their thread, and every later one fails with EAGAIN, as when the
// process may start no more threads. Without the variable every call starts its thread.

#include <dlfcn.h>
#include <pthread.h>

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace {

using Create = int (*)(pthread_t*, const pthread_attr_t*, void* (*)(void*), void*);

// The threads the variable lets start; negative for no bound.
long startable() {
    const char* number = std::getenv("SOLVE_TEST_THREADS_STARTED");
    return number == nullptr ? -1L : std::atol(number);
}

// The threads that may still be started; negative for no bound.
std::atomic<long>& threadsLeft() {
    static std::atomic<long> left(startable());
    return left;
}

Create realCreate() {
    static const Create create = [] {
        void* const symbol = ::dlsym(RTLD_NEXT, "pthread_create");
        Create function = nullptr;
        std::memcpy(&function, &symbol, sizeof function);
        return function;
    }();
    return create;
}

}  // namespace

extern "C" int pthread_create(pthread_t* thread, const pthread_attr_t* attributes,
                              void* (*start)(void*), void* argument) {
    std::atomic<long>& left = threadsLeft();
    long now = left.load();
    while (now >= 0) {
        if (now == 0) {
            return EAGAIN;
        }
        if (left.compare_exchange_weak(now, now - 1)) {
            break;
        }
    }
    return realCreate()(thread, attributes, start, argument);
}
