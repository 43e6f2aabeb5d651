#pragma once

// The pipeline of `solve-batch`: records cut from each input (records.hpp), answered in chunks
// on worker threads and written in input order (pool.hpp) by the writer (writer.hpp). It
// touches no standard stream and no file itself: the program's entry gives it the source of
// each input and the sink of the answers.
//
// Memory stays bounded however long the input and its records: a chunk holds at most
// `chunkBytes` of input (or one record, when that is longer) and `chunkRecords` records, and
// the reader waits while `chunksPerThread` chunks per thread, or chunks weighing `bytesInFlight`
// bytes, are read but not yet written; a record longer than a chunk is answered by the reader
// (pool.hpp). A record longer than `recordBytes` is not held: it is answered as the out-of-memory
// failure, and the reader skips to its end.

#include <cstddef>
#include <memory>
#include <span>

#include "batch/pool.hpp"
#include "batch/records.hpp"
#include "batch/writer.hpp"

namespace batch {

// The bytes of one input, read piece by piece.
class Source {
  public:
    virtual ~Source() = default;
    struct Read {
        // The bytes placed at the start of the buffer; 0 at the end of the input.
        std::size_t bytes = 0;
        // The system's error number when reading failed, else 0.
        int error = 0;
    };
    virtual Read read(std::span<char> buffer) = 0;
};

// The cutter's and the pool's limits, with their defaults.
struct Limits {
    std::size_t chunkBytes = CutLimits{}.chunkBytes;
    std::size_t chunkRecords = CutLimits{}.chunkRecords;
    std::size_t recordBytes = CutLimits{}.recordBytes;
    std::size_t chunksPerThread = PoolLimits{}.chunksPerThread;
    std::size_t bytesInFlight = PoolLimits{}.bytesInFlight;
    // The time between two progress calls.
    double progressSeconds = 0.25;
};

class Pipeline {
  public:
    // Starts the first of `threads` workers (at least one) and the writer thread, which starts
    // the others as the first chunks are fed. Threads that cannot be started leave their work
    // to the others, and the sink is told once; with none at all, the thread that feeds
    // answers and writes.
    Pipeline(char separator, unsigned threads, Sink& sink, Limits limits = {});

    // Reads the source to its end and hands on its records; a record ends at the separator or
    // at the end of the source. The error number of the read that failed, else 0; the records
    // completed before a failed read are answered, the part of a record read before it is not.
    // Reads nothing more once the answers can no longer be written.
    int feed(Source& source);

    // True once the answers can no longer be written (a write failed, or memory ran out).
    bool failed();

    // Waits until every record fed is answered and written, and stops the threads.
    Summary finish();

  private:
    const Limits limits_;
    Writer writer_;
    Pool pool_;
    RecordCutter cutter_;
    // The chunk that the next records fill, kept from one input to the next.
    std::unique_ptr<Chunk> next_;
    // Memory ran out while records were read or handed on.
    bool outOfMemory_ = false;
};

}  // namespace batch
