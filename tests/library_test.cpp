// The library as its callers see it: only the public header, linked as solve::solve.

#include <solve/solve.hpp>

#include <gtest/gtest.h>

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

}  // namespace
