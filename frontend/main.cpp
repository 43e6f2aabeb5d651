// The entry of `solve`: reads the board given as the one argument, searches the shortest
// sequence of hole moves to the goal and prints it as one line. Every failure is reported
// here, and only here, as one line on standard error with exit status 1. The answer comes
// from the library's public calls alone.

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>
#include <string_view>

#include <solve/solve.hpp>

#include "frontend/command_line.hpp"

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
        return report(program, frontend::wrongArgumentCountText);
    }
    const solve::Result<solve::Path> answer = solve::solveText(argv[1]);
    if (!answer) {
        return report(program, solve::failureText(answer.failure()));
    }
    const solve::Result<std::string> line = solve::pathLine(answer.value());
    if (!line) {
        return report(program, solve::failureText(line.failure()));
    }
    // A result line that cannot be written in full is a failure, not a success.
    if (!frontend::writeAll(STDOUT_FILENO, line.value()) || ::close(STDOUT_FILENO) != 0) {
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
        return report(program, solve::failureText(solve::Failure::OutOfMemory));
    }
}
