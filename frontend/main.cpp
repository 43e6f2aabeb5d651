// The entry of `solve`: reads the board given as the one argument, searches the shortest
// sequence of hole moves to the goal and prints it as one line. Every failure is reported
// here, and only here, as one line on standard error with exit status 1.

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "frontend/board_reader.hpp"
#include "frontend/result_output.hpp"
#include "solver/fold_solution.hpp"

namespace {

// Writes all of the text to a file descriptor; false with errno set when that fails.
bool writeAll(int fd, std::string_view text) {
    while (!text.empty()) {
        const ssize_t written = ::write(fd, text.data(), text.size());
        if (written < 0) {
            if (errno == EINTR) {
                continue;
            }
            return false;
        }
        text.remove_prefix(static_cast<std::size_t>(written));
    }
    return true;
}

int report(std::string_view program, std::string_view text) {
    // Standard output holds nothing at this point; flushing it is a formality whose
    // failure does not matter.
    std::fflush(stdout);
    writeAll(STDERR_FILENO, frontend::failureLine(program, text));
    return EXIT_FAILURE;
}

int run(std::string_view program, int argc, char** argv) {
    if (argc != 2) {
        return report(program, frontend::wrongArgumentCountText);
    }
    std::optional<puzzle::Board> board = frontend::readBoard(argv[1]);
    if (!board) {
        return report(program, frontend::unreadableBoardText);
    }
    // The queue holds the root of the board's game tree, unfoldSpiel's node, with no steps.
    const solver::SearchOutcome outcome =
        solver::foldSolution(solver::initialQueue(std::move(*board)));
    if (const auto* failure = std::get_if<solver::SearchFailure>(&outcome)) {
        return report(program, solver::failureText(*failure));
    }
    const std::string line = frontend::resultLine(std::get<solver::MovePath>(outcome));
    // A result line that cannot be written in full is a failure, not a success.
    if (!writeAll(STDOUT_FILENO, line) || ::close(STDOUT_FILENO) != 0) {
        const std::string reason = std::strerror(errno);
        return report(program, "write error: " + reason);
    }
    return EXIT_SUCCESS;
}

}  // namespace

int main(int argc, char** argv) {
    const std::string_view program = frontend::programName(argc > 0 ? argv[0] : nullptr);
    try {
        return run(program, argc, argv);
    } catch (const std::bad_alloc&) {
        return report(program, solver::failureText(solver::SearchFailure::OutOfMemory));
    }
}
