// The library as its callers see it, only the public header linked as solve::solve, against
// the program beside it: the answers and texts are what `solve` prints, the notation reads back,
// the boards along an answer and their bound, and each failure's exact text.

#include <solve/solve.hpp>

#include <gtest/gtest.h>

#include <cstddef>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "tests/board_texts.hpp"
#include "tests/program_run.hpp"

namespace {

using board_texts::boardTexts;
using solve::Direction;
using solve::Failure;
using solve::I;
using solve::Loch;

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

}  // namespace
