// Search time and memory for the hardest boards of three rows of three tiles.
//
// Each case reports the time of one whole search (`foldSolution` on a queue holding only the
// board) and, as the counter `peak_MiB`, the most memory the process had allocated at once
// during it, over what it held before the search.

#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <new>

#include "puzzle/board.hpp"
#include "solver/search.hpp"

namespace {

// Bytes allocated and not yet freed, and the most of them since the last reset.
std::atomic<std::size_t> liveBytes{0};
std::atomic<std::size_t> peakBytes{0};

void* allocate(std::size_t size) {
    // Keep the size in front of the block so that the release can count it.
    void* block = std::malloc(size + 16);
    if (block == nullptr) {
        throw std::bad_alloc();
    }
    *static_cast<std::size_t*>(block) = size;
    const std::size_t live = liveBytes += size;
    std::size_t peak = peakBytes.load();
    while (live > peak && !peakBytes.compare_exchange_weak(peak, live)) {
    }
    return static_cast<char*>(block) + 16;
}

void release(void* pointer) {
    if (pointer != nullptr) {
        void* block = static_cast<char*>(pointer) - 16;
        liveBytes -= *static_cast<std::size_t*>(block);
        std::free(block);
    }
}

}  // namespace

void* operator new(std::size_t size) {
    return allocate(size);
}
void* operator new[](std::size_t size) {
    return allocate(size);
}
void operator delete(void* pointer) noexcept {
    release(pointer);
}
void operator delete[](void* pointer) noexcept {
    release(pointer);
}
void operator delete(void* pointer, std::size_t) noexcept {
    release(pointer);
}
void operator delete[](void* pointer, std::size_t) noexcept {
    release(pointer);
}

namespace {

using puzzle::Board;
using puzzle::I;
using puzzle::Loch;

void search(benchmark::State& state, const Board& board) {
    std::size_t peak = 0;
    for (auto _ : state) {
        const std::size_t before = liveBytes.load();
        peakBytes = before;
        solver::SearchQueue queue;
        queue.front.push_back(solver::SearchItem{solver::unfoldSpiel(board), solver::Steps{}});
        benchmark::DoNotOptimize(solver::foldSolution(std::move(queue)));
        peak = std::max(peak, peakBytes.load() - before);
    }
    state.counters["peak_MiB"] = static_cast<double>(peak) / (1024.0 * 1024.0);
}

const Board moves31a{{I(8), I(6), I(7)}, {I(2), I(5), I(4)}, {I(3), Loch, I(1)}};
const Board moves31b{{I(6), I(4), I(7)}, {I(8), I(5), Loch}, {I(3), I(2), I(1)}};
const Board moves20{{I(1), I(2), I(3)}, {I(6), I(5), I(4)}, {I(8), I(7), Loch}};
const Board unsolvable{{I(1), I(2), I(3)}, {I(4), I(5), I(6)}, {I(8), I(7), Loch}};
const Board twoHoles{{I(1), I(2), I(3)}, {I(4), Loch, I(6)}, {I(7), I(8), Loch}};
const Board twoHolesApart{{Loch, I(2), I(3)}, {I(4), I(5), I(6)}, {I(7), I(8), Loch}};
const Board repeated{{I(1), I(1), I(3)}, {I(4), I(5), I(6)}, {I(7), I(8), Loch}};

BENCHMARK_CAPTURE(search, moves31a, moves31a)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(search, moves31b, moves31b)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(search, moves20, moves20)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(search, unsolvable, unsolvable)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(search, two_holes, twoHoles)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(search, two_holes_apart, twoHolesApart)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(search, repeated_number, repeated)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
