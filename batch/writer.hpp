#pragma once

// The writer of `solve-batch`: the answers of chunks, given to it in input order, written to
// the sink one chunk at a time, with the progress now and then. A plain value, touched by one
// thread at a time. It writes each chunk's lines as they are, without gathering the chunks done
// into a buffer of its own, which took longer (doc/design.md).

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace batch {

// Where the answers go, called from one thread at a time.
class Sink {
  public:
    virtual ~Sink() = default;
    // Writes all of the bytes, the answers of `records` records: 0, or the system's error
    // number of the write that failed.
    virtual int write(std::string_view bytes, std::uint64_t records) = 0;
    // Now and then after answers were written: the records answered so far and the seconds
    // since the pipeline started.
    virtual void progress(std::uint64_t records, double seconds) = 0;
    // Once, when a thread could not be started (`error` is the system's error number): the
    // records are answered on `threads` threads instead of the `wanted` ones.
    virtual void threadsShort(int /*error*/, unsigned /*threads*/, unsigned /*wanted*/) {}
};

// How a run of the pipeline ended.
struct Summary {
    // The records answered and written.
    std::uint64_t records = 0;
    double seconds = 0;
    // The error number of the write that failed, else 0.
    int writeError = 0;
    // Memory for the answers ran out: the answers from that chunk on were not written.
    bool outOfMemory = false;
};

class Writer {
  public:
    Writer(Sink& sink, double progressSeconds);

    // Writes the lines of the next chunk's `records` records, or notes that memory for them
    // ran out; false once the answers can no longer be written, now or before: nothing is
    // written after a failure, so the output holds whole answers in input order only.
    bool write(std::string_view lines, std::size_t records, bool outOfMemory);
    // Memory ran out outside the answers of a chunk: nothing more is written.
    void outOfMemory();
    [[nodiscard]] bool failed() const { return summary_.writeError != 0 || summary_.outOfMemory; }

    // Tells the sink once that a thread could not be started.
    void threadsShort(int error, unsigned threads, unsigned wanted);

    // What was written, and the time since the writer was made.
    Summary summary() const;

  private:
    using Clock = std::chrono::steady_clock;
    double since(Clock::time_point now) const;

    Sink& sink_;
    const double progressSeconds_;
    const Clock::time_point start_;
    Clock::time_point lastProgress_;
    Summary summary_;
    bool toldThreads_ = false;
};

}  // namespace batch
