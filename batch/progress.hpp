#pragma once

// The text of `solve-batch`'s progress line: the records answered, the rate, and, when the
// size of the input is known, the share of it read and the time left at that pace, as `pv`
// shows them.

#include <atomic>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace batch {

// How much of the input is read: the bytes read so far of the bytes all inputs hold.
struct InputShare {
    std::uint64_t read = 0;
    std::uint64_t total = 0;
};

// The bytes read from the inputs, counted by the thread that reads them and shown by the one
// that writes the progress line.
class ReadMeter {
  public:
    // `total`: the bytes the inputs hold, when every one is a regular file; else nothing, and
    // no share is shown.
    explicit ReadMeter(std::optional<std::uint64_t> total)
        : known_(total.has_value()), total_(total.value_or(0)) {}

    void add(std::uint64_t bytes) { read_.fetch_add(bytes, std::memory_order_relaxed); }
    // An input is done, having given `read` of the `expected` bytes counted for it: a file
    // that could not be opened or read to its end, or that changed size meanwhile, counts
    // what it gave.
    void settle(std::uint64_t expected, std::uint64_t read) {
        total_.fetch_add(read - expected, std::memory_order_relaxed);
    }
    std::optional<InputShare> share() const {
        if (!known_) {
            return std::nullopt;
        }
        return InputShare{read_.load(std::memory_order_relaxed),
                          total_.load(std::memory_order_relaxed)};
    }

  private:
    const bool known_;
    std::atomic<std::uint64_t> read_ = 0;
    // Changed by a difference, which wraps around as unsigned numbers do.
    std::atomic<std::uint64_t> total_;
};

// "PROGRAM: 120000 records, 51234 records/s, 37% read, 0:03 left": the rate over `seconds`
// (0 before any time has passed); the percentage rounded down, so that 100% means all is
// read; the time left at the pace of reading so far, rounded to the second, as M:SS or
// H:MM:SS, and left out while nothing is read. Without a share, the text ends after the rate.
std::string progressText(std::string_view program, std::uint64_t records, double seconds,
                         std::optional<InputShare> share);

}  // namespace batch
