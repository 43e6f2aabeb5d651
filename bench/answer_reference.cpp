// The reference of bench/batch_bench.sh: answers the records of a file of three rows of three,
// one per line, by the stored line of each (bench/stored_answers.hpp), and writes the lines to
// standard output as solve-batch -j 1 does. On standard error: the records, the seconds spent
// answering them (the lines made before the clock starts) and the rate.
//
// Usage: answer_reference FILE

#include <chrono>
#include <cstdio>
#include <fstream>
#include <string>
#include <string_view>

#include "bench/stored_answers.hpp"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fputs("usage: answer_reference FILE\n", stderr);
        return 2;
    }
    std::ifstream file(argv[1], std::ios::binary | std::ios::ate);
    std::string input(file ? static_cast<std::size_t>(file.tellg()) : 0, '\0');
    file.seekg(0);
    if (!file || !file.read(input.data(), static_cast<std::streamsize>(input.size()))) {
        std::perror(argv[1]);
        return 1;
    }
    const std::optional<bench::StoredAnswers> stored = bench::StoredAnswers::make();
    if (!stored) {
        std::fputs("answer_reference: out of memory\n", stderr);
        return 1;
    }
    std::string out;
    out.reserve(input.size() * 2);
    const auto start = std::chrono::steady_clock::now();
    std::size_t records = 0;
    for (std::size_t from = 0; from < input.size();) {
        std::size_t end = input.find('\n', from);
        if (end == std::string::npos) {
            end = input.size();
        }
        if (!stored->append(out, std::string_view(input).substr(from, end - from))) {
            std::fprintf(stderr, "answer_reference: record %zu is no plain board\n", records + 1);
            return 1;
        }
        ++records;
        from = end + 1;
    }
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    if (std::fwrite(out.data(), 1, out.size(), stdout) != out.size() || std::fflush(stdout) != 0) {
        std::perror("answer_reference");
        return 1;
    }
    std::fprintf(stderr, "%zu records in %.6f s: %.0f records/s\n", records, seconds,
                 static_cast<double>(records) / seconds);
    return 0;
}
