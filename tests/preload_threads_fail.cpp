// Preloaded into a program by its tests: the first SOLVE_TEST_THREADS_STARTED calls of
// pthread_create start their thread, and every later one fails with EAGAIN, as when the
// process has reached its limit of threads (RLIMIT_NPROC) or memory for their stacks runs
// out. Without the variable every call starts its thread. With SOLVE_TEST_THREADS_REPORT set,
// it writes "threads asked: N", the calls to pthread_create, to standard error at exit, so
// that a test sees how many threads the program tried to start.

#include <dlfcn.h>
#include <pthread.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>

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

std::atomic<long> asked{0};

struct Report {
    ~Report() {
        if (std::getenv("SOLVE_TEST_THREADS_REPORT") != nullptr) {
            const std::string line = "threads asked: " + std::to_string(asked.load()) + "\n";
            const ssize_t written = ::write(STDERR_FILENO, line.data(), line.size());
            static_cast<void>(written);
        }
    }
} report;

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
    asked.fetch_add(1);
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
