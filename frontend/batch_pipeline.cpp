#include "frontend/batch_pipeline.hpp"

#include <algorithm>
#include <array>
#include <cassert>
#include <new>
#include <system_error>
#include <utility>

#include "solve/solve.hpp"

namespace batch {

namespace {

constexpr std::string_view failurePrefix = "error: ";

// Room for the line of a typical answer, reserved once per chunk so that the lines of a chunk
// are appended without growing its output again and again.
constexpr std::size_t typicalLineBytes = 64;

// The one-letter names of the directions, in the order of their values, taken from the
// library once per chunk rather than once per move.
using Letters = std::array<char, 4>;

Letters directionLetters() {
    Letters letters{};
    for (const solve::Direction direction :
         {solve::Direction::L, solve::Direction::R, solve::Direction::U, solve::Direction::D}) {
        const std::string_view name = solve::directionName(direction);
        assert(name.size() == 1);
        letters.at(static_cast<std::size_t>(direction)) = name[0];
    }
    return letters;
}

void appendOutcome(std::string& out, const solve::Result<solve::Path>& outcome,
                   const Letters& letters) {
    if (outcome) {
        // "[", the moves separated by commas, "]" and a line feed, written in place: one
        // letter and one separator for each move, and "[]\n" for none.
        const solve::Path& path = outcome.value();
        const std::size_t at = out.size();
        out.resize(at + std::max<std::size_t>(3, 2 * path.size() + 2));
        char* cell = out.data() + at;
        *cell++ = '[';
        for (std::size_t i = 0; i < path.size(); ++i) {
            *cell++ = letters[static_cast<std::size_t>(path[i])];
            *cell++ = i + 1 < path.size() ? ',' : ']';
        }
        if (path.empty()) {
            *cell++ = ']';
        }
        *cell++ = '\n';
        assert(cell == out.data() + out.size());
        return;
    }
    std::string_view text = solve::failureText(outcome.failure());
    if (text.ends_with('\n')) {
        text.remove_suffix(1);
    }
    out += failurePrefix;
    out += text;
    out += '\n';
}

}  // namespace

void appendLine(std::string& out, std::string_view text) {
    appendOutcome(out, solve::solveText(text), directionLetters());
}

Pipeline::Pipeline(char separator, unsigned threads, Sink& sink, Limits limits)
    : separator_(separator),
      limits_(limits),
      maxChunks_(std::max<std::size_t>(1, threads) * limits.chunksPerThread),
      sink_(sink),
      start_(std::chrono::steady_clock::now()) {
    try {
        writer_ = std::thread([this] { writeInOrder(); });
        const unsigned wanted = std::max(1U, threads);
        workers_.reserve(wanted);
        for (unsigned i = 0; i < wanted; ++i) {
            try {
                workers_.emplace_back([this] { work(); });
            } catch (const std::system_error&) {
                // Fewer threads answer the same lines, only more slowly.
                if (workers_.empty()) {
                    throw;
                }
                break;
            }
        }
    } catch (...) {
        stop();
        throw;
    }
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
        const std::lock_guard lock(mutex_);
        closed_ = true;
    }
    chunkDone_.notify_all();
    if (writer_.joinable()) {
        writer_.join();
    }
    {
        const std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    workReady_.notify_all();
    for (std::thread& worker : workers_) {
        if (worker.joinable()) {
            worker.join();
        }
    }
    workers_.clear();
}

bool Pipeline::failed() {
    const std::lock_guard lock(mutex_);
    return failed_;
}

Summary Pipeline::finish() {
    stop();
    const std::lock_guard lock(mutex_);
    return summary_;
}

void Pipeline::dispatch(std::unique_ptr<Chunk> chunk) {
    assert(chunk->records > 0);
    const std::size_t bytes = chunk->input.size();
    {
        std::unique_lock lock(mutex_);
        roomFreed_.wait(lock, [&] {
            return failed_ || inFlight_.empty() ||
                   (inFlight_.size() < maxChunks_ &&
                    bytesInFlight_ + bytes <= limits_.bytesInFlight);
        });
        if (failed_) {
            return;
        }
        waiting_.push_back(chunk.get());
        inFlight_.push_back(std::move(chunk));
        bytesInFlight_ += bytes;
    }
    workReady_.notify_one();
}

int Pipeline::feed(Source& source) {
    // The bytes read and not yet handed on: the start of a record, or whole records still to
    // be cut into chunks.
    std::string pending;
    // How many bytes at the start of `pending` are known to hold no separator.
    std::size_t searched = 0;
    // True while the rest of an oversized record is skipped.
    bool skipping = false;
    bool ended = false;
    std::vector<char> buffer(limits_.chunkBytes);
    for (;;) {
        if (failed()) {
            return 0;
        }
        // The longest run of whole records at the start of `pending` within the chunk's
        // bounds; the first record whatever its length, alone when it is oversized.
        std::size_t cut = 0;
        std::size_t records = 0;
        bool oversized = false;
        for (std::size_t from = searched; records < limits_.chunkRecords;) {
            const std::size_t found = std::string_view(pending).find(separator_, from);
            if (found == std::string_view::npos) {
                break;
            }
            const std::size_t next = found + 1;
            const bool tooLong = next - 1 - cut > limits_.recordBytes;
            if (records > 0 && (next > limits_.chunkBytes || tooLong)) {
                break;
            }
            cut = next;
            from = next;
            ++records;
            if (tooLong) {
                oversized = true;
                break;
            }
        }
        if (records > 0) {
            auto chunk = std::make_unique<Chunk>();
            chunk->oversized = oversized;
            if (!oversized) {
                chunk->input.assign(pending, 0, cut);
            }
            chunk->records = records;
            pending.erase(0, cut);
            if (pending.capacity() > 4 * limits_.chunkBytes &&
                pending.size() <= limits_.chunkBytes) {
                // A long record is gone: its room is not kept for the short ones after it.
                pending.shrink_to_fit();
            }
            searched = 0;
            dispatch(std::move(chunk));
            continue;
        }
        searched = pending.size();
        if (ended) {
            assert(pending.empty());
            return 0;
        }
        if (pending.size() > limits_.recordBytes) {
            auto chunk = std::make_unique<Chunk>();
            chunk->records = 1;
            chunk->oversized = true;
            dispatch(std::move(chunk));
            pending.clear();
            pending.shrink_to_fit();
            searched = 0;
            skipping = true;
        }
        const Source::Read read = source.read(buffer);
        if (read.error != 0) {
            return read.error;
        }
        if (read.bytes == 0) {
            ended = true;
            if (!pending.empty()) {
                // The last record, which the input ends without a separator: given one, it
                // is cut as any other.
                pending += separator_;
            }
            continue;
        }
        std::string_view got(buffer.data(), read.bytes);
        if (skipping) {
            const std::size_t end = got.find(separator_);
            if (end == std::string_view::npos) {
                continue;
            }
            skipping = false;
            got.remove_prefix(end + 1);
        }
        pending.append(got);
    }
}

void Pipeline::answer(Chunk& chunk) const {
    try {
        if (chunk.oversized) {
            appendOutcome(chunk.output, solve::Failure::OutOfMemory, {});
            return;
        }
        chunk.output.reserve(chunk.records * typicalLineBytes);
        const std::string_view input = chunk.input;
        const Letters letters = directionLetters();
        std::size_t from = 0;
        while (from < input.size()) {
            const std::size_t end = input.find(separator_, from);
            assert(end != std::string_view::npos);
            appendOutcome(chunk.output, solve::solveText(input.substr(from, end - from)), letters);
            from = end + 1;
        }
    } catch (const std::bad_alloc&) {
        chunk.outOfMemory = true;
    }
}

void Pipeline::work() {
    for (;;) {
        Chunk* chunk = nullptr;
        bool skip = false;
        {
            std::unique_lock lock(mutex_);
            workReady_.wait(lock, [&] { return stopping_ || !waiting_.empty(); });
            if (waiting_.empty()) {
                return;
            }
            chunk = waiting_.front();
            waiting_.pop_front();
            skip = failed_;
        }
        if (!skip) {
            answer(*chunk);
        }
        {
            const std::lock_guard lock(mutex_);
            chunk->done = true;
        }
        chunkDone_.notify_one();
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
    for (;;) {
        chunkDone_.wait(lock, [&] {
            return (closed_ && inFlight_.empty()) ||
                   (!inFlight_.empty() && inFlight_.front()->done);
        });
        if (inFlight_.empty()) {
            break;
        }
        std::unique_ptr<Chunk> chunk = std::move(inFlight_.front());
        inFlight_.pop_front();
        bytesInFlight_ -= chunk->input.size();
        const bool failed = failed_;
        lock.unlock();
        roomFreed_.notify_one();
        int error = 0;
        bool outOfMemory = false;
        if (!failed) {
            outOfMemory = chunk->outOfMemory;
            if (!outOfMemory) {
                error = sink_.write(chunk->output);
            }
            if (error == 0 && !outOfMemory) {
                written += chunk->records;
                const Clock::time_point now = Clock::now();
                if (since(now) - since(lastProgress) >= limits_.progressSeconds) {
                    sink_.progress(written, since(now));
                    lastProgress = now;
                }
            }
        }
        chunk.reset();
        lock.lock();
        if (error != 0 || outOfMemory) {
            summary_.writeError = error;
            summary_.outOfMemory = outOfMemory;
            failed_ = true;
            roomFreed_.notify_all();
        }
    }
    summary_.records = written;
    summary_.seconds = since(Clock::now());
}

}  // namespace batch
