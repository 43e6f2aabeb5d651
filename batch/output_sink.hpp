#pragma once

// Where `solve-batch`'s answers go: the descriptor of standard output that the entry gives,
// with the progress line and the notice of threads that could not start on standard error.

#include <atomic>
#include <chrono>
#include <cstdint>
#include <string_view>

#include "batch/signals.hpp"
#include "batch/standard_error.hpp"
#include "batch/writer.hpp"

namespace batch {

// Each write passes `gate`, which a signal that stops the run closes before it ends the
// process: the whole lines given are written, or none.
class OutputSink final : public Sink {
  public:
    OutputSink(int fd, StandardError& standardError, OutputGate& gate)
        : fd_(fd), standardError_(standardError), gate_(gate), start_(Clock::now()) {}

    int write(std::string_view bytes, std::uint64_t records) override;
    void progress(std::uint64_t records, double seconds) override;
    void threadsShort(int error, unsigned threads, unsigned wanted) override;

    // The last progress line of a run that a signal stopped: the records written whole.
    void finishStopped();

  private:
    using Clock = std::chrono::steady_clock;

    const int fd_;
    StandardError& standardError_;
    OutputGate& gate_;
    const Clock::time_point start_;
    // Counted by the writer thread, and read by the thread of the signal that stops the run.
    std::atomic<std::uint64_t> written_ = 0;
};

}  // namespace batch
