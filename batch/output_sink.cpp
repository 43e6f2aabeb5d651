/*
 * Sends answers through the gate to the descriptor, and progress and notices to standard error.
 * Writing and the stopped run's last line share one atomic count of records.
 */
#include "batch/output_sink.hpp"

#include <cerrno>
#include <cstring>
#include <string>

#include "frontend/command_line.hpp"

namespace batch {

int OutputSink::write(std::string_view bytes, std::uint64_t records) {
    standardError_.beforeOutput();
    gate_.enter();
    // errno is taken at once, before leaving the gate can change it.
    const int error = frontend::writeAll(fd_, bytes) ? 0 : errno;
    if (error == 0) {
        // Counted before the gate is left, so a stop that waits for the gate includes these
        // records; a failed write adds none.
        written_.fetch_add(records, std::memory_order_relaxed);
    }
    gate_.leave();
    return error;
}

void OutputSink::progress(std::uint64_t records, double seconds) {
    standardError_.progress(records, seconds);
}

void OutputSink::threadsShort(int error, unsigned threads, unsigned wanted) {
    standardError_.message(std::string("cannot start a thread: ") + std::strerror(error));
    standardError_.message("carrying on with " + std::to_string(threads) + " of " +
                           std::to_string(wanted) + " threads");
}

void OutputSink::finishStopped() {
    standardError_.finishStopped(written_.load(std::memory_order_relaxed),
                                 std::chrono::duration<double>(Clock::now() - start_).count());
}

}  // namespace batch
