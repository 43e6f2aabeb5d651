/*
 * Passes chunks to the sink and keeps the tally in summary_, where the first failure is final:
 * later writes see it through failed() and return false before they reach the sink.
 */
#include "batch/writer.hpp"

namespace batch {

Writer::Writer(Sink& sink, double progressSeconds)
    : sink_(sink), progressSeconds_(progressSeconds), start_(Clock::now()), lastProgress_(start_) {}

double Writer::since(Clock::time_point now) const {
    return std::chrono::duration<double>(now - start_).count();
}

bool Writer::write(std::string_view lines, std::size_t records, bool outOfMemory) {
    if (failed()) {
        return false;
    }
    if (outOfMemory) {
        summary_.outOfMemory = true;
        return false;
    }
    summary_.writeError = sink_.write(lines, records);
    if (failed()) {
        return false;
    }
    summary_.records += records;
    const Clock::time_point now = Clock::now();
    // Counted from the last report, not on a fixed grid: with 0.5, a report at 1.6 s makes the
    // next one due from 2.1 s.
    if (since(now) - since(lastProgress_) >= progressSeconds_) {
        sink_.progress(summary_.records, since(now));
        lastProgress_ = now;
    }
    return true;
}

void Writer::outOfMemory() {
    // A write error noted earlier stays the only cause in the summary.
    if (!failed()) {
        summary_.outOfMemory = true;
    }
}

void Writer::threadsShort(int error, unsigned threads, unsigned wanted) {
    if (!toldThreads_) {
        toldThreads_ = true;
        sink_.threadsShort(error, threads, wanted);
    }
}

Summary Writer::summary() const {
    Summary summary = summary_;
    summary.seconds = since(Clock::now());
    return summary;
}

}  // namespace batch
