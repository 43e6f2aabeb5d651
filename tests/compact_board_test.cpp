#include "solver/compact_board.hpp"

#include <gtest/gtest.h>

#include "tests/oracles.hpp"
#include "tests/support.hpp"

namespace solver::compact {
namespace {

using puzzle::Board;
using puzzle::I;
using puzzle::Loch;

TEST(CompactBoardTest, EqualBoardsAndOnlyThoseGetEqualCompactForms) {
    const Board a{{I(-5), Loch, I(70000)}, {}, {I(70000)}};
    EXPECT_EQ(compactOf(a), (compact::Board{3, 3, 0, 1, 1, hole, 2, 2}));
    // Another number in one cell, another shape, another place of the hole.
    const Board others[] = {
        {{I(-5), Loch, I(-5)}, {}, {I(70000)}},
        {{I(-5), Loch, I(70000)}, {I(70000)}},
        {{I(-5), Loch, I(70000)}, {}, {I(70000)}, {}},
        {{Loch, I(-5), I(70000)}, {}, {I(70000)}},
    };
    for (const Board& other : others) {
        EXPECT_NE(compactOf(other), compactOf(a)) << puzzle::boardString(other);
    }
    EXPECT_EQ(compactOf(Board{}), (compact::Board{0}));
}

TEST(CompactBoardTest, DroppingEmptyRowsKeepsTheOthersAndTheirCells) {
    const struct {
        Board board;
        compact::Board kept;
    } cases[] = {
        {{{}, {Loch}, {}, {I(7), I(8)}, {}}, {2, 1, 2, hole, 1, 2}},
        {{{Loch}, {I(7), I(8)}}, {2, 1, 2, hole, 1, 2}},
        {{{}, {}}, {0}},
        {{}, {0}},
    };
    for (const auto& c : cases) {
        compact::Board board = compactOf(c.board);
        dropEmptyRows(board);
        EXPECT_EQ(board, c.kept) << puzzle::boardString(c.board);
    }
}

// Every move on the compact form gives the compact form of the board move's result: the
// numbers are the same tiles rearranged, so they get the same codes.
void expectMovesAsTheBoardMoves(const Board& board, Mover& mover) {
    const compact::Board packed = compactOf(board);
    compact::Board moved;
    for (std::size_t m = 0; m < puzzle::allMoves.size(); ++m) {
        const std::optional<puzzle::MoveResult> expected = puzzle::allMoves[m](board);
        const bool succeeded = mover.move(packed, puzzle::moveDirections[m], moved);
        ASSERT_EQ(succeeded, expected.has_value())
            << puzzle::directionName(puzzle::moveDirections[m]) << " "
            << puzzle::boardString(board);
        if (succeeded) {
            ASSERT_EQ(moved, compactOf(expected->board))
                << puzzle::directionName(puzzle::moveDirections[m]) << " "
                << puzzle::boardString(board);
        }
    }
}

TEST(CompactBoardTest, MovesMatchTheBoardMovesOnEveryShape) {
    BoardMaker maker(31);
    Mover mover;  // one for all, so that leftovers of an earlier move would show
    for (int i = 0; i < 20000; ++i) {
        expectMovesAsTheBoardMoves(
            maker.fill(maker.shape(6, 6), maker.below(101), 1 + maker.below(9), -1), mover);
    }
    for (int i = 0; i < 3000; ++i) {
        expectMovesAsTheBoardMoves(maker.fill({3, 3, 3}, maker.below(101), 9), mover);
        std::vector<std::size_t> tall = maker.shape(4, 4);
        tall.insert(tall.begin() + maker.below(static_cast<int>(tall.size()) + 1),
                    static_cast<std::size_t>(maker.below(12)), static_cast<std::size_t>(1));
        tall.push_back(static_cast<std::size_t>(maker.below(20)));
        expectMovesAsTheBoardMoves(maker.fill(tall, maker.below(60), 3), mover);
    }
}

}  // namespace
}  // namespace solver::compact
