// solve::solveTextsInSlices and solve::pathCodes: long calls on threads of their own, which
// their caller follows from the calling thread and may stop.

#include <algorithm>
#include <array>
#include <atomic>
#include <cassert>
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <new>
#include <span>
#include <string_view>
#include <thread>
#include <variant>
#include <vector>

#include "library/available_threads.hpp"
#include "library/takes.hpp"
#include "solve/solve.hpp"
#include "solver/outcome.hpp"
#include "solver/table_walk.hpp"

namespace solve {

namespace {

using Clock = std::chrono::steady_clock;

// How often the caller is asked at least.
constexpr auto checkEvery = std::chrono::milliseconds(10);

// Every slice but the last holds a whole number of takes (`textsPerTake`), so that a take lies
// within one slice.
constexpr std::size_t firstSlice = std::size_t{1} << 14;
constexpr std::size_t laterSlice = std::size_t{1} << 16;
static_assert(firstSlice % textsPerTake == 0 && laterSlice % textsPerTake == 0);

// How many slices the threads answer ahead of the receiver at most: enough to keep them busy
// while it works, few enough that the outcomes it has not taken up hold little memory, and
// that a stopped call has little to free.
constexpr std::size_t slicesAhead = 4;

// The boards a thread takes at a time in `pathCodes`: a fraction of a millisecond of work.
constexpr std::size_t boardsPerTake = 1024;

std::size_t threadsWanted(unsigned threads) {
    return threads != 0 ? threads : library::availableThreads();
}

// Threads that are joined however their scope is left, as many of those asked for as start.
class Pool {
  public:
    template <typename Work>
    Pool(std::size_t count, const Work& work) noexcept {
        try {
            threads_.reserve(count);
            for (std::size_t i = 0; i < count; ++i) {
                threads_.emplace_back(work);
            }
        } catch (...) {
            // A thread that cannot be started (std::system_error, or no memory for it): the
            // threads that did start do the work.
        }
    }
    Pool(const Pool&) = delete;
    Pool& operator=(const Pool&) = delete;
    ~Pool() { join(); }

    [[nodiscard]] bool empty() const noexcept { return threads_.empty(); }

    void join() noexcept {
        for (std::thread& thread : threads_) {
            if (thread.joinable()) {
                thread.join();
            }
        }
    }

  private:
    std::vector<std::thread> threads_;
};

// A counter on a cache line of its own, so that the threads that count on one do not slow
// those that read another.
struct alignas(64) Counter {
    std::atomic<std::size_t> value{0};
};

// The slices of `solveTextsInSlices`: where each begins.
std::size_t sliceOf(std::size_t text) {
    return text < firstSlice ? 0 : 1 + (text - firstSlice) / laterSlice;
}

std::size_t sliceStart(std::size_t slice) {
    return slice == 0 ? 0 : firstSlice + (slice - 1) * laterSlice;
}

}  // namespace

Result<std::size_t> solveTextsInSlices(std::span<const std::string_view> texts, unsigned threads,
                                       SliceReceiver& receiver) noexcept {
    try {
        const std::size_t count = texts.size();
        if (count == 0) {
            return std::size_t{0};
        }
        // Made a part at a time, asking between parts: millions of outcomes take a while.
        std::vector<Result<Path>> outcomes;
        outcomes.reserve(count);
        for (auto asked = Clock::now(); outcomes.size() < count;) {
            outcomes.resize(std::min(count, outcomes.size() + laterSlice),
                            Result<Path>(Failure::OutOfMemory));
            if (const auto now = Clock::now(); now - asked >= checkEvery) {
                if (!receiver.goOn()) {
                    return std::size_t{0};
                }
                asked = now;
            }
        }
        const std::size_t slices = sliceOf(count - 1) + 1;
        const auto sliceEnd = [&](std::size_t slice) {
            return std::min(count, sliceStart(slice + 1));
        };
        // The texts answered in each slice; a slice is whole when its count is its size.
        std::vector<Counter> answered(slices);
        Counter next;
        alignas(64) std::atomic<bool> stop{false};
        // The slices handed to the receiver.
        alignas(64) std::atomic<std::size_t> received{0};
        std::mutex waiting;
        // A slice whole, for the receiver; a slice received, for the threads that wait.
        std::condition_variable whole;
        std::condition_variable behind;

        // Answers one take of texts; false when none is left.
        const auto answerTake = [&]() noexcept {
            if (stop.load(std::memory_order_relaxed)) {
                return false;
            }
            const std::size_t first = next.value.fetch_add(textsPerTake, std::memory_order_relaxed);
            if (first >= count) {
                return false;
            }
            const std::size_t slice = sliceOf(first);
            if (slice >= received.load(std::memory_order_acquire) + slicesAhead) {
                // Far enough ahead of the receiver: its outcomes wait for it.
                std::unique_lock<std::mutex> lock(waiting);
                behind.wait(lock, [&] {
                    return stop.load(std::memory_order_relaxed) ||
                           slice < received.load(std::memory_order_acquire) + slicesAhead;
                });
                if (stop.load(std::memory_order_relaxed)) {
                    return false;
                }
            }
            const std::size_t last = std::min(count, first + textsPerTake);
            for (std::size_t i = first; i < last; ++i) {
                outcomes[i] = solveText(texts[i]);
            }
            const std::size_t size = sliceEnd(slice) - sliceStart(slice);
            if (answered[slice].value.fetch_add(last - first, std::memory_order_acq_rel) +
                    (last - first) ==
                size) {
                // Taken and let go, so that the caller cannot miss the wake between its test
                // and its wait.
                { const std::lock_guard<std::mutex> lock(waiting); }
                whole.notify_one();
            }
            return true;
        };
        const std::size_t takes = (count + textsPerTake - 1) / textsPerTake;
        Pool pool(std::min(threadsWanted(threads), takes), [&]() noexcept {
            while (answerTake()) {
            }
        });
        // However this scope is left, the threads that wait are let go before they are joined.
        const auto release = [&]() noexcept {
            stop.store(true, std::memory_order_relaxed);
            { const std::lock_guard<std::mutex> lock(waiting); }
            behind.notify_all();
        };
        struct Release {
            const decltype(release)& run;
            ~Release() { run(); }
        } const releaseOnExit{release};

        std::size_t handed = 0;
        bool goingOn = true;
        for (std::size_t slice = 0; slice < slices && goingOn; ++slice) {
            const std::size_t first = sliceStart(slice);
            const std::size_t size = sliceEnd(slice) - first;
            const auto isWhole = [&] {
                return answered[slice].value.load(std::memory_order_acquire) == size;
            };
            if (pool.empty()) {
                // No thread of its own: this thread answers the slice, and asks between takes.
                auto asked = Clock::now();
                while (goingOn && !isWhole() && answerTake()) {
                    if (const auto now = Clock::now(); now - asked >= checkEvery) {
                        goingOn = receiver.goOn();
                        asked = now;
                    }
                }
            } else {
                std::unique_lock<std::mutex> lock(waiting);
                while (goingOn && !whole.wait_for(lock, checkEvery, isWhole)) {
                    lock.unlock();
                    goingOn = receiver.goOn();
                    lock.lock();
                }
            }
            if (!goingOn) {
                break;
            }
            assert(isWhole());
            const std::span<Result<Path>> done = std::span(outcomes).subspan(first, size);
            goingOn = receiver.receive(first, done);
            received.store(slice + 1, std::memory_order_release);
            { const std::lock_guard<std::mutex> lock(waiting); }
            behind.notify_all();
            handed += size;
            for (Result<Path>& outcome : done) {
                outcome = Failure::OutOfMemory;  // frees the path
            }
        }
        release();
        pool.join();
        return handed;
    } catch (const std::bad_alloc&) {
        return Failure::OutOfMemory;
    }
}

Result<bool> pathCodes(const DistanceTable& table, std::span<const Cells> cells,
                       std::span<std::uint8_t> moves, const std::array<std::uint8_t, 5>& codes,
                       unsigned threads, CallControl& control) noexcept {
    constexpr auto width = static_cast<std::size_t>(largestDistance);
    assert(moves.size() == cells.size() * width);
    const std::size_t count = std::min(cells.size(), moves.size() / width);
    std::atomic<std::size_t> next{0};
    std::atomic<bool> stop{false};
    std::atomic<bool> outOfMemory{false};

    const auto answerTake = [&]() noexcept {
        if (stop.load(std::memory_order_relaxed)) {
            return false;
        }
        const std::size_t first = next.fetch_add(boardsPerTake, std::memory_order_relaxed);
        if (first >= count) {
            return false;
        }
        const std::size_t last = std::min(count, first + boardsPerTake);
        for (std::size_t i = first; i < last; ++i) {
            const std::span<std::uint8_t> out = moves.subspan(i * width, width);
            std::size_t length = 0;
            if (table.distance(cells[i]) > 0) {
                solver::SearchOutcome walked = solver::SearchFailure::OutOfMemory;
                try {
                    walked = solver::walkTable(cells[i]);
                } catch (const std::bad_alloc&) {
                    outOfMemory.store(true, std::memory_order_relaxed);
                    stop.store(true, std::memory_order_relaxed);
                    return false;
                }
                const auto* path = std::get_if<solver::MovePath>(&walked);
                assert(path != nullptr && path->size() <= width);
                if (path != nullptr) {
                    length = std::min(path->size(), width);
                    for (std::size_t m = 0; m < length; ++m) {
                        out[m] = codes[static_cast<std::size_t>((*path)[m])];
                    }
                }
            }
            std::fill(out.begin() + static_cast<std::ptrdiff_t>(length), out.end(), codes[4]);
        }
        return true;
    };
    const std::size_t takes = (count + boardsPerTake - 1) / boardsPerTake;
    // The calling thread answers too.
    Pool pool(std::min(threadsWanted(threads), std::max<std::size_t>(takes, 1)) - 1,
              [&]() noexcept {
                  while (answerTake()) {
                  }
              });
    bool goingOn = true;
    auto asked = Clock::now();
    while (answerTake()) {
        if (const auto now = Clock::now(); now - asked >= checkEvery) {
            asked = now;
            if (!control.goOn()) {
                goingOn = false;
                stop.store(true, std::memory_order_relaxed);
            }
        }
    }
    pool.join();
    if (outOfMemory.load(std::memory_order_relaxed)) {
        return Failure::OutOfMemory;
    }
    return goingOn;
}

}  // namespace solve
