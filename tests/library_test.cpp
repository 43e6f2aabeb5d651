// The library as its callers see it: only the public header, linked as solve::solve.

#include <sched.h>
#include <stdlib.h>

#include <solve/solve.hpp>

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "tests/program_run.hpp"

namespace {

using solve::Direction;
using solve::Failure;
using solve::I;
using solve::Loch;

// Boards of every outcome, each given as `solve` takes it.
const std::vector<std::string> boardTexts{
    "[[I 1,I 2,I 3],[I 4,I 5,I 6],[I 7,I 8,Loch]]",
    "[[I 1,I 2,I 3],[I 4,I 5,I 6],[I 7,Loch,I 8]]",
    "[[I 8,I 6,I 7],[I 2,I 5,I 4],[I 3,Loch,I 1]]",
    "[[I 6,I 4,I 7],[I 8,I 5,Loch],[I 3,I 2,I 1]]",
    "[[I 1,I 2,I 3],[I 8,I 7,I 5],[Loch,I 4,I 6]]",
    "[[],[I 1,I 2,I 3],[I 4,I 5,I 6],[I 7,I 8,Loch]]",
    "[[I 1,I 2,I 3],[I 4,I 5,I 6],[I 8,I 7,Loch]]",
    "[[I 1,I 2,I 3],[I 4,I 5,I 6],[I 7,I 8,I 0]]",
    "[[Loch,I 1,I 2],[I 3,I 4,I 5],[I 6,I 7,Loch]]",
    "[[I 1,Loch,Loch],[I 2,I 3,I 4],[I 5,I 6,Loch]]",
    "[[I 1,I 2],[I 3,Loch]]",
    "[]",
    " ( [ [ I 0x1 , I 2,I 3],[I 4,I 5,I 6],[I 7,I 010,Loch]]) ",
    "",
    "--help",
    "[[I 1,I 2,I 3]] x",
};

// What `solve` prints for an outcome: the line on standard output, or the failure line.
std::string printed(const solve::Result<solve::Path>& answer) {
    if (!answer) {
        return "solve: " + std::string(solve::failureText(answer.error())) + "\n";
    }
    const solve::Result<std::string> line = solve::pathLine(answer.value());
    EXPECT_TRUE(line.has_value());
    return line.has_value() ? line.value() : "";
}

TEST(LibraryTest, AnswersAndTextsAreWhatTheProgramPrints) {
    for (const std::string& text : boardTexts) {
        SCOPED_TRACE(text);
        const program::Outcome run = program::run("solve", {text});
        EXPECT_EQ(printed(solve::solveText(text)), run.out + run.err);
        // Reading the board and answering it gives the same as answering its text.
        const solve::Result<solve::Board> board = solve::readBoard(text);
        if (board) {
            EXPECT_EQ(solve::solveBoard(board.value()), solve::solveText(text));
        } else {
            EXPECT_EQ(board.error(), Failure::UnreadableBoard);
            EXPECT_EQ(solve::solveText(text).error(), Failure::UnreadableBoard);
        }
    }
}

TEST(LibraryTest, ReadsWhateverBytesTheTextHolds) {
    using namespace std::string_view_literals;
    // A NUL byte is no white space; the byte 0xA0 is, as in the program's argument.
    EXPECT_EQ(solve::readBoard("[[I 1]]\0"sv).error(), Failure::UnreadableBoard);
    EXPECT_EQ(solve::readBoard("\xA0[[I 1]]\xA0"sv).value(), solve::Board{{I(1)}});
    EXPECT_EQ(solve::readBoard("[[I 4294967295,Loch]]").value(), (solve::Board{{I(-1), Loch}}));
}

TEST(LibraryTest, TheNotationReadsBackAsTheSameBoard) {
    const solve::Board board{{I(1), Loch, I(-7)}, {}, {I(2147483647), I(-2147483647 - 1)}};
    const solve::Result<std::string> text = solve::boardText(board);
    ASSERT_TRUE(text.has_value());
    EXPECT_EQ(text.value(), "[[I 1,Loch,I -7],[],[I 2147483647,I -2147483648]]");
    EXPECT_EQ(solve::readBoard(text.value()).value(), board);
    EXPECT_EQ(solve::boardText(solve::goalBoard().value()).value(),
              "[[I 1,I 2,I 3],[I 4,I 5,I 6],[I 7,I 8,Loch]]");
}

TEST(LibraryTest, TheBoardsAlongAnAnswerEndAtTheGoal) {
    const solve::Board start =
        solve::readBoard("[[I 8,I 6,I 7],[I 2,I 5,I 4],[I 3,Loch,I 1]]").value();
    const solve::Path path = solve::solveBoard(start).value();
    ASSERT_EQ(path.size(), 31U);
    const solve::Result<std::vector<solve::Board>> boards = solve::boardsAlong(start, path);
    ASSERT_TRUE(boards.has_value());
    ASSERT_EQ(boards.value().size(), path.size());
    EXPECT_EQ(boards.value().back(), solve::goalBoard().value());
    // Each board is answered by the rest of the path.
    for (std::size_t i = 0; i < path.size(); ++i) {
        const solve::Path rest(path.begin() + static_cast<std::ptrdiff_t>(i) + 1, path.end());
        EXPECT_EQ(solve::solveBoard(boards.value()[i]).value(), rest) << i;
    }
    // The hole in the bottom row cannot move down.
    EXPECT_EQ(solve::boardsAlong(start, {Direction::L, Direction::D}).error(),
              Failure::RefusedMove);
    EXPECT_EQ(solve::boardsAlong(start, {}).value(), std::vector<solve::Board>{});
}

TEST(LibraryTest, DirectionsAndVersionHaveTheirTexts) {
    EXPECT_EQ(solve::directionName(Direction::L), "L");
    EXPECT_EQ(solve::directionName(Direction::U), "U");
    EXPECT_EQ(solve::pathLine({Direction::L, Direction::U, Direction::R, Direction::D}).value(),
              "[L,U,R,D]\n");
    EXPECT_EQ(solve::version(), SOLVE_EXPECTED_VERSION);
}

// Many threads answer the same table at once and each gets every answer the table has when
// it is answered alone. ThreadSanitizer's preset runs this too.
TEST(LibraryTest, CallsFromManyThreadsAtOnceGiveTheSameAnswers) {
    std::vector<solve::Result<solve::Path>> alone;
    for (const std::string& text : boardTexts) {
        alone.push_back(solve::solveText(text));
    }
    constexpr unsigned threads = 8;
    std::vector<std::vector<solve::Result<solve::Path>>> answers(threads);
    std::vector<std::thread> workers;
    for (unsigned t = 0; t < threads; ++t) {
        workers.emplace_back([&, t] {
            for (int round = 0; round < 20; ++round) {
                for (std::size_t i = 0; i < boardTexts.size(); ++i) {
                    // Start each thread at a different board, so that different calls overlap.
                    const std::string& text = boardTexts[(i + t) % boardTexts.size()];
                    const solve::Result<solve::Board> board = solve::readBoard(text);
                    answers[t].push_back(board ? solve::solveBoard(board.value())
                                               : solve::solveText(text));
                }
            }
        });
    }
    for (std::thread& worker : workers) {
        worker.join();
    }
    for (unsigned t = 0; t < threads; ++t) {
        ASSERT_EQ(answers[t].size(), 20 * boardTexts.size());
        for (std::size_t k = 0; k < answers[t].size(); ++k) {
            EXPECT_EQ(answers[t][k], alone[(k % boardTexts.size() + t) % boardTexts.size()]);
        }
    }
}

// Each failure's text, byte for byte: callers match them, so none may change.
TEST(LibraryTest, EachFailureHasItsExactText) {
    const std::vector<std::pair<Failure, std::string_view>> texts{
        {Failure::UnreadableBoard, "Prelude.read: no parse"},
        {Failure::QueueExhausted,
         "Morvelt:58:30-60: Irrefutable pattern failed for pattern (Data.Maybe.Just (t, steps), "
         "q)\n"},
        {Failure::NoSolution, "no solution: the goal board cannot be reached from this board"},
        {Failure::OutOfMemory, "out of memory"},
        {Failure::RefusedMove, "refused move: the board does not admit a move of the path"},
        {Failure::NoSuchDistance, "no such distance: no board is that many moves from the goal"},
    };
    for (const auto& [failure, text] : texts) {
        EXPECT_EQ(solve::failureText(failure), text) << static_cast<int>(failure);
    }
}

// Three rows of `length` tiles each, the hole first in the first row. No row holds exactly
// three tiles, so no row shifts and no move is refused.
solve::Board longRows(std::size_t length) {
    solve::Board board(3, solve::Row(length, I(7)));
    board[0][0] = Loch;
    return board;
}

// The boards along a path are held to the search's bound of 1 GiB: a path whose boards would
// pass it is refused before they are made (10,000 boards of 300,000 tiles would want 24 GB),
// and one within it gives every board.
TEST(LibraryTest, TheBoardsAlongAPathAreBoundedAsTheSearchIs) {
    const solve::Board board = longRows(100'000);
    solve::Path path;
    for (int i = 0; i < 5'000; ++i) {
        path.push_back(Direction::L);
        path.push_back(Direction::R);
    }
    // 2.4 MB a board: 500 of them pass the bound. (Tried first, so that an unbounded call
    // holds 1.2 GB at most before the test stops.)
    const solve::Result<std::vector<solve::Board>> tooMany =
        solve::boardsAlong(board, solve::Path(path.begin(), path.begin() + 500));
    ASSERT_FALSE(tooMany.has_value());
    EXPECT_EQ(tooMany.error(), Failure::OutOfMemory);
    EXPECT_EQ(solve::boardsAlong(board, path).error(), Failure::OutOfMemory);
    path.resize(10);
    const solve::Result<std::vector<solve::Board>> boards = solve::boardsAlong(board, path);
    ASSERT_TRUE(boards.has_value());
    EXPECT_EQ(boards.value(), std::vector<solve::Board>(10, board));
}

// Texts enough for solveTexts to start many threads: 16 texts make one take.
std::vector<std::string> manyTexts() {
    std::vector<std::string> texts;
    for (int i = 0; i < 20; ++i) {
        texts.insert(texts.end(), boardTexts.begin(), boardTexts.end());
    }
    return texts;
}

// What solveTexts_run prints for the texts: each answer line or failure, as solveText gives it.
std::string expectedLines(const std::vector<std::string>& texts) {
    std::string lines;
    for (const std::string& text : texts) {
        const solve::Result<solve::Path> answer = solve::solveText(text);
        lines += answer ? solve::pathLine(answer.value()).value()
                        : "error: " + std::string(solve::failureText(answer.error())) + "\n";
    }
    return lines;
}

// solveTexts in a process of its own on `threads` threads (unset: 0), where the first
// `started` threads start and every later one fails to, and with the processors of `cpus`
// alone when it is given (as `taskset` would).
program::Outcome runSolveTexts(const std::vector<std::string>& texts,
                               const std::optional<unsigned>& threads, long started,
                               const std::optional<cpu_set_t>& cpus = std::nullopt) {
    if (threads) {
        ::setenv("SOLVE_TEST_THREADS", std::to_string(*threads).c_str(), 1);
    } else {
        ::unsetenv("SOLVE_TEST_THREADS");
    }
    ::setenv("SOLVE_TEST_THREADS_STARTED", std::to_string(started).c_str(), 1);
    ::setenv("SOLVE_TEST_THREADS_REPORT", "1", 1);
    // The program may be built with gcc's AddressSanitizer, whose runtime insists on being
    // loaded first; it works with a library that only stands in for pthread_create before it.
    const char* asanOptions = std::getenv("ASAN_OPTIONS");
    const std::string ownAsanOptions = asanOptions == nullptr ? "" : asanOptions;
    ::setenv("ASAN_OPTIONS", (ownAsanOptions + ":verify_asan_link_order=0").c_str(), 1);
    cpu_set_t own;
    EXPECT_EQ(::sched_getaffinity(0, sizeof own, &own), 0);
    if (cpus) {
        EXPECT_EQ(::sched_setaffinity(0, sizeof *cpus, &*cpus), 0);
    }
    program::Outcome outcome = program::run(program::Command{
        .path = SOLVE_TEXTS_RUN_PATH,
        .name = "solve_texts_run",
        .arguments = texts,
        .preload = THREADS_FAIL_LIBRARY,
    });
    EXPECT_EQ(::sched_setaffinity(0, sizeof own, &own), 0);
    ::unsetenv("SOLVE_TEST_THREADS");
    ::unsetenv("SOLVE_TEST_THREADS_STARTED");
    ::unsetenv("SOLVE_TEST_THREADS_REPORT");
    if (asanOptions == nullptr) {
        ::unsetenv("ASAN_OPTIONS");
    } else {
        ::setenv("ASAN_OPTIONS", ownAsanOptions.c_str(), 1);
    }
    return outcome;
}

// Threads that cannot start do not end the process: the threads that did start and the
// calling thread answer every text, in its place.
TEST(LibraryThreadsTest, SolveTextsAnswersEveryTextWhenThreadsCannotStart) {
    const std::vector<std::string> texts = manyTexts();
    const std::string expected = expectedLines(texts);
    for (const long started : {0L, 1L, 3L, 1000L}) {
        const program::Outcome outcome = runSolveTexts(texts, 8, started);
        EXPECT_EQ(outcome.signal, 0) << started;
        EXPECT_EQ(outcome.status, 0) << started;
        EXPECT_EQ(outcome.out, expected) << started;
        // It tried to start the seven threads beside its own, until one failed.
        EXPECT_EQ(outcome.err, "threads asked: " + std::to_string(std::min(7L, started + 1)) + "\n")
            << started;
    }
}

// solveTexts(texts, 0) starts one thread for each processor the process may run on (its
// affinity mask, which taskset sets), the calling thread among them, not one for each
// processor online.
TEST(LibraryThreadsTest, NoNumberOfThreadsMeansOnePerProcessorTheProcessMayRunOn) {
    cpu_set_t own;
    ASSERT_EQ(::sched_getaffinity(0, sizeof own, &own), 0);
    // Two of the processors the tests run on, or one where there are no more.
    cpu_set_t cpus;
    CPU_ZERO(&cpus);
    for (int cpu = 0; cpu < CPU_SETSIZE && CPU_COUNT(&cpus) < 2; ++cpu) {
        if (CPU_ISSET(cpu, &own)) {
            CPU_SET(cpu, &cpus);
        }
    }
    const int allowed = CPU_COUNT(&cpus);
    if (std::thread::hardware_concurrency() <= static_cast<unsigned>(allowed)) {
        GTEST_SKIP() << "the machine has no processor beyond the two the test keeps";
    }
    const std::vector<std::string> texts = manyTexts();
    const program::Outcome outcome = runSolveTexts(texts, std::nullopt, 1000, cpus);
    EXPECT_EQ(outcome.status, 0);
    EXPECT_EQ(outcome.out, expectedLines(texts));
    EXPECT_EQ(outcome.err, "threads asked: " + std::to_string(allowed - 1) + "\n");
}

}  // namespace
