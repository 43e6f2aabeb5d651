// Time and memory of the solver on the hardest boards and on boards of odd shapes.
//
// `answer` times what the programs run (`foldSolution` on the root of the board as read,
// laid out flat), `text` the library's calls on a board text (`solveText`, and
// `appendAnswerLine` into a buffer kept from call to call) beside `stored`, the reference of
// a text read, ranked and its stored line copied out (bench/stored_answers.hpp), with the
// counter `heap_calls` per call,
// `plain` the plain search over board values that every faster path is checked against, and
// `textbook` a breadth-first search over strings, for scale. Each reports, as the counter
// `peak_KiB`, the most memory allocated at once during one run, over what was held before it.

#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <deque>
#include <new>
#include <string>
#include <string_view>
#include <unordered_map>

#include <solve/solve.hpp>

#include "bench/stored_answers.hpp"
#include "puzzle/board.hpp"
#include "puzzle/flat_board.hpp"
#include "solver/definition/general_search.hpp"
#include "solver/fold_solution.hpp"

namespace {

// Bytes allocated and not yet freed, and the most of them since the last reset; the calls.
std::atomic<std::size_t> heapCalls{0};
std::atomic<std::size_t> liveBytes{0};
std::atomic<std::size_t> peakBytes{0};

void* allocate(std::size_t size) {
    heapCalls.fetch_add(1, std::memory_order_relaxed);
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

// Times `run` on what `make` gives: the board as `run` takes it, made before the clock starts
// and counted as held before.
template <typename Make, typename Run>
void measure(benchmark::State& state, const Make& make, const Run& run) {
    std::size_t peak = 0;
    for (auto _ : state) {
        auto input = make();
        const std::size_t before = liveBytes.load();
        peakBytes = before;
        const auto start = std::chrono::steady_clock::now();
        run(std::move(input));
        const auto end = std::chrono::steady_clock::now();
        state.SetIterationTime(std::chrono::duration<double>(end - start).count());
        peak = std::max(peak, peakBytes.load() - before);
    }
    state.counters["peak_KiB"] = static_cast<double>(peak) / 1024.0;
}

// A queue holding only the board.
auto queueOf(const Board& board) {
    return [&board] { return solver::initialQueue(solver::unfoldSpiel(puzzle::flatOf(board))); };
}

void answer(benchmark::State& state, const Board& board) {
    measure(
        state,
        [&board] { return solver::initialQueue(solver::unfoldSpiel(puzzle::flatOf(board))); },
        [](solver::SearchQueue queue) {
            benchmark::DoNotOptimize(solver::foldSolution(std::move(queue)));
        });
}

void plain(benchmark::State& state, const Board& board) {
    measure(state, queueOf(board), [](solver::SearchQueue queue) {
        benchmark::DoNotOptimize(solver::searchGeneral(std::move(queue)));
    });
}

// Breadth-first search over boards written as nine-character strings, with a map from each
// board met to the board and move it was reached by.
std::string textbookSearch(const Board& board) {
    std::string start;
    for (const auto& row : board) {
        for (const auto tile : row) {
            start += tile.isLoch() ? '0' : static_cast<char>('0' + tile.number());
        }
    }
    const std::string goal = "123456780";
    std::unordered_map<std::string, std::pair<std::string, char>> parent{{start, {"", ' '}}};
    std::deque<std::string> queue{start};
    while (!queue.empty()) {
        const std::string current = queue.front();
        queue.pop_front();
        if (current == goal) {
            std::string path;
            for (std::string at = current; at != start; at = parent[at].first) {
                path.insert(path.begin(), parent[at].second);
            }
            return path;
        }
        const std::size_t hole = current.find('0');
        const std::pair<char, int> moves[] = {{'L', -1}, {'U', -3}, {'R', 1}, {'D', 3}};
        for (const auto& [name, step] : moves) {
            const int to = static_cast<int>(hole) + step;
            if (to < 0 || to > 8 ||
                ((step == 1 || step == -1) && to / 3 != static_cast<int>(hole) / 3)) {
                continue;
            }
            std::string next = current;
            std::swap(next[hole], next[static_cast<std::size_t>(to)]);
            if (parent.emplace(next, std::make_pair(current, name)).second) {
                queue.push_back(std::move(next));
            }
        }
    }
    return "no solution";
}

void textbook(benchmark::State& state, const Board& board) {
    measure(state, queueOf(board),
            [&](const solver::SearchQueue&) { benchmark::DoNotOptimize(textbookSearch(board)); });
}

const Board moves31a{{I(8), I(6), I(7)}, {I(2), I(5), I(4)}, {I(3), Loch, I(1)}};
const Board moves31b{{I(6), I(4), I(7)}, {I(8), I(5), Loch}, {I(3), I(2), I(1)}};
const Board moves20{{I(1), I(2), I(3)}, {I(6), I(5), I(4)}, {I(8), I(7), Loch}};
const Board unsolvable{{I(1), I(2), I(3)}, {I(4), I(5), I(6)}, {I(8), I(7), Loch}};
const Board twoHoles{{I(1), I(2), I(3)}, {I(4), Loch, I(6)}, {I(7), I(8), Loch}};
const Board twoHolesApart{{Loch, I(2), I(3)}, {I(4), I(5), I(6)}, {I(7), I(8), Loch}};
const Board repeated{{I(1), I(1), I(3)}, {I(4), I(5), I(6)}, {I(7), I(8), Loch}};

// Odd shapes around a 31-move board.
Board withRows(Board board, std::size_t at, std::size_t count, const puzzle::Row& row) {
    board.insert(board.begin() + static_cast<std::ptrdiff_t>(at), count, row);
    return board;
}
const Board emptyRowBetween = withRows(moves31a, 1, 1, {});
const Board manyEmptyRows = withRows(moves31a, 3, 43000, {});
const Board longFirstRow = [] {
    Board board = moves31a;
    board[0].insert(board[0].end(), 32700, I(9));
    return board;
}();
const Board oneTileRows = withRows(moves31a, 3, 21800, {I(9)});
const Board rowsOfThree = withRows(moves31a, 3, 8000, {I(9), I(9), I(9)});
const Board twoHolesLongRow = [] {
    Board board{{I(1), Loch, I(2), I(3)}, {Loch, I(4), I(5)}, {I(6), I(7), I(8)}, {I(9)}};
    board[0].insert(board[0].end(), 4000, I(0));
    return board;
}();

// Boards full of holes, as long as the argument of `solve` allows: every cell can hold a
// hole, and the root's first move decides (L gives it back, or R or D is not refused).
Board rowsOf(std::size_t count, const puzzle::Row& row) {
    return Board(count, row);
}
const Board rowsOfThreeHoles = rowsOf(7401, {Loch, Loch, Loch});
const Board rowsOfTwoHoles = rowsOf(7401, {I(1), Loch, Loch});
const Board rowsOfTwoTilesAndAHole = rowsOf(7401, {I(1), I(2), Loch});
const Board oneRowOfHoles = rowsOf(1, puzzle::Row(26001, Loch));
// A row of three over three long rows of holes: the root's moves leave the search undecided,
// so it makes the frame of 23,700 live cells and meets three boards.
const Board rowOfThreeOverHoles = [] {
    Board board(4, puzzle::Row(7900, Loch));
    board[0] = {I(1), I(2), Loch};
    return board;
}();

// The text of a 31-move board, as the board writer writes it.
constexpr std::string_view moves31Text = "[[I 8,I 6,I 7],[I 2,I 5,I 4],[I 3,Loch,I 1]]";

// Heap calls per call of `run`, over the timed loop.
template <typename Run>
void perCall(benchmark::State& state, const Run& run) {
    const std::size_t before = heapCalls.load();
    for (auto _ : state) {
        run();
    }
    state.counters["heap_calls"] = benchmark::Counter(
        static_cast<double>(heapCalls.load() - before), benchmark::Counter::kAvgIterations);
}

void solveText(benchmark::State& state) {
    perCall(state, [] { benchmark::DoNotOptimize(solve::solveText(moves31Text)); });
}

void appendAnswerLine(benchmark::State& state) {
    std::string line;
    line.reserve(128);
    perCall(state, [&] {
        line.clear();
        benchmark::DoNotOptimize(solve::appendAnswerLine(line, moves31Text, "error"));
    });
}

void stored(benchmark::State& state) {
    static const std::optional<bench::StoredAnswers> answers = bench::StoredAnswers::make();
    std::string line;
    line.reserve(128);
    perCall(state, [&] {
        line.clear();
        benchmark::DoNotOptimize(answers->append(line, moves31Text));
    });
}

BENCHMARK(solveText)->Name("text/solveText/moves31")->Unit(benchmark::kNanosecond);
BENCHMARK(appendAnswerLine)->Name("text/appendAnswerLine/moves31")->Unit(benchmark::kNanosecond);
BENCHMARK(stored)->Name("text/stored/moves31")->Unit(benchmark::kNanosecond);

BENCHMARK_CAPTURE(textbook, moves31a, moves31a)->Unit(benchmark::kMillisecond)->UseManualTime();
BENCHMARK_CAPTURE(textbook, unsolvable, unsolvable)->Unit(benchmark::kMillisecond)->UseManualTime();

BENCHMARK_CAPTURE(plain, moves31a, moves31a)->Unit(benchmark::kMillisecond)->UseManualTime();
BENCHMARK_CAPTURE(plain, two_holes, twoHoles)->Unit(benchmark::kMillisecond)->UseManualTime();
BENCHMARK_CAPTURE(plain, empty_row_between, emptyRowBetween)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime();

BENCHMARK_CAPTURE(answer, moves31a, moves31a)->Unit(benchmark::kMicrosecond)->UseManualTime();
BENCHMARK_CAPTURE(answer, moves31b, moves31b)->Unit(benchmark::kMicrosecond)->UseManualTime();
BENCHMARK_CAPTURE(answer, moves20, moves20)->Unit(benchmark::kMicrosecond)->UseManualTime();
BENCHMARK_CAPTURE(answer, unsolvable, unsolvable)->Unit(benchmark::kMicrosecond)->UseManualTime();
BENCHMARK_CAPTURE(answer, two_holes, twoHoles)->Unit(benchmark::kMicrosecond)->UseManualTime();
BENCHMARK_CAPTURE(answer, two_holes_apart, twoHolesApart)
    ->Unit(benchmark::kMicrosecond)
    ->UseManualTime();
BENCHMARK_CAPTURE(answer, repeated_number, repeated)
    ->Unit(benchmark::kMicrosecond)
    ->UseManualTime();
BENCHMARK_CAPTURE(answer, empty_row_between, emptyRowBetween)
    ->Unit(benchmark::kMicrosecond)
    ->UseManualTime();
BENCHMARK_CAPTURE(answer, empty_rows_43000, manyEmptyRows)
    ->Unit(benchmark::kMicrosecond)
    ->UseManualTime();
BENCHMARK_CAPTURE(answer, first_row_32700_more, longFirstRow)
    ->Unit(benchmark::kMicrosecond)
    ->UseManualTime();
BENCHMARK_CAPTURE(answer, one_tile_rows_21800, oneTileRows)
    ->Unit(benchmark::kMicrosecond)
    ->UseManualTime();
BENCHMARK_CAPTURE(answer, rows_of_three_8000, rowsOfThree)
    ->Unit(benchmark::kMicrosecond)
    ->UseManualTime();
BENCHMARK_CAPTURE(answer, two_holes_long_row, twoHolesLongRow)
    ->Unit(benchmark::kMicrosecond)
    ->UseManualTime();
BENCHMARK_CAPTURE(answer, rows_of_three_holes_7401, rowsOfThreeHoles)
    ->Unit(benchmark::kMicrosecond)
    ->UseManualTime();
BENCHMARK_CAPTURE(answer, rows_of_two_holes_7401, rowsOfTwoHoles)
    ->Unit(benchmark::kMicrosecond)
    ->UseManualTime();
BENCHMARK_CAPTURE(answer, rows_of_two_tiles_and_a_hole_7401, rowsOfTwoTilesAndAHole)
    ->Unit(benchmark::kMicrosecond)
    ->UseManualTime();
BENCHMARK_CAPTURE(answer, one_row_of_holes_26001, oneRowOfHoles)
    ->Unit(benchmark::kMicrosecond)
    ->UseManualTime();
BENCHMARK_CAPTURE(answer, row_of_three_over_holes, rowOfThreeOverHoles)
    ->Unit(benchmark::kMicrosecond)
    ->UseManualTime();

}  // namespace

BENCHMARK_MAIN();
