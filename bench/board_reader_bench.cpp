// Reading time of large board texts: the longest argument Linux passes (128 KiB), as rows of
// ten tiles and as rows of one tile, and texts of 64 MiB of nested parentheses and of minus
// signs.

#include <benchmark/benchmark.h>

#include <string>

#include "frontend/board_reader.hpp"

namespace {

// A board text of about the given size: rows of the given number of numbered tiles.
std::string boardOfRows(std::size_t bytes, int tiles) {
    std::string text = "[";
    while (text.size() + 100 < bytes) {
        text += text.size() == 1 ? "[" : ",[";
        for (int t = 0; t < tiles; ++t) {
            text += t == 0 ? "I -123456" : ",I 0x1F00";
        }
        text += "]";
    }
    return text + "]";
}

// The board as rows, a row vector per row, as a caller of the library's readBoard gets it.
void read(benchmark::State& state, const std::string& text) {
    for (auto _ : state) {
        benchmark::DoNotOptimize(puzzle::boardOf(*frontend::readFlatBoard(text)));
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}

// The board laid out flat, as the reader gives it and the search takes it.
void readFlat(benchmark::State& state, const std::string& text) {
    for (auto _ : state) {
        benchmark::DoNotOptimize(frontend::readBoard(text));
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}

const std::size_t big = std::size_t{64} << 20;

const std::string argument = boardOfRows(std::size_t{128} * 1024, 10);
const std::string shortRows = boardOfRows(std::size_t{128} * 1024, 1);
const std::string parentheses = std::string(big / 2, '(') + "[[Loch]]" + std::string(big / 2, ')');
const std::string minusSigns = [] {
    std::string text = "[[I ";
    while (text.size() < big) {
        text += "- ";
    }
    return text + "5]]";
}();

BENCHMARK_CAPTURE(read, argument_128KiB, argument)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(read, short_rows_128KiB, shortRows)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(readFlat, argument_128KiB, argument)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(readFlat, short_rows_128KiB, shortRows)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(read, parentheses_64MiB, parentheses)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(read, minus_signs_64MiB, minusSigns)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
