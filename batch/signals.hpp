#pragma once

// The signals that stop a run of `solve-batch` from outside, SIGINT, SIGTERM and SIGHUP, end
// it between two writes of answers, so that the output ends on a whole line; then the process
// ends by the signal, as it would by the signal's default action.

#include <pthread.h>
#include <signal.h>

#include <chrono>
#include <mutex>
#include <optional>
#include <thread>

namespace batch {

class SignalStop {
  public:
    // Blocks those of the three signals that are not ignored in the calling thread, and so in
    // every thread it starts afterwards, and starts a thread that waits for them. An ignored
    // signal stays ignored, as `nohup` and a shell's background jobs ask, and a blocked one
    // blocked.
    //
    // When one comes, that thread takes `output`, which the writer of the answers holds while
    // it writes the whole lines of a chunk, so that no write is left half done; then it
    // restores the signal's default action, unblocks it in itself and raises it. It waits at
    // most `patience` for the write in progress (none: as long as it takes), since a write to
    // a pipe or a terminal whose reader stopped reading would never end.
    //
    // Without a thread to wait for them (one cannot be started), the signals are unblocked
    // again and end the run at once, as they would without this.
    SignalStop(std::timed_mutex& output, std::optional<std::chrono::milliseconds> patience);
    // Stops the waiting thread, then unblocks the signals: one that came meanwhile ends the
    // process then.
    ~SignalStop();
    SignalStop(const SignalStop&) = delete;
    SignalStop& operator=(const SignalStop&) = delete;

  private:
    void wait();

    std::timed_mutex& output_;
    const std::optional<std::chrono::milliseconds> patience_;
    sigset_t signals_{};
    std::thread waiter_;
};

}  // namespace batch
