#include "solver/compact_board.hpp"

#include <gtest/gtest.h>

#include <climits>
#include <optional>

#include "puzzle/moves.hpp"
#include "tests/oracles.hpp"
#include "tests/support.hpp"
#include "tests/support/frame_inspection.hpp"

namespace solver::compact {
namespace {

using puzzle::Board;
using puzzle::I;
using puzzle::Loch;

Board withoutEmptyRows(Board board) {
    std::erase_if(board, [](const puzzle::Row& row) { return row.empty(); });
    return board;
}

// From the root, a random walk over the moves that succeed. At every board, each move on
// the frame must give the board move's result, and boards met must be equal in the frame
// exactly when they are equal: the frame holds every cell that a move can change.
void expectWalkAsTheBoardMoves(const Board& root, BoardMaker& maker, int steps) {
    const puzzle::FlatBoard flatRoot = puzzle::flatOf(root);
    const auto [frame, rootBoard] = frameOf(flatRoot);
    const Board start = withoutEmptyRows(root);
    ASSERT_EQ(wholeBoard(frame, flatRoot, rootBoard.view()), start) << puzzle::boardString(root);
    std::vector<LiveBoard> met{rootBoard};
    std::vector<Board> wholes{start};
    LiveBoard moved;
    for (int step = 0; step < steps; ++step) {
        std::vector<LiveBoard> next;
        for (const puzzle::Direction direction : puzzle::moveOrder) {
            const std::optional<puzzle::MoveResult> expected =
                puzzle::moveOf(direction)(wholes.back());
            const bool succeeded = frame.move(met.back().view(), direction, moved);
            const std::string context = std::string(puzzle::directionName(direction)) + " " +
                                        puzzle::boardString(wholes.back()) + " from " +
                                        puzzle::boardString(root);
            ASSERT_EQ(succeeded, expected.has_value()) << context;
            if (succeeded) {
                ASSERT_EQ(wholeBoard(frame, flatRoot, moved.view()), expected->board) << context;
                next.push_back(moved);
            }
        }
        if (next.empty()) {
            break;
        }
        met.push_back(next[static_cast<std::size_t>(maker.below(static_cast<int>(next.size())))]);
        wholes.push_back(wholeBoard(frame, flatRoot, met.back().view()));
    }
    for (std::size_t a = 0; a < met.size(); ++a) {
        for (std::size_t b = 0; b < met.size(); ++b) {
            ASSERT_EQ(met[a].view() == met[b].view(), wholes[a] == wholes[b])
                << puzzle::boardString(wholes[a]) << " and " << puzzle::boardString(wholes[b]);
        }
    }
}

TEST(CompactBoardTest, MovesMatchTheBoardMovesOnEveryShape) {
    BoardMaker maker(31);
    for (int i = 0; i < 6000; ++i) {
        expectWalkAsTheBoardMoves(
            maker.fill(maker.shape(6, 6), maker.below(101), 1 + maker.below(9), -1), maker, 8);
    }
    for (int i = 0; i < 1000; ++i) {
        expectWalkAsTheBoardMoves(maker.fill({3, 3, 3}, maker.below(101), 9), maker, 12);
        // Rows of one tile and an empty row among rows of any length.
        std::vector<std::size_t> tall = maker.shape(4, 4);
        tall.insert(tall.begin() + maker.below(static_cast<int>(tall.size()) + 1),
                    static_cast<std::size_t>(maker.below(12)), static_cast<std::size_t>(1));
        tall.insert(tall.begin() + maker.below(static_cast<int>(tall.size()) + 1), 0);
        tall.push_back(static_cast<std::size_t>(maker.below(20)));
        expectWalkAsTheBoardMoves(maker.fill(tall, maker.below(60), 3), maker, 8);
        // Three long rows over shorter ones: columns of three beyond the third.
        std::vector<std::size_t> wide{static_cast<std::size_t>(3 + maker.below(6)),
                                      static_cast<std::size_t>(3 + maker.below(6)),
                                      static_cast<std::size_t>(3 + maker.below(6))};
        for (int extra = maker.below(4); extra > 0; --extra) {
            wide.insert(wide.begin() + maker.below(static_cast<int>(wide.size()) + 1),
                        static_cast<std::size_t>(maker.below(5)));
        }
        expectWalkAsTheBoardMoves(maker.fill(wide, maker.below(60), 4), maker, 8);
    }
}

// The hole's code is a number that no tile has: past the greatest, below the least, or,
// when the tiles hold both ends of the range, the first one free above the least.
TEST(CompactBoardTest, EveryNumberIsATileAndNotTheHole) {
    BoardMaker maker(5);
    const Board boards[] = {
        {{I(0), Loch, I(INT32_MAX)}, {}, {I(7), I(-1), Loch}, {I(0)}},
        {{I(0), Loch, I(INT32_MIN)}, {I(-1), I(1), Loch}},
        {{I(0), Loch, I(INT32_MIN)}, {}, {I(INT32_MAX), I(-1), I(1)}, {I(0)}},
        {{I(INT32_MIN), I(INT32_MIN + 1), Loch}, {I(0), I(INT32_MAX), Loch}, {I(INT32_MIN + 2)}},
        // Tiles numbered 0 and both ends of the range in the columns of three beyond the third.
        {{I(0), Loch, I(INT32_MAX), I(0), Loch, I(INT32_MIN)},
         {I(INT32_MIN), I(1), Loch, Loch, I(0), I(-1)},
         {I(2), Loch, I(3), I(0), I(INT32_MIN + 1), Loch}},
    };
    for (const Board& board : boards) {
        expectWalkAsTheBoardMoves(board, maker, 6);
    }
}

// Columns of three beyond the third of every kind: a hole and tiles, three tiles, three holes,
// over rows of three tiles that no hole reaches. Only the first kind is held, and the moves
// are those of the whole board.
TEST(CompactBoardTest, ColumnsBeyondTheThirdOfEveryKind) {
    BoardMaker maker(7);
    const Board tilesAndHoles{{I(1), Loch, I(2), I(0), Loch, I(5), I(5)},
                              {I(3), I(0), Loch, Loch, I(4), I(5)},
                              {Loch, I(0), I(6), I(7), I(0), I(5)},
                              {I(9), I(9), I(9)},
                              {I(9), I(9), I(9)},
                              {I(9), I(9), I(9)},
                              {Loch}};
    expectWalkAsTheBoardMoves(tilesAndHoles, maker, 10);
    EXPECT_EQ(frameOf(puzzle::flatOf(tilesAndHoles)).second.view().cells().size(), 6U);
    Board withHoles = tilesAndHoles;
    for (std::size_t r = 0; r < 3; ++r) {
        withHoles[r].insert(withHoles[r].begin() + 3, Loch);
    }
    expectWalkAsTheBoardMoves(withHoles, maker, 10);
    EXPECT_EQ(frameOf(puzzle::flatOf(withHoles)).second.view().cells().size(), 6U);
}

// Cells that no move can change stay out of the boards met: the first row's tiles beyond
// the third are in no row or column of three.
TEST(CompactBoardTest, BoardsHoldOnlyTheCellsThatAMoveCanChange) {
    const auto boardGrownBy = [](std::size_t tiles) {
        Board board{{I(1), I(2), Loch, I(3), I(4)},
                    {I(5), I(6), Loch},
                    {Loch, Loch, Loch},
                    {I(7), Loch, Loch, Loch, I(8)},
                    {I(9), I(10), Loch, Loch, Loch}};
        board[0].insert(board[0].end(), tiles, I(0));
        return board;
    };
    const std::size_t cells = frameOf(puzzle::flatOf(boardGrownBy(0))).second.view().cells().size();
    EXPECT_EQ(frameOf(puzzle::flatOf(boardGrownBy(10000))).second.view().cells().size(), cells);
    EXPECT_LE(cells, 24U);
    // Rows of three that no hole can reach hold no live cell.
    const Board fenced{
        {Loch, Loch, I(1), I(2)}, {I(3), I(4), I(5)}, {I(6), I(7), I(8)}, {I(9), I(9), I(9)}};
    const auto [frame, board] = frameOf(puzzle::flatOf(fenced));
    EXPECT_EQ(board.view().cells().size(), 0U);
    // Nor do columns of three holes that no tile can reach, however many: only the first row
    // is live, and D is refused by the columns of holes.
    const Board overHoles{{I(1), I(2), Loch},
                          puzzle::Row(3000, Loch),
                          puzzle::Row(3000, Loch),
                          puzzle::Row(3000, Loch)};
    const puzzle::FlatBoard flat = puzzle::flatOf(overHoles);
    const auto [holesFrame, holesBoard] = frameOf(flat);
    EXPECT_EQ(holesBoard.view().cells().size(), 3U);
    EXPECT_EQ(holesFrame.effect(holesBoard.view(), puzzle::Direction::D), Frame::Effect::Refused);
    LiveBoard moved;
    ASSERT_TRUE(holesFrame.move(holesBoard.view(), puzzle::Direction::L, moved));
    const std::optional<puzzle::MoveResult> expected =
        puzzle::moveOf(puzzle::Direction::L)(overHoles);
    ASSERT_TRUE(expected.has_value());
    EXPECT_EQ(wholeBoard(holesFrame, flat, moved.view()), expected->board);
}

}  // namespace
}  // namespace solver::compact
