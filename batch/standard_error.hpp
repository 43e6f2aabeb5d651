#pragma once

// The messages of `solve-batch` and its progress line, written to the descriptor of standard
// error that the entry gives: shared by the entry and the writer thread, a message first clears
// the progress line it would otherwise be written into.

#include <cstdint>
#include <mutex>
#include <string>
#include <string_view>

#include "batch/progress.hpp"

namespace batch {

class StandardError {
  public:
    // Writes to `fd`. The progress line is shown when `showProgress`, with the share of the
    // input read when `meter` knows its size; `outputIsTerminal` when the answers go to the
    // same terminal, so that the line is cleared before them.
    StandardError(int fd, std::string_view program, bool showProgress, bool outputIsTerminal,
                  const ReadMeter* meter = nullptr)
        : fd_(fd),
          program_(program),
          showProgress_(showProgress),
          outputIsTerminal_(outputIsTerminal),
          meter_(meter) {}

    // "PROGRAM: TEXT" as one line.
    void message(std::string_view text);

    void progress(std::uint64_t records, double seconds);

    // Before answers go to standard output: when that is the same terminal, the progress line
    // is cleared, so that no answer is written into it.
    void beforeOutput();

    // The last progress line, left on the terminal, when one was shown.
    void finish(std::uint64_t records, double seconds);

    // The last progress line, as `finish` leaves it, when a signal stops the run: the stream
    // is held from then on, so that nothing is written after that line before the signal ends
    // the process.
    void finishStopped(std::uint64_t records, double seconds);

  private:
    // The progress line, written over the one before it: back to the start of the line, the
    // text, the rest of the line cleared, and `end`.
    std::string progressLine(std::uint64_t records, double seconds, const char* end) const;
    void writeLast(std::uint64_t records, double seconds);
    void clearLine();

    const int fd_;
    const std::string_view program_;
    const bool showProgress_;
    const bool outputIsTerminal_;
    const ReadMeter* const meter_;
    std::mutex mutex_;
    bool shown_ = false;
    bool everShown_ = false;
    bool finished_ = false;
};

}  // namespace batch
