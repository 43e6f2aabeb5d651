// Preloaded into a program by the library's tests: the first SOLVE_TEST_THREADS_STARTED
// threads (0 when it is unset) start as usual, and every later pthread_create fails with
// EAGAIN, as when the process has reached its limit of threads (RLIMIT_NPROC) or memory for
// their stacks runs out. At exit it writes "threads asked: N", the calls to pthread_create,
// to standard error, so that a test sees how many threads the program tried to start.

#include <dlfcn.h>
#include <pthread.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <string>

namespace {

using Create = int (*)(pthread_t*, const pthread_attr_t*, void* (*)(void*), void*);

std::atomic<long> started{0};

long allowed() {
    const char* number = std::getenv("SOLVE_TEST_THREADS_STARTED");
    return number == nullptr ? 0 : std::atol(number);
}

struct Report {
    ~Report() {
        const std::string line = "threads asked: " + std::to_string(started.load()) + "\n";
        const ssize_t written = ::write(STDERR_FILENO, line.data(), line.size());
        static_cast<void>(written);
    }
} report;

}  // namespace

extern "C" int pthread_create(pthread_t* thread, const pthread_attr_t* attributes,
                              void* (*start)(void*), void* argument) {
    if (started.fetch_add(1) >= allowed()) {
        return EAGAIN;
    }
    const auto create = reinterpret_cast<Create>(::dlsym(RTLD_NEXT, "pthread_create"));
    return create(thread, attributes, start, argument);
}
