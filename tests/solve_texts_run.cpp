// A program for the library's tests: answers its arguments, board texts, with
// solve::solveTexts on as many threads as the environment's SOLVE_TEST_THREADS asks (0 when
// it is unset), and prints the answer line or the failure's text of each, in order. The
// tests run it where threads cannot start, which a process of its own confines.

#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include <solve/solve.hpp>

int main(int argc, char** argv) {
    const std::vector<std::string_view> texts(argv + 1, argv + argc);
    const char* threads = std::getenv("SOLVE_TEST_THREADS");
    const solve::Result<std::vector<solve::Result<solve::Path>>> outcomes = solve::solveTexts(
        texts, threads == nullptr ? 0U : static_cast<unsigned>(std::atoi(threads)));
    if (!outcomes) {
        std::printf("solveTexts: %s\n", std::string(solve::failureText(outcomes.error())).c_str());
        return 1;
    }
    std::string out;
    for (const solve::Result<solve::Path>& outcome : outcomes.value()) {
        if (outcome) {
            out += solve::pathLine(outcome.value()).value();
        } else {
            out += "error: " + std::string(solve::failureText(outcome.error())) + "\n";
        }
    }
    std::fputs(out.c_str(), stdout);
    return 0;
}
