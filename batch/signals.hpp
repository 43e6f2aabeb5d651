#pragma once

// The signals that stop a run of `solve-batch` from outside, SIGINT, SIGTERM and SIGHUP, end
// it between two writes of answers, so that the output ends on a whole line; then the process
// ends by the signal, as it would by the signal's default action.

#include <pthread.h>
#include <signal.h>

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <optional>
#include <thread>

namespace batch {

// The writes of whole answers, and a stop that comes between two of them. A stop asked for
// while a write is in progress is granted as soon as that write ends: no later write starts,
// however soon the writer comes back for the next one. (A lock that the stop would have to
// take between two writes is not enough: a writer that takes it again at once may keep it
// from the stop for as long as the run lasts.)
class OutputGate {
  public:
    // Before a write of whole answers. Once a stop is asked for, it never returns: the thread
    // that asked ends the process.
    void enter();
    // After the write.
    void leave();
    // Asks that no write start from now on, and waits until the one in progress, if any, has
    // ended, at most `patience` (none: as long as it takes). True when no write is in
    // progress.
    bool stop(std::optional<std::chrono::milliseconds> patience);

  private:
    std::mutex mutex_;
    std::condition_variable left_;
    bool writing_ = false;
    bool stopping_ = false;
};

class SignalStop {
  public:
    // Blocks those of the three signals that are not ignored in the calling thread, and so in
    // every thread it starts afterwards, and starts a thread that waits for them. An ignored
    // signal stays ignored, as `nohup` and a shell's background jobs ask, and a blocked one
    // blocked.
    //
    // When one comes, that thread stops the writes at `output`, so that no write is left half
    // done, and calls `lastWords` (the end of the progress line); then it restores the
    // signal's default action, unblocks it in itself and raises it. It waits at most
    // `patience` for the write in progress (none: as long as it takes), since a write to a
    // pipe or a terminal whose reader stopped reading would never end.
    //
    // Without a thread to wait for them (one cannot be started), the signals are unblocked
    // again and end the run at once, as they would without this.
    SignalStop(OutputGate& output, std::optional<std::chrono::milliseconds> patience,
               std::function<void()> lastWords);
    // Stops the waiting thread, then unblocks the signals: one that came meanwhile ends the
    // process then.
    ~SignalStop();
    SignalStop(const SignalStop&) = delete;
    SignalStop& operator=(const SignalStop&) = delete;

  private:
    void wait();

    OutputGate& output_;
    const std::optional<std::chrono::milliseconds> patience_;
    const std::function<void()> lastWords_;
    sigset_t signals_{};
    std::thread waiter_;
};

}  // namespace batch
