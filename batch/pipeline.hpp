#pragma once

// The pipeline of `solve-batch`: records read in chunks, answered on worker threads, and
// written in input order by one writer thread. It touches no standard stream and no file
// itself: the program's entry gives it the source of each input and the sink of the answers.
//
// Memory stays bounded however long the input: a chunk holds at most `chunkBytes` of input
// (or one record, when that is longer) and `chunkRecords` records, and the reader waits while
// `chunksPerThread` chunks per thread or buffers of `bytesInFlight` bytes are read but not yet
// written. A record longer than `recordBytes` is not held: it is answered as the out-of-memory
// failure, and the reader skips to its end.
//
// The reader reads straight into the buffer of a chunk and hands on the whole records in it;
// the start of a record at its end is carried over into the next chunk. Written chunks keep
// their buffers and are filled again: past its first chunks, a run allocates nothing for
// reading, handing on or writing. Each worker that waits is woken on its own, the writer only when
// the first chunk in flight is done (and, while it starts the workers, when a chunk is read), and
// the reader, once it waited for room, only when a quarter of the chunks are written. While the
// reader waits, or after the last read, a worker with nothing to do answers again the first chunk
// not done, whose worker may have lost its processor: whichever answer is first is written, the
// same lines either way. After the last read, a worker with neither leaves.

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <span>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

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

// Where the answers go, called from the writer thread only.
class Sink {
  public:
    virtual ~Sink() = default;
    // Writes all of the bytes: 0, or the system's error number of the write that failed.
    virtual int write(std::string_view bytes) = 0;
    // Now and then after answers were written: the records answered so far and the seconds
    // since the pipeline started.
    virtual void progress(std::uint64_t records, double seconds) = 0;
};

struct Limits {
    std::size_t chunkBytes = std::size_t{64} << 10;
    std::size_t chunkRecords = 2048;
    std::size_t recordBytes = std::size_t{16} << 20;
    // A chunk takes a thread about a millisecond to answer. Answers are written in order, so a
    // worker that loses its processor for a while holds up every chunk read after its own: with
    // eight chunks per thread the others go on for several milliseconds before they wait.
    std::size_t chunksPerThread = 8;
    std::size_t bytesInFlight = std::size_t{32} << 20;
    // The time between two progress calls.
    double progressSeconds = 0.25;
};

// How a run of the pipeline ended.
struct Summary {
    // The records answered and written.
    std::uint64_t records = 0;
    double seconds = 0;
    // The error number of the write that failed, else 0.
    int writeError = 0;
    // Memory for a chunk's answers ran out: the answers from that chunk on were not written.
    bool outOfMemory = false;
};

class Pipeline {
  public:
    // Starts the first of `threads` workers (at least one) and the writer, which starts the
    // others as the first chunks are fed. Throws std::system_error when not even one worker
    // or the writer cannot be started.
    Pipeline(char separator, unsigned threads, Sink& sink, Limits limits = {});
    ~Pipeline();
    Pipeline(const Pipeline&) = delete;
    Pipeline& operator=(const Pipeline&) = delete;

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
    struct Chunk {
        // The buffer the reader reads into: whole records, each with its separator, in the
        // first `bytes`; the buffer is kept from chunk to chunk.
        std::vector<char> input;
        std::size_t bytes = 0;
        std::size_t records = 0;
        bool oversized = false;  // one record longer than recordBytes, not held
        std::string output;
        bool outOfMemory = false;
        // Set with the mutex held, and read without it by a worker still answering.
        std::atomic<bool> done = false;
        // The workers answering it, and whether a second one was sent.
        unsigned answering = 0;
        bool helped = false;
    };

    // The records at the start of the bytes held that make the next chunk.
    struct Cut {
        std::size_t bytes = 0;  // through the separator of its last record
        std::size_t records = 0;
        bool oversized = false;
    };
    Cut cut(std::string_view held, std::size_t searched) const;

    // A worker waiting for a chunk, woken by the one that adds it.
    struct WorkerWakeup {
        std::condition_variable wake;
        bool woken = false;
    };

    // An empty chunk with room for the bytes carried over from the one before.
    std::unique_ptr<Chunk> spareChunk(std::size_t carried);
    // Hands a chunk to the workers once there is room for it; false when the answers can no
    // longer be written.
    bool dispatch(std::unique_ptr<Chunk> chunk);
    bool roomFor(std::size_t chunks, std::size_t bytes) const;
    WorkerWakeup* idleWorker();
    void wakeOne(std::unique_lock<std::mutex>& lock);
    // The chunk a waiting worker answers a second time, if any.
    Chunk* stalledChunk() const;
    void recycle(std::unique_ptr<Chunk> chunk);
    // Starts the next worker. The writer starts one more for each chunk handed on until all
    // run, or until one cannot be started: false then.
    void startWorker();
    bool startAnotherWorker();
    void work(WorkerWakeup& self);
    void writeInOrder();
    // Appends the lines of the chunk's records to `output`; false when memory ran out.
    bool answerChunk(const Chunk& chunk, std::string& output) const;
    void stop();

    const char separator_;
    const Limits limits_;
    const std::size_t maxChunks_;
    Sink& sink_;
    const std::chrono::steady_clock::time_point start_;

    std::mutex mutex_;
    std::condition_variable chunkDone_;
    std::condition_variable roomFreed_;
    // Every chunk read and not yet written, in input order, and those not yet taken by a
    // worker.
    std::deque<std::unique_ptr<Chunk>> inFlight_;
    std::deque<Chunk*> waiting_;
    // Chunks written, kept for the reader to fill again, under a lock of their own.
    std::mutex spareMutex_;
    std::vector<std::unique_ptr<Chunk>> spare_;
    // Chunks written while a second worker still answers them.
    std::vector<std::unique_ptr<Chunk>> retired_;
    // The writer's own: the chunks done at the front, written in one turn.
    std::vector<std::unique_ptr<Chunk>> ready_;
    // One for each worker, and those of the workers waiting for a chunk, the latest last.
    std::vector<std::unique_ptr<WorkerWakeup>> wakeups_;
    std::vector<WorkerWakeup*> idle_;
    std::size_t bytesInFlight_ = 0;
    // The chunks handed on so far, and whether the writer still starts workers.
    std::size_t chunksRead_ = 0;
    bool startingWorkers_ = false;
    // The room the reader waits for, in chunks and bytes; no chunks while it does not wait.
    std::size_t readerWaitsChunks_ = 0;
    std::size_t readerWaitsBytes_ = 0;
    bool closed_ = false;  // no chunk will be added
    Summary summary_;
    // Changed with the mutex held; read without it by the reader between chunks.
    std::atomic<bool> failed_ = false;

    // Touched by the thread that makes, feeds and finishes the pipeline, and the workers by
    // the writer until it is joined.
    std::thread writer_;
    std::vector<std::thread> workers_;
};

}  // namespace batch
