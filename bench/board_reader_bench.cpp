// Reading time of large board texts: the longest argument Linux passes (128 KiB) and texts
// of 64 MiB of nested parentheses and of minus signs.

#include <benchmark/benchmark.h>

#include <string>

#include "frontend/board_reader.hpp"

namespace {

// A board text of about the given size: rows of ten numbered tiles.
std::string wideBoard(std::size_t bytes) {
    std::string text = "[";
    while (text.size() + 100 < bytes) {
        text += text.size() == 1 ? "[" : ",[";
        for (int t = 0; t < 10; ++t) {
            text += t == 0 ? "I -123456" : ",I 0x1F00";
        }
        text += "]";
    }
    return text + "]";
}

void read(benchmark::State& state, const std::string& text) {
    for (auto _ : state) {
        benchmark::DoNotOptimize(frontend::readBoard(text));
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}

const std::size_t big = std::size_t{64} << 20;

const std::string argument = wideBoard(std::size_t{128} * 1024);
const std::string parentheses = std::string(big / 2, '(') + "[[Loch]]" + std::string(big / 2, ')');
const std::string minusSigns = [] {
    std::string text = "[[I ";
    while (text.size() < big) {
        text += "- ";
    }
    return text + "5]]";
}();

BENCHMARK_CAPTURE(read, argument_128KiB, argument)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(read, parentheses_64MiB, parentheses)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(read, minus_signs_64MiB, minusSigns)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
