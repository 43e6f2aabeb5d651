// solve::solveTexts: many board texts answered on several threads, each outcome in the place
// of its text.

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <new>
#include <system_error>
#include <thread>
#include <vector>

#include "library/available_threads.hpp"
#include "library/takes.hpp"
#include "solve/solve.hpp"

namespace solve {

Result<std::vector<Result<Path>>> solveTexts(std::span<const std::string_view> texts,
                                             unsigned threads) noexcept {
    try {
        std::vector<Result<Path>> outcomes(texts.size(), Result<Path>(Failure::OutOfMemory));
        std::atomic<std::size_t> next{0};
        const auto answer = [&]() noexcept {
            for (;;) {
                const std::size_t first = next.fetch_add(textsPerTake, std::memory_order_relaxed);
                if (first >= texts.size()) {
                    return;
                }
                const std::size_t last = std::min(texts.size(), first + textsPerTake);
                for (std::size_t i = first; i < last; ++i) {
                    outcomes[i] = solveText(texts[i]);
                }
            }
        };
        const std::size_t wanted = threads != 0 ? threads : library::availableThreads();
        // The calling thread answers too; more threads than takes would find nothing to do.
        const std::size_t takes = (texts.size() + textsPerTake - 1) / textsPerTake;
        const std::size_t helpers = std::min(wanted, std::max<std::size_t>(takes, 1)) - 1;
        std::vector<std::thread> pool;
        pool.reserve(helpers);
        try {
            for (std::size_t i = 0; i < helpers; ++i) {
                pool.emplace_back(answer);
            }
        } catch (...) {
            // A thread that cannot be started (std::system_error, or no memory for it): the
            // threads that did start, and this one, answer every text all the same.
        }
        answer();
        for (std::thread& thread : pool) {
            thread.join();
        }
        return outcomes;
    } catch (const std::bad_alloc&) {
        return Failure::OutOfMemory;
    }
}

}  // namespace solve
