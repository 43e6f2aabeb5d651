#include "batch/pool.hpp"

#include <algorithm>
#include <cassert>
#include <cerrno>
#include <new>
#include <string_view>
#include <system_error>
#include <utility>

#include "solve/solve.hpp"

namespace batch {

namespace {

// Room for the line of a typical answer, reserved once per chunk so that the lines of a chunk
// are appended without growing its output again and again.
constexpr std::size_t typicalLineBytes = 64;

// What a chunk counts for against the bytes in flight: the room of its buffer and that of its
// answers.
std::size_t weight(const Chunk& chunk) {
    return chunk.input.size() + chunk.records.count * typicalLineBytes;
}

// The line of one outcome, as the library writes it: the answer line exactly as `solve`
// writes it, or "error: " and the failure's fixed text without a line feed of its own.
void appendOutcome(std::string& out, const solve::Result<solve::Path>& outcome) {
    const bool appended = outcome.has_value()
                              ? solve::appendPathLine(out, *outcome)
                              : solve::appendFailureLine(out, "error", outcome.error());
    if (!appended) {
        throw std::bad_alloc();
    }
}

}  // namespace

Pool::Pool(char separator, unsigned threads, Writer& writer, PoolLimits limits)
    : separator_(separator),
      limits_(limits),
      maxChunks_(std::max<std::size_t>(1, threads) * limits.chunksPerThread),
      writer_(writer) {
    const unsigned wanted = std::max(1U, threads);
    // Every chunk in flight, the one being filled and the next one, and those written while a
    // second worker still answers them: the threads never allocate to give a chunk back.
    spare_.reserve(std::max<std::size_t>(1, maxChunks_) + 2 + wanted);
    retired_.reserve(wanted);
    ready_.reserve(std::max<std::size_t>(1, maxChunks_));
    wakeups_.reserve(wanted);
    idle_.reserve(wanted);
    workers_.reserve(wanted);
    for (unsigned i = 0; i < wanted; ++i) {
        wakeups_.push_back(std::make_unique<WorkerWakeup>());
    }
    // One worker now. The writer thread starts the others as the first chunks are handed on,
    // each on a processor of its own and with a chunk to answer at once: starting a thread
    // takes about as long as reading a chunk, and the reader is what every worker waits for
    // while they start.
    startingWorkers_ = startWorker() && wanted > 1;
    try {
        writerThread_ = std::jthread([this] { writeInOrder(); });
        writerThreadStarted_ = true;
    } catch (const std::system_error& error) {
        threadError_ = error.code().value();
        startingWorkers_ = false;
    } catch (const std::bad_alloc&) {
        threadError_ = ENOMEM;
        startingWorkers_ = false;
    }
}

bool Pool::startWorker() {
    assert(workers_.size() < wakeups_.size());
    int error = 0;
    try {
        workers_.emplace_back([this, &self = *wakeups_[workers_.size()]] { work(self); });
        workersStarted_.fetch_add(1);
        return true;
    } catch (const std::system_error& failure) {
        error = failure.code().value();
    } catch (const std::bad_alloc&) {
        error = ENOMEM;
    }
    // Fewer threads answer the same lines, only more slowly.
    const std::lock_guard lock(mutex_);
    threadError_ = error;
    return false;
}

Pool::~Pool() {
    {
        const std::lock_guard lock(mutex_);
        // Chunks still waiting are not answered: nobody will see them.
        failed_ = true;
    }
    stop();
}

void Pool::stop() {
    {
        std::unique_lock lock(mutex_);
        closed_ = true;
        // The workers that wait answer again the last chunks that hold up the others, or
        // leave. None waits again: once closed, a worker with nothing to answer leaves.
        while (!idle_.empty()) {
            wakeOne(lock);
        }
    }
    chunkDone_.notify_all();
    if (writerThreadStarted_) {
        if (writerThread_.joinable()) {
            writerThread_.join();
        }
    } else {
        // No writer thread: the rest is written here, as the workers finish it.
        std::unique_lock lock(mutex_);
        while (!inFlight_.empty()) {
            chunkDone_.wait(lock, [&] { return inFlight_.front()->done.load(); });
            writeDone(lock);
        }
        tellThreadsShort(lock);
    }
    workers_.clear();
}

void Pool::finish() {
    stop();
}

Pool::WorkerWakeup* Pool::idleWorker() {
    if (idle_.empty()) {
        return nullptr;
    }
    WorkerWakeup* const wakeup = idle_.back();
    idle_.pop_back();
    wakeup->woken = true;
    return wakeup;
}

void Pool::wakeOne(std::unique_lock<std::mutex>& lock) {
    if (WorkerWakeup* const wakeup = idleWorker()) {
        lock.unlock();
        wakeup->wake.notify_one();
        lock.lock();
    }
}

bool Pool::roomFor(std::size_t chunks, std::size_t bytes) const {
    return inFlight_.empty() || (inFlight_.size() + chunks <= maxChunks_ &&
                                 bytesInFlight_ + bytes <= limits_.bytesInFlight);
}

std::unique_ptr<Chunk> Pool::spare() {
    {
        const std::lock_guard lock(spareMutex_);
        if (!spare_.empty()) {
            std::unique_ptr<Chunk> chunk = std::move(spare_.back());
            spare_.pop_back();
            return chunk;
        }
    }
    return std::make_unique<Chunk>();
}

bool Pool::add(std::unique_ptr<Chunk> chunk) {
    assert(chunk->records.count > 0);
    const bool longRecord =
        chunk->records.count == 1 && chunk->records.bytes > limits_.longRecordBytes;
    if ((longRecord || workersStarted_.load() == 0) && !failed_) {
        // The reader answers a long record, and every chunk when no worker could be started.
        chunk->outOfMemory = !answer(*chunk, chunk->output);
        chunk->done = true;
        if (longRecord) {
            // Its room is not held while it waits to be written, nor kept for short records.
            chunk->input.clear();
        }
    }
    const bool answered = chunk->done;
    chunk->weight = weight(*chunk);
    const std::size_t bytes = chunk->weight;
    const bool writerThread = writerThreadStarted_;
    WorkerWakeup* woken = nullptr;
    bool starting = false;
    {
        std::unique_lock lock(mutex_);
        if (!failed_ && !roomFor(1, bytes)) {
            // Once full, the reader waits until a quarter of the chunks are written, so that
            // it is woken once for several chunks rather than for each.
            readerWaitsChunks_ = std::max<std::size_t>(1, maxChunks_ / 4);
            readerWaitsBytes_ = bytes;
            // A worker that waits may answer the chunk that holds up the others.
            wakeOne(lock);
            const auto room = [&] {
                return failed_ || roomFor(readerWaitsChunks_, readerWaitsBytes_);
            };
            if (writerThread) {
                roomFreed_.wait(lock, room);
            }
            while (!room()) {
                chunkDone_.wait(lock, [&] { return inFlight_.front()->done.load(); });
                writeDone(lock);
            }
            readerWaitsChunks_ = 0;
        }
        if (failed_) {
            return false;
        }
        Chunk& added = *chunk;
        try {
            inFlight_.push_back(std::move(chunk));
            if (!answered) {
                waiting_.push_back(&added);
            }
        } catch (const std::bad_alloc&) {
            if (chunk) {
                // Not handed on: the reader says so.
                throw;
            }
            // In flight and never to be answered: it stops the writing there.
            added.outOfMemory = true;
            added.done = true;
        }
        bytesInFlight_ += bytes;
        ++chunksRead_;
        woken = idleWorker();
        starting = startingWorkers_;
        if (!writerThread) {
            writeDone(lock);
        }
    }
    if (woken != nullptr) {
        woken->wake.notify_one();
    }
    if (writerThread && (starting || answered)) {
        chunkDone_.notify_one();
    }
    return true;
}

bool Pool::answer(const Chunk& chunk, std::string& output) const {
    try {
        if (chunk.records.oversized) {
            appendOutcome(output, solve::Failure::OutOfMemory);
            return true;
        }
        output.reserve(chunk.records.count * typicalLineBytes);
        const std::string_view input(chunk.input.data(), chunk.records.bytes);
        std::size_t from = 0;
        for (std::size_t record = 1; from < input.size(); ++record) {
            // A chunk answered by two workers is left by the one that is second.
            if (record % 32 == 0 && chunk.done.load(std::memory_order_relaxed)) {
                return true;
            }
            const std::size_t end = input.find(separator_, from);
            assert(end != std::string_view::npos);
            if (!solve::appendAnswerLine(output, input.substr(from, end - from), "error")) {
                throw std::bad_alloc();
            }
            from = end + 1;
        }
        return true;
    } catch (const std::bad_alloc&) {
        return false;
    }
}

Chunk* Pool::stalledChunk() const {
    // Only while the reader waits for room, or once nothing more is read: then the first chunk
    // not done holds up every answer after it.
    if (readerWaitsChunks_ == 0 && !closed_) {
        return nullptr;
    }
    for (const std::unique_ptr<Chunk>& chunk : inFlight_) {
        if (!chunk->done) {
            return chunk->answering == 1 && !chunk->helped ? chunk.get() : nullptr;
        }
    }
    return nullptr;
}

void Pool::recycle(std::unique_ptr<Chunk> chunk) {
    chunk->output.clear();
    chunk->outOfMemory = false;
    chunk->done = false;
    chunk->helped = false;
    const std::lock_guard lock(spareMutex_);
    spare_.push_back(std::move(chunk));
}

void Pool::work(WorkerWakeup& self) {
    // The lines of the chunk being answered; they become the chunk's when this worker is the
    // first to answer it, and this worker keeps the chunk's empty room in their place.
    std::string output;
    bool outOfMemory = false;
    Chunk* answered = nullptr;
    for (;;) {
        Chunk* chunk = nullptr;
        bool skip = false;
        bool first = false;
        std::unique_ptr<Chunk> left;
        {
            std::unique_lock lock(mutex_);
            if (answered != nullptr) {
                --answered->answering;
                if (!answered->done) {
                    answered->output.swap(output);
                    answered->outOfMemory = outOfMemory;
                    answered->done = true;
                    first = inFlight_.front().get() == answered;
                } else if (answered->answering == 0) {
                    // Written while this worker still answered it: it is free now.
                    const auto at = std::find_if(
                        retired_.begin(), retired_.end(),
                        [&](const std::unique_ptr<Chunk>& held) { return held.get() == answered; });
                    if (at != retired_.end()) {
                        left = std::move(*at);
                        *at = std::move(retired_.back());
                        retired_.pop_back();
                    }
                }
                answered = nullptr;
            }
            for (;;) {
                if (!waiting_.empty()) {
                    chunk = waiting_.front();
                    waiting_.pop_front();
                    break;
                }
                // A chunk that holds up the others is answered a second time, by a worker that
                // would wait otherwise; the worker that finishes first gives the lines.
                chunk = stalledChunk();
                if (chunk != nullptr) {
                    chunk->helped = true;
                    break;
                }
                // Once nothing more is read, a worker with nothing to answer leaves at once,
                // while the others answer the last chunks, rather than being woken to leave
                // after them.
                if (closed_) {
                    break;
                }
                // The writer waits for the first chunk only; it writes the ones done after it
                // then.
                if (first) {
                    chunkDone_.notify_one();
                    first = false;
                }
                self.woken = false;
                idle_.push_back(&self);
                self.wake.wait(lock, [&] { return self.woken; });
            }
            if (chunk != nullptr) {
                ++chunk->answering;
                skip = failed_;
            }
        }
        if (first) {
            chunkDone_.notify_one();
        }
        if (left) {
            recycle(std::move(left));
        }
        if (chunk == nullptr) {
            return;
        }
        output.clear();
        outOfMemory = !skip && !answer(*chunk, output);
        answered = chunk;
    }
}

void Pool::tellThreadsShort(std::unique_lock<std::mutex>& lock) {
    if (threadError_ == 0 || toldThreads_) {
        return;
    }
    toldThreads_ = true;
    const int error = threadError_;
    // The workers that answer; with none, the reader answers every chunk itself.
    const unsigned threads = workersStarted_.load();
    const auto wanted = static_cast<unsigned>(wakeups_.size());
    lock.unlock();
    writer_.threadsShort(error, threads, wanted);
    lock.lock();
}

void Pool::writeDone(std::unique_lock<std::mutex>& lock) {
    tellThreadsShort(lock);
    while (!inFlight_.empty() && inFlight_.front()->done) {
        ready_.push_back(std::move(inFlight_.front()));
        inFlight_.pop_front();
    }
    bool failed = failed_;
    lock.unlock();
    for (const std::unique_ptr<Chunk>& chunk : ready_) {
        if (failed) {
            break;
        }
        failed = !writer_.write(chunk->output, chunk->records.count, chunk->outOfMemory);
    }
    lock.lock();
    for (std::unique_ptr<Chunk>& chunk : ready_) {
        bytesInFlight_ -= chunk->weight;
        if (chunk->answering > 0) {
            // The other worker on it still reads its records; it frees the chunk when it
            // leaves.
            retired_.push_back(std::move(chunk));
        }
    }
    if (failed) {
        failed_ = true;
    }
    if (readerWaitsChunks_ > 0 && (failed_ || roomFor(readerWaitsChunks_, readerWaitsBytes_))) {
        roomFreed_.notify_one();
    }
    lock.unlock();
    for (std::unique_ptr<Chunk>& chunk : ready_) {
        if (chunk) {
            recycle(std::move(chunk));
        }
    }
    ready_.clear();
    lock.lock();
}

void Pool::writeInOrder() {
    std::unique_lock lock(mutex_);
    // The workers still to start, one for each chunk handed on beyond those that have a worker.
    const auto workerWanted = [&] {
        return startingWorkers_ && !failed_ && chunksRead_ > workers_.size();
    };
    for (;;) {
        chunkDone_.wait(lock, [&] {
            return (closed_ && inFlight_.empty()) ||
                   (!inFlight_.empty() && inFlight_.front()->done) || workerWanted();
        });
        if (closed_ && inFlight_.empty()) {
            break;
        }
        if (workerWanted()) {
            lock.unlock();
            const bool started = startWorker();
            lock.lock();
            startingWorkers_ = started && workers_.size() < wakeups_.size();
            continue;
        }
        writeDone(lock);
    }
    tellThreadsShort(lock);
}

}  // namespace batch
