#include "batch/signals.hpp"

#include <unistd.h>

#include <array>
#include <cassert>
#include <cstdlib>
#include <system_error>
#include <utility>

namespace batch {

namespace {

constexpr std::array<int, 3> stoppingSignals{SIGINT, SIGTERM, SIGHUP};

bool ignored(int signal) {
    struct sigaction action {};
    return ::sigaction(signal, nullptr, &action) == 0 && action.sa_handler == SIG_IGN;
}

// The first signal of the set, which wakes the waiting thread to leave; 0 when it is empty.
int firstOf(const sigset_t& set) {
    for (const int signal : stoppingSignals) {
        if (::sigismember(&set, signal) == 1) {
            return signal;
        }
    }
    return 0;
}

}  // namespace

void OutputGate::enter() {
    std::unique_lock lock(mutex_);
    assert(!writing_);
    // Stopped: this thread waits for the end of the process.
    left_.wait(lock, [&] { return !stopping_; });
    writing_ = true;
}

void OutputGate::leave() {
    {
        const std::lock_guard lock(mutex_);
        assert(writing_);
        writing_ = false;
    }
    left_.notify_all();
}

bool OutputGate::stop(std::optional<std::chrono::milliseconds> patience) {
    std::unique_lock lock(mutex_);
    stopping_ = true;
    const auto idle = [&] { return !writing_; };
    if (!patience) {
        left_.wait(lock, idle);
        return true;
    }
    return left_.wait_for(lock, *patience, idle);
}

SignalStop::SignalStop(OutputGate& output, std::optional<std::chrono::milliseconds> patience,
                       std::function<void()> lastWords)
    : output_(output), patience_(patience), lastWords_(std::move(lastWords)) {
    // A signal the process was started with blocked stays blocked, as it would be without
    // this: it is neither waited for nor unblocked at the end.
    sigset_t blocked;
    ::sigemptyset(&blocked);
    ::pthread_sigmask(SIG_BLOCK, nullptr, &blocked);
    ::sigemptyset(&signals_);
    for (const int signal : stoppingSignals) {
        if (!ignored(signal) && ::sigismember(&blocked, signal) != 1) {
            ::sigaddset(&signals_, signal);
        }
    }
    if (firstOf(signals_) == 0) {
        return;
    }
    ::pthread_sigmask(SIG_BLOCK, &signals_, nullptr);
    try {
        waiter_ = std::thread([this] { wait(); });
    } catch (const std::system_error&) {
        ::pthread_sigmask(SIG_UNBLOCK, &signals_, nullptr);
    }
}

SignalStop::~SignalStop() {
    if (waiter_.joinable()) {
        // Sent by this process, which tells it from a signal from outside.
        ::pthread_kill(waiter_.native_handle(), firstOf(signals_));
        waiter_.join();
        ::pthread_sigmask(SIG_UNBLOCK, &signals_, nullptr);
    }
}

void SignalStop::wait() {
    siginfo_t info{};
    int signal = -1;
    do {
        signal = ::sigwaitinfo(&signals_, &info);
    } while (signal < 0);
    // The wake-up from the destructor; a signal from outside comes from another process or
    // from the kernel (a terminal's interrupt key).
    if ((info.si_code == SI_USER || info.si_code == SI_TKILL) && info.si_pid == ::getpid()) {
        return;
    }
    // From here on the writer starts no write; the one in progress ends first, unless its
    // reader keeps it waiting past the patience.
    static_cast<void>(output_.stop(patience_));
    if (lastWords_) {
        lastWords_();
    }
    struct sigaction action {};
    action.sa_handler = SIG_DFL;
    ::sigemptyset(&action.sa_mask);
    ::sigaction(signal, &action, nullptr);
    sigset_t only;
    ::sigemptyset(&only);
    ::sigaddset(&only, signal);
    ::pthread_sigmask(SIG_UNBLOCK, &only, nullptr);
    ::raise(signal);
    // Not reached: the default action of each of these signals ends the process.
    assert(false);
    std::_Exit(128 + signal);
}

}  // namespace batch
