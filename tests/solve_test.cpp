// Runs the built `solve` as a child process and checks its standard output, standard error
// and exit status byte for byte.

#include <fcntl.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "tests/program_run.hpp"

namespace {

using program::addressSanitizer;
using program::Outcome;
using program::Output;
using program::run;

// A statically linked program loads no preloaded library.
constexpr bool preloading = !SOLVE_IS_STATIC;

const std::string wrongCount =
    "solve: user error (Pattern match failure in do expression at Morvelt:70:4-8)\n";
const std::string noParse = "solve: Prelude.read: no parse\n";
// The message ends in a newline of its own and the report adds another, hence two at the end.
const std::string exhausted =
    "solve: Morvelt:58:30-60: Irrefutable pattern failed for pattern "
    "(Data.Maybe.Just (t, steps), q)\n\n";
const std::string noSolution =
    "solve: no solution: the goal board cannot be reached from this board\n";

struct Case {
    const char* what;
    std::vector<std::string> arguments;
    std::string out;
    std::string err;
    int status;
};

TEST(SolveTest, AnswersAndFailuresByteForByte) {
    // A valid board followed by the 128 bytes from 0x80 to 0xFF. One of them, 0xA0, is accepted as
    // white space around a board, as a case below shows, so the expected parse failure comes from
    // the others.
    const std::string highBytes = [] {
        std::string text = "[[Loch]]";
        for (int c = 0x80; c <= 0xFF; ++c) {
            text += static_cast<char>(c);
        }
        return text;
    }();
    // Anything but exactly one argument gives the same report, whatever the arguments contain. The
    // board split by the shell is what an unquoted board becomes when it is cut at its spaces: the
    // text is all there, but in several arguments. The byte 0xA0 alone counts as white space,
    // while its UTF-8 form 0xC2 0xA0 is refused because of the first byte.
    const Case cases[] = {
        {"no argument", {}, "", wrongCount, 1},
        {"two arguments", {"[[I", "1]]"}, "", wrongCount, 1},
        {"a board split by the shell",
         {"[[I", "1,I", "2,I", "3],[I", "4,I", "5,I", "6],[I", "7,Loch,I", "8]]"},
         "",
         wrongCount,
         1},
        {"two boards", {"[[Loch]]", "[[Loch]]", "[[Loch]]"}, "", wrongCount, 1},
        {"an empty argument", {""}, "", noParse, 1},
        {"not a board", {"[[I 1,I 2,I 3],[I 4,I 5,I 6],[I 7,Loch,I 8]"}, "", noParse, 1},
        {"the goal", {"[[I 1,I 2,I 3],[I 4,I 5,I 6],[I 7,I 8,Loch]]"}, "[]\n", "", 0},
        {"one move", {"[[I 1,I 2,I 3],[I 4,I 5,I 6],[I 7,Loch,I 8]]"}, "[R]\n", "", 0},
        {"two moves", {"[[I 1,I 2,I 3],[I 4,I 5,I 6],[Loch,I 7,I 8]]"}, "[R,R]\n", "", 0},
        {"down and right", {"[[I 1,I 2,I 3],[I 4,Loch,I 6],[I 7,I 5,I 8]]"}, "[D,R]\n", "", 0},
        {"four moves", {"[[I 1,I 2,I 3],[I 4,I 8,I 5],[I 7,I 6,Loch]]"}, "[L,U,R,D]\n", "", 0},
        {"decorated notation",
         {"\t( [[I 1,I 2,I 3],[I 4,I 5,I 6],[I 7,I 0x8,Loch]] )\n"},
         "[]\n",
         "",
         0},
        {"31 moves",
         {"[[I 8,I 6,I 7],[I 2,I 5,I 4],[I 3,Loch,I 1]]"},
         "[L,U,R,U,R,D,L,D,R,U,L,L,U,R,R,D,L,D,L,U,U,R,D,D,L,U,U,R,D,R,D]\n",
         "",
         0},
        {"unsolvable", {"[[I 1,I 2,I 3],[I 4,I 5,I 6],[I 8,I 7,Loch]]"}, "", noSolution, 1},
        {"no hole", {"[[I 1,I 2,I 3],[I 4,I 5,I 6],[I 7,I 8,I 9]]"}, "", noSolution, 1},
        {"exhausted queue", {"[[Loch,I 1,I 2],[I 3,I 4,I 5],[I 6,I 7,Loch]]"}, "", exhausted, 1},
        {"no-break space as white space", {"\xA0[[Loch]]\xA0"}, "", noSolution, 1},
        {"a UTF-8 no-break space", {"[[Loch,\xC2\xA0Loch]]"}, "", noParse, 1},
        {"bytes 0x80 to 0xFF", {highBytes}, "", noParse, 1},
    };
    for (const Case& c : cases) {
        const Outcome result = run("solve", c.arguments);
        EXPECT_EQ(result.out, c.out) << c.what;
        EXPECT_EQ(result.err, c.err) << c.what;
        EXPECT_EQ(result.status, c.status) << c.what;
    }
}

TEST(SolveTest, TheProgramNameIsThePathAfterItsLastSlash) {
    const std::string board = "[[Loch,I 1,I 2],[I 3,I 4,I 5],[I 6,I 7,Loch]]";
    // The first 7 characters are the name `solve`, the colon and the space; each case puts the
    // name it expects in their place.
    const std::string text = exhausted.substr(7);
    const std::string countText = wrongCount.substr(7);
    struct Named {
        // No value runs the program with an empty argument vector, without even a name in it.
        std::optional<std::string> name;
        std::vector<std::string> arguments;
        std::string err;
    };
    // What follows the last slash is the name: `./bin/other` gives `other`, while `bin/` gives
    // nothing, so its report begins with the colon.
    const Named cases[] = {
        {"/usr/local/bin/solve", {board}, "solve: " + text},
        {"./bin/other", {board}, "other: " + text},
        {"bin/", {board}, ": " + text},
        {"", {}, ": " + countText},
        // Without any first element the program has no name and no argument.
        {std::nullopt, {}, ": " + countText},
    };
    for (const Named& c : cases) {
        const Outcome result = run(c.name, c.arguments);
        EXPECT_EQ(result.err, c.err) << c.name.value_or("no first element");
        EXPECT_EQ(result.out, "") << c.name.value_or("no first element");
        EXPECT_EQ(result.status, 1) << c.name.value_or("no first element");
    }
}

// The text comes from strerror, as the wording for an error number belongs to the C library.
std::string writeError(int error) {
    return "solve: write error: " + std::string(std::strerror(error)) + "\n";
}

const std::string oneMove = "[[I 1,I 2,I 3],[I 4,I 5,I 6],[I 7,Loch,I 8]]";
// Its result line is 64 bytes, far more than fit under the file size limit.
const std::string thirtyOneMoves = "[[I 8,I 6,I 7],[I 2,I 5,I 4],[I 3,Loch,I 1]]";

struct Unwritable {
    const char* what;
    Output output;
    std::string argument;
    std::string err;
};

TEST(SolveTest, AResultLineThatCannotBeWrittenIsAFailure) {
    // The error number tells the first three cases apart: no space left, a descriptor that is not
    // open, a file over its limit. The two cases with the argument [[ never get as far as a result
    // line, so they report a parse failure on standard error alone.
    const Unwritable cases[] = {
        {"a full disk", Output::Full, oneMove, writeError(ENOSPC)},
        {"standard output closed", Output::Closed, oneMove, writeError(EBADF)},
        // The first write puts 10 bytes in the file; the one that would write the rest fails.
        {"a file size limit", Output::LimitedFile, thirtyOneMoves, writeError(EFBIG)},
        // A failure report does not depend on standard output.
        {"a failure with a full disk", Output::Full, "[[", noParse},
        {"a failure with standard output closed", Output::Closed, "[[", noParse},
    };
    for (const Unwritable& c : cases) {
        const Outcome result = run("solve", {c.argument}, c.output);
        EXPECT_EQ(result.err, c.err) << c.what;
        EXPECT_EQ(result.status, 1) << c.what;
        // Only here does part of the line arrive, its first 10 bytes. Seeing EFBIG and status 1
        // also means that SIGXFSZ, which the system raises at such a limit and which ends a
        // process by default, did not end this one.
        if (c.output == Output::LimitedFile) {
            EXPECT_EQ(result.out, "[L,U,R,U,R") << c.what;
        }
    }
}

TEST(SolveTest, AFailingCloseOfStandardOutputIsAFailure) {
    if (!preloading) {
        GTEST_SKIP() << "the program is linked statically and cannot preload a library";
    }
    // The line went out, but closing standard output says it may not have arrived.
    const Outcome result = run("solve", {oneMove}, Output::Pipe, CLOSE_FAILS_LIBRARY);
    // The whole line is there, so standard output alone looks like a success; the report and the
    // status carry the failure.
    EXPECT_EQ(result.out, "[R]\n");
    EXPECT_EQ(result.err, writeError(EIO));
    EXPECT_EQ(result.status, 1);
}

TEST(SolveTest, ABrokenPipeEndsTheRunBySigpipeWithoutAReport) {
    const Outcome result = run("solve", {oneMove}, Output::BrokenPipe);
    EXPECT_EQ(result.err, "");
    // Writing to a pipe that nobody reads raises SIGPIPE, which by default ends the process inside
    // the write, so no error comes back that could be reported. A run ended by a signal has no
    // exit status, which shows as -1.
    EXPECT_EQ(result.signal, SIGPIPE);
    EXPECT_EQ(result.status, -1);
}

TEST(SolveTest, AnInterruptEndsTheRunBySigintWithoutAnyOutput) {
    if (!preloading) {
        GTEST_SKIP() << "the program is linked statically and cannot preload a library";
    }
    // The interrupt arrives just before the program's one write, to standard output after a
    // search or to standard error after a failure.
    const std::string arguments[] = {
        oneMove,
        "[[Loch,I 1,I 2],[I 3,I 4,I 5],[I 6,I 7,Loch]]",
        "[[",
    };
    // One argument for each way to end: a path found, a search that runs out, and text that is not
    // a board. The interrupt must leave both streams empty in all three.
    for (const std::string& argument : arguments) {
        const Outcome result = run("solve", {argument}, Output::Pipe, INTERRUPT_AT_OUTPUT_LIBRARY);
        EXPECT_EQ(result.out, "") << argument;
        EXPECT_EQ(result.err, "") << argument;
        EXPECT_EQ(result.signal, SIGINT) << argument;
        EXPECT_EQ(result.status, -1) << argument;
    }
}

TEST(SolveTest, AFailedAllocationIsReportedAsOutOfMemory) {
    if (!preloading) {
        GTEST_SKIP() << "the program is linked statically and cannot preload a library";
    }
    if (addressSanitizer) {
        GTEST_SKIP() << "AddressSanitizer's own operator new comes before a preloaded one";
    }
    // Boards answered by each way, padded with empty rows so that reading them and answering
    // them make allocations that the preloaded library counts: the table walk, and the search
    // over compact boards, once finite and once infinite.
    std::string padding;
    for (int i = 0; i < 100; ++i) {
        padding += ",[]";
    }
    const std::string boards[] = {
        "[[I 1,I 2,I 3],[I 4,I 5,I 6],[I 7,Loch,I 8]" + padding + "]",
        "[[Loch,I 1,I 2],[I 3,Loch,Loch],[I 4,I 5,Loch]" + padding + "]",
        "[[Loch,Loch,I 1],[I 2,I 3,I 4],[I 5,I 6,I 7]" + padding + "]",
    };
    for (const std::string& board : boards) {
        // The answer without a preloaded library is the measure for the runs below. It may itself
        // be a reported failure with status 1, but not a run ended by a signal.
        const Outcome answer = run("solve", {board});
        ASSERT_TRUE(answer.signal == 0 && answer.status >= 0) << board;
        // Every allocation in turn fails, until the run needs fewer than that.
        int failed = 0;
        for (int allocation = 0;; ++allocation) {
            // Ends the test should no run ever match the plain answer.
            ASSERT_LT(allocation, 10000) << board;
            ::setenv("SOLVE_TEST_FAILING_ALLOCATION", std::to_string(allocation).c_str(), 1);
            const Outcome result = run("solve", {board}, Output::Pipe, ALLOCATIONS_FAIL_LIBRARY);
            ::unsetenv("SOLVE_TEST_FAILING_ALLOCATION");
            // The same output, report and status as the plain run mean that no counted allocation
            // had the failing number. If a run makes 5 of them, numbers 0 to 4 fail in turn and
            // number 5 leaves the run alone.
            if (result.out == answer.out && result.err == answer.err &&
                result.status == answer.status) {
                break;
            }
            ++failed;
            EXPECT_EQ(result.out, "") << board << " allocation " << allocation;
            EXPECT_EQ(result.err, "solve: out of memory\n")
                << board << " allocation " << allocation;
            EXPECT_EQ(result.status, 1) << board << " allocation " << allocation;
        }
        // If the library took no effect, the first run would match at once and `failed` would stay
        // 0; the minimum of 3 keeps that from passing.
        EXPECT_GE(failed, 3) << board;
    }
}

}  // namespace
