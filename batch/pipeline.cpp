#include "batch/pipeline.hpp"

#include <algorithm>
#include <array>
#include <cassert>
#include <new>
#include <system_error>
#include <utility>

#include "solve/solve.hpp"

namespace batch {

namespace {

// Room for the line of a typical answer, reserved once per chunk so that the lines of a chunk
// are appended without growing its output again and again.
constexpr std::size_t typicalLineBytes = 64;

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

// How often `letter` occurs in `text`: counted in blocks short enough for a byte to hold the
// count of one, which lets the compiler compare many bytes at once (std::count adds each
// comparison to a word of its own, about ten times as slow on a chunk).
std::size_t occurrences(std::string_view text, char letter) {
    constexpr std::size_t block = 240;
    std::size_t total = 0;
    while (!text.empty()) {
        const std::size_t size = std::min(text.size(), block);
        unsigned char inBlock = 0;
        for (std::size_t i = 0; i < size; ++i) {
            inBlock += static_cast<unsigned char>(text[i] == letter);
        }
        total += inBlock;
        text.remove_prefix(size);
    }
    return total;
}

}  // namespace

Pipeline::Pipeline(char separator, unsigned threads, Sink& sink, Limits limits)
    : separator_(separator),
      limits_(limits),
      maxChunks_(std::max<std::size_t>(1, threads) * limits.chunksPerThread),
      sink_(sink),
      start_(std::chrono::steady_clock::now()) {
    const unsigned wanted = std::max(1U, threads);
    // Every chunk in flight, the one being filled and the next one, and those written while a
    // second worker still answers them: the threads never allocate to give a chunk back.
    spare_.reserve(std::max<std::size_t>(1, maxChunks_) + 2 + wanted);
    retired_.reserve(wanted);
    ready_.reserve(std::max<std::size_t>(1, maxChunks_));
    wakeups_.reserve(wanted);
    idle_.reserve(wanted);
    workers_.reserve(wanted);
    try {
        for (unsigned i = 0; i < wanted; ++i) {
            wakeups_.push_back(std::make_unique<WorkerWakeup>());
        }
        // One worker now. The writer starts the others as the first chunks are read, each on a
        // processor of its own and with a chunk to answer at once: starting a thread takes
        // about as long as reading a chunk, and the reader is what every worker waits for
        // while they start.
        startingWorkers_ = wanted > 1;
        startWorker();
        writer_ = std::thread([this] { writeInOrder(); });
    } catch (...) {
        stop();
        throw;
    }
}

void Pipeline::startWorker() {
    assert(workers_.size() < wakeups_.size());
    workers_.emplace_back([this, &self = *wakeups_[workers_.size()]] { work(self); });
}

bool Pipeline::startAnotherWorker() {
    try {
        startWorker();
    } catch (const std::system_error&) {
        // Fewer threads answer the same lines, only more slowly.
        return false;
    } catch (const std::bad_alloc&) {
        return false;
    }
    return workers_.size() < wakeups_.size();
}

Pipeline::~Pipeline() {
    {
        const std::lock_guard lock(mutex_);
        // Chunks still waiting are not answered: nobody will see them.
        failed_ = true;
    }
    stop();
}

void Pipeline::stop() {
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
    if (writer_.joinable()) {
        writer_.join();
    }
    for (std::thread& worker : workers_) {
        if (worker.joinable()) {
            worker.join();
        }
    }
    workers_.clear();
}

bool Pipeline::failed() {
    return failed_;
}

Summary Pipeline::finish() {
    stop();
    const std::lock_guard lock(mutex_);
    return summary_;
}

Pipeline::WorkerWakeup* Pipeline::idleWorker() {
    if (idle_.empty()) {
        return nullptr;
    }
    WorkerWakeup* const wakeup = idle_.back();
    idle_.pop_back();
    wakeup->woken = true;
    return wakeup;
}

void Pipeline::wakeOne(std::unique_lock<std::mutex>& lock) {
    if (WorkerWakeup* const wakeup = idleWorker()) {
        lock.unlock();
        wakeup->wake.notify_one();
        lock.lock();
    }
}

bool Pipeline::roomFor(std::size_t chunks, std::size_t bytes) const {
    return inFlight_.empty() || (inFlight_.size() + chunks <= maxChunks_ &&
                                 bytesInFlight_ + bytes <= limits_.bytesInFlight);
}

std::unique_ptr<Pipeline::Chunk> Pipeline::spareChunk(std::size_t carried) {
    std::unique_ptr<Chunk> chunk;
    {
        const std::lock_guard lock(spareMutex_);
        if (!spare_.empty()) {
            chunk = std::move(spare_.back());
            spare_.pop_back();
        }
    }
    if (!chunk) {
        chunk = std::make_unique<Chunk>();
    }
    // Room for a chunk's bytes, or the bytes carried over when more, and the separator given
    // to a last record without one.
    const std::size_t room = std::max(limits_.chunkBytes, carried) + 1;
    if (chunk->input.size() > std::max(room, limits_.chunkBytes + 1)) {
        // A long record is gone: its room is not kept for the short ones after it.
        chunk->input = std::vector<char>(room);
    } else if (chunk->input.size() < room) {
        chunk->input.resize(room);
    }
    return chunk;
}

bool Pipeline::dispatch(std::unique_ptr<Chunk> chunk) {
    assert(chunk->records > 0);
    // The room of its buffer is what the chunk holds until it is written.
    const std::size_t bytes = chunk->input.size();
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
            roomFreed_.wait(
                lock, [&] { return failed_ || roomFor(readerWaitsChunks_, readerWaitsBytes_); });
            readerWaitsChunks_ = 0;
        }
        if (failed_) {
            return false;
        }
        waiting_.push_back(chunk.get());
        inFlight_.push_back(std::move(chunk));
        bytesInFlight_ += bytes;
        ++chunksRead_;
        woken = idleWorker();
        starting = startingWorkers_;
    }
    if (woken != nullptr) {
        woken->wake.notify_one();
    }
    if (starting) {
        chunkDone_.notify_one();
    }
    return true;
}

Pipeline::Cut Pipeline::cut(std::string_view held, std::size_t searched) const {
    // The first record whatever its length, alone when it is oversized or fills the chunk.
    const std::size_t first = held.find(separator_, searched);
    if (first == std::string_view::npos) {
        return {};
    }
    if (first > limits_.recordBytes) {
        return {first + 1, 1, true};
    }
    Cut taken{first + 1, 1, false};
    if (taken.bytes >= limits_.chunkBytes || limits_.chunkRecords == 1) {
        return taken;
    }
    // Every record after it that ends within the chunk's bytes.
    const std::string_view within = held.substr(0, std::min(held.size(), limits_.chunkBytes));
    if (limits_.recordBytes >= limits_.chunkBytes) {
        // None of these records can be too long: the last separator within the bounds ends the
        // chunk, unless that makes too many records.
        const std::size_t last = within.rfind(separator_);
        assert(last != std::string_view::npos && last >= first);
        const std::size_t records =
            1 + occurrences(within.substr(first + 1, last - first), separator_);
        if (records <= limits_.chunkRecords) {
            return {last + 1, records, false};
        }
    }
    // Record by record, up to the number of records or a record that is too long.
    while (taken.records < limits_.chunkRecords) {
        const std::size_t found = within.find(separator_, taken.bytes);
        if (found == std::string_view::npos || found - taken.bytes > limits_.recordBytes) {
            break;
        }
        taken.bytes = found + 1;
        ++taken.records;
    }
    return taken;
}

int Pipeline::feed(Source& source) {
    // The chunk being filled: its first `held` bytes are read and not yet handed on, the start
    // of a record or whole records still to be cut; the first `searched` of them hold no
    // separator.
    std::unique_ptr<Chunk> chunk = spareChunk(0);
    std::size_t held = 0;
    std::size_t searched = 0;
    // True while the rest of an oversized record is skipped.
    bool skipping = false;
    bool ended = false;
    // A chunk of whole records or of one oversized record is handed on, and the bytes after
    // it start the next chunk; false when the answers can no longer be written.
    const auto handOn = [&](const Cut& taken) {
        // The next chunk is made ready first: memory that runs out leaves every record read
        // unanswered.
        const std::size_t carried = held - taken.bytes;
        std::unique_ptr<Chunk> next = spareChunk(carried);
        std::copy_n(chunk->input.data() + taken.bytes, carried, next->input.data());
        chunk->records = taken.records;
        chunk->oversized = taken.oversized;
        chunk->bytes = taken.oversized ? 0 : taken.bytes;
        if (taken.oversized) {
            // Its room is not held while it waits to be written.
            chunk->input = {};
        }
        chunk.swap(next);
        held = carried;
        searched = 0;
        return dispatch(std::move(next));
    };
    for (;;) {
        if (failed()) {
            return 0;
        }
        const Cut taken = cut(std::string_view(chunk->input.data(), held), searched);
        if (taken.records > 0) {
            if (!handOn(taken)) {
                return 0;
            }
            continue;
        }
        searched = held;
        if (ended) {
            assert(held == 0);
            return 0;
        }
        if (held > limits_.recordBytes) {
            if (!handOn({held, 1, true})) {
                return 0;
            }
            skipping = true;
        }
        // A buffer filled by the start of one record grows, up to the room of the longest
        // record held and the separator given to a last record.
        const std::size_t room = chunk->input.size() - 1;
        if (held == room) {
            const std::size_t most = std::max(limits_.chunkBytes, limits_.recordBytes + 1);
            assert(room < most);
            chunk->input.resize(std::min(std::max(2 * room, limits_.chunkBytes), most) + 1);
        }
        const std::size_t wanted = std::min(limits_.chunkBytes, chunk->input.size() - 1 - held);
        const Source::Read read = source.read(std::span<char>(chunk->input.data() + held, wanted));
        if (read.error != 0) {
            return read.error;
        }
        if (read.bytes == 0) {
            ended = true;
            if (held > 0) {
                // The last record, which the input ends without a separator: given one, it
                // is cut as any other.
                chunk->input[held++] = separator_;
            }
            continue;
        }
        assert(read.bytes <= wanted);
        if (skipping) {
            const std::string_view got(chunk->input.data() + held, read.bytes);
            const std::size_t end = got.find(separator_);
            if (end == std::string_view::npos) {
                continue;
            }
            skipping = false;
            std::copy(got.begin() + end + 1, got.end(), chunk->input.data() + held);
            held += read.bytes - end - 1;
            continue;
        }
        held += read.bytes;
    }
}

bool Pipeline::answerChunk(const Chunk& chunk, std::string& output) const {
    try {
        if (chunk.oversized) {
            appendOutcome(output, solve::Failure::OutOfMemory);
            return true;
        }
        output.reserve(chunk.records * typicalLineBytes);
        const std::string_view input(chunk.input.data(), chunk.bytes);
        std::size_t from = 0;
        for (std::size_t record = 1; from < input.size(); ++record) {
            // A chunk answered by two workers is left by the one that is second.
            if (record % 32 == 0 && chunk.done.load(std::memory_order_relaxed)) {
                return true;
            }
            const std::size_t end = input.find(separator_, from);
            assert(end != std::string_view::npos);
            appendOutcome(output, solve::solveText(input.substr(from, end - from)));
            from = end + 1;
        }
        return true;
    } catch (const std::bad_alloc&) {
        return false;
    }
}

Pipeline::Chunk* Pipeline::stalledChunk() const {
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

void Pipeline::recycle(std::unique_ptr<Chunk> chunk) {
    chunk->output.clear();
    chunk->outOfMemory = false;
    chunk->done = false;
    chunk->helped = false;
    const std::lock_guard lock(spareMutex_);
    spare_.push_back(std::move(chunk));
}

void Pipeline::work(WorkerWakeup& self) {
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
        outOfMemory = !skip && !answerChunk(*chunk, output);
        answered = chunk;
    }
}

void Pipeline::writeInOrder() {
    using Clock = std::chrono::steady_clock;
    const auto since = [this](Clock::time_point now) {
        return std::chrono::duration<double>(now - start_).count();
    };
    Clock::time_point lastProgress = start_;
    std::uint64_t written = 0;
    std::unique_lock lock(mutex_);
    // The workers still to start, one for each chunk read beyond those that have a worker.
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
            const bool more = startAnotherWorker();
            lock.lock();
            startingWorkers_ = more;
            continue;
        }
        while (!inFlight_.empty() && inFlight_.front()->done) {
            ready_.push_back(std::move(inFlight_.front()));
            inFlight_.pop_front();
        }
        bool failed = failed_;
        lock.unlock();
        int error = 0;
        bool outOfMemory = false;
        for (const std::unique_ptr<Chunk>& chunk : ready_) {
            if (failed) {
                break;
            }
            outOfMemory = chunk->outOfMemory;
            if (!outOfMemory) {
                error = sink_.write(chunk->output);
            }
            failed = error != 0 || outOfMemory;
            if (!failed) {
                written += chunk->records;
                const Clock::time_point now = Clock::now();
                if (since(now) - since(lastProgress) >= limits_.progressSeconds) {
                    sink_.progress(written, since(now));
                    lastProgress = now;
                }
            }
        }
        lock.lock();
        for (std::unique_ptr<Chunk>& chunk : ready_) {
            bytesInFlight_ -= chunk->input.size();
            if (chunk->answering > 0) {
                // The other worker on it still reads its records; it frees the chunk when it
                // leaves.
                retired_.push_back(std::move(chunk));
            }
        }
        if (error != 0 || outOfMemory) {
            summary_.writeError = error;
            summary_.outOfMemory = outOfMemory;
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
    summary_.records = written;
    summary_.seconds = since(Clock::now());
}

}  // namespace batch
