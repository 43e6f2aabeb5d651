// Times the library's answer for the boards 31 moves from the goal, the longest answers:
// prints the median time of one answer in nanoseconds over many rounds. Built natively and
// to WebAssembly from this one source, so the two figures measure the same calls.
//
// Usage: answer_bench [ROUNDS]

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string_view>
#include <vector>

#include <solve/solve.hpp>

namespace {

constexpr std::array<std::string_view, 2> farthestBoards{
    "[[I 8,I 6,I 7],[I 2,I 5,I 4],[I 3,Loch,I 1]]",
    "[[I 6,I 4,I 7],[I 8,I 5,Loch],[I 3,I 2,I 1]]",
};
constexpr int answersPerRound = 2000;

}  // namespace

int main(int argc, char** argv) {
    const int rounds = argc > 1 ? std::atoi(argv[1]) : 51;
    if (rounds < 1) {
        std::fputs("usage: answer_bench [ROUNDS]\n", stderr);
        return 2;
    }
    std::vector<double> nanoseconds;
    std::size_t moves = 0;
    for (int round = 0; round < rounds; ++round) {
        const auto start = std::chrono::steady_clock::now();
        for (int i = 0; i < answersPerRound; ++i) {
            const solve::Result<solve::Path> answer =
                solve::solveText(farthestBoards[static_cast<std::size_t>(i) % 2]);
            moves += answer ? answer.value().size() : 0;
        }
        const std::chrono::duration<double, std::nano> elapsed =
            std::chrono::steady_clock::now() - start;
        nanoseconds.push_back(elapsed.count() / answersPerRound);
    }
    // Every answer has 31 moves; the sum keeps the calls from being optimised away.
    if (moves != 31U * answersPerRound * static_cast<std::size_t>(rounds)) {
        std::fputs("answer_bench: an answer is not 31 moves long\n", stderr);
        return 1;
    }
    std::nth_element(nanoseconds.begin(), nanoseconds.begin() + rounds / 2, nanoseconds.end());
    std::printf("%.0f\n", nanoseconds[static_cast<std::size_t>(rounds / 2)]);
    return 0;
}
