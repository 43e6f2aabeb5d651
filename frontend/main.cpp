// The entry of `solve`: reads the board given as the one argument, searches the shortest
// sequence of hole moves to the goal and prints it as one line. Every failure is reported
// here, and only here, as one line on standard error with exit status 1.
//
// The run is the program's definition step by step: `readBoard` on the argument,
// `unfoldSpiel` on the board, `foldSolution` on the queue of that root alone, then the result
// line.

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>

#include "frontend/board_reader.hpp"
#include "frontend/command_line.hpp"
#include "frontend/failure_table.hpp"
#include "frontend/failure_texts.hpp"
#include "frontend/result_output.hpp"
#include "solver/definition/game_tree.hpp"
#include "solver/definition/search_queue.hpp"
#include "solver/fold_solution.hpp"

namespace {

int report(std::string_view program, std::string_view text) {
    // Standard output holds nothing at this point; flushing it is a formality whose
    // failure does not matter.
    std::fflush(stdout);
    frontend::writeAll(STDERR_FILENO, frontend::failureLine(program, text));
    return EXIT_FAILURE;
}

int run(std::string_view program, int argc, char** argv) {
    if (argc != 2) {
        return report(program, texts::wrongArgumentCount);
    }
    std::optional<puzzle::ReadBoard> board = frontend::readBoard(argv[1]);
    if (!board) {
        return report(program, frontend::failureText(solve::Failure::UnreadableBoard));
    }
    const solver::SearchOutcome outcome =
        solver::foldSolution(solver::initialQueue(solver::unfoldSpiel(std::move(*board))));
    if (const auto* failure = std::get_if<solver::SearchFailure>(&outcome)) {
        return report(program, frontend::failureText(frontend::publicOf(*failure)));
    }
    const std::string line = frontend::pathLine(std::get<solver::MovePath>(outcome));
    // A result line that cannot be written in full is a failure, not a success.
    if (!frontend::writeAll(STDOUT_FILENO, line) || ::close(STDOUT_FILENO) != 0) {
        const std::string reason = std::strerror(errno);
        return report(program, std::string(texts::writeError) + reason);
    }
    return EXIT_SUCCESS;
}

}  // namespace

int main(int argc, char** argv) {
    const std::string_view program = frontend::programName(argc > 0 ? argv[0] : nullptr);
    try {
        return run(program, argc, argv);
    } catch (const std::bad_alloc&) {
        return report(program, frontend::failureText(solve::Failure::OutOfMemory));
    }
}
