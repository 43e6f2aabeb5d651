#pragma once

// The in-order pool of `solve-batch`: chunks of records handed on by the reader, answered on
// worker threads, and given to the writer in the order they were handed on, by a writer thread.
//
// Memory stays bounded however long the input: the reader waits while `chunksPerThread` chunks
// per thread, or chunks holding `bytesInFlight` bytes of records and room for their answers,
// are handed on but not yet written. Answering a record takes memory in proportion to its text
// (a text of many rows is read into a board of a row each), so the reader answers every record
// longer than `longRecordBytes` itself, before it hands it on: one long record at a time,
// whatever the threads, while short ones never wait for them. Long records are answered by the
// reader so memory does not grow with threads: the memory that answering takes is that of one
// thread's heap, used again for the next long record, where each worker's heap would keep what
// its last long record took. The figures are in doc/design.md.
//
// Written chunks keep their buffers and are filled again: past its first chunks, a run
// allocates nothing for handing on or writing. The threads wait on condition variables, each
// worker on its own and woken alone, so that a chunk handed on wakes one worker and none spins
// for it (doc/design.md has the semaphores that were tried). The writer is woken only when the
// first chunk in flight is done (and, while it starts the workers, when a chunk is handed on),
// and the reader, once it waited for room, only when a quarter of the chunks are written.
// While the reader waits, or after the last chunk, a worker with nothing to do answers again
// the first chunk not done, whose worker may have lost its processor: whichever answer is
// first is written, the same lines either way.
//
// Threads that cannot be started leave the work to those that can: with no worker, the reader
// answers each chunk as it hands it on; with no writer thread, the reader writes the chunks
// done, and the rest at the end.

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "batch/records.hpp"
#include "batch/writer.hpp"

namespace batch {

// Records and their answers.
struct Chunk {
    // The buffer the records are read into, kept from chunk to chunk, and what it holds.
    Buffer input;
    Records records;
    // What the chunk counts for against the bytes in flight.
    std::size_t weight = 0;
    std::string output;
    bool outOfMemory = false;
    // Set with the pool's mutex held, and read without it by a worker still answering.
    std::atomic<bool> done = false;
    // The workers answering it, and whether a second one was sent.
    unsigned answering = 0;
    bool helped = false;
};

struct PoolLimits {
    // A chunk takes a thread about a millisecond to answer. Answers are written in order, so a
    // worker that loses its processor for a while holds up every chunk read after its own: with
    // eight chunks per thread the others go on for several milliseconds before they wait.
    std::size_t chunksPerThread = 8;
    std::size_t bytesInFlight = std::size_t{32} << 20;
    // A record longer than this is answered by the reader, as it hands it on: by default, one
    // longer than a chunk's bytes.
    std::size_t longRecordBytes = CutLimits{}.chunkBytes;
};

class Pool {
  public:
    // Starts the first of `threads` workers (at least one) and the writer thread, which starts
    // the others as the first chunks are handed on.
    Pool(char separator, unsigned threads, Writer& writer, PoolLimits limits);
    ~Pool();
    Pool(const Pool&) = delete;
    Pool& operator=(const Pool&) = delete;

    // An empty chunk to fill, one written before when there is one.
    std::unique_ptr<Chunk> spare();
    // Hands on a chunk of records once there is room for it; false when the answers can no
    // longer be written. Throws std::bad_alloc when memory to hand it on ran out: the chunks
    // before it are still written.
    bool add(std::unique_ptr<Chunk> chunk);
    // True once the answers can no longer be written.
    bool failed() const { return failed_; }
    // Waits until every chunk handed on is answered and written, and stops the threads.
    void finish();

  private:
    // A worker waiting for a chunk, woken by the one that adds it.
    struct WorkerWakeup {
        std::condition_variable wake;
        bool woken = false;
    };

    bool roomFor(std::size_t chunks, std::size_t bytes) const;
    WorkerWakeup* idleWorker();
    void wakeOne(std::unique_lock<std::mutex>& lock);
    // The chunk a waiting worker answers a second time, if any.
    Chunk* stalledChunk() const;
    void recycle(std::unique_ptr<Chunk> chunk);
    // Starts the next worker; false, with the reason noted, when it cannot be started.
    bool startWorker();
    void work(WorkerWakeup& self);
    // Answers a chunk's records into `output`; false when memory ran out.
    bool answer(const Chunk& chunk, std::string& output) const;
    // The writer thread, and its turn: writes the chunks done at the front.
    void writeInOrder();
    void writeDone(std::unique_lock<std::mutex>& lock);
    // Tells the writer of a thread that could not be started, once.
    void tellThreadsShort(std::unique_lock<std::mutex>& lock);
    void stop();

    const char separator_;
    const PoolLimits limits_;
    const std::size_t maxChunks_;
    Writer& writer_;

    std::mutex mutex_;
    std::condition_variable chunkDone_;
    std::condition_variable roomFreed_;
    // Every chunk handed on and not yet written, in input order, and those not yet taken by a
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
    // The error number of the first thread that could not be started, else 0.
    int threadError_ = 0;
    bool toldThreads_ = false;
    // Changed with the mutex held; read without it by the reader between chunks.
    std::atomic<bool> failed_ = false;

    // Touched by the thread that makes, feeds and finishes the pool, and the workers by the
    // writer thread until it is joined.
    std::jthread writerThread_;
    bool writerThreadStarted_ = false;
    std::vector<std::jthread> workers_;
    std::atomic<unsigned> workersStarted_ = 0;
};

}  // namespace batch
