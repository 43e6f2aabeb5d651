/*
 * Checks which board counts as the goal, how holes are counted, and how nested rows turn into the
 * flat form and back. Boards are written as nested rows; holeCount takes the flat form, so its
 * cases go through flatOf first.
 */
#include "puzzle/board.hpp"

#include <gtest/gtest.h>

#include <algorithm>

#include "puzzle/flat_board.hpp"
#include "tests/support.hpp"

namespace puzzle {
namespace {

TEST(GoalTest, OnlyTheGoalItselfPasses) {
    const Board goal{{I(1), I(2), I(3)}, {I(4), I(5), I(6)}, {I(7), I(8), Loch}};
    EXPECT_TRUE(isGoal(goal));
    EXPECT_EQ(goalBoard(), goal);

    // Near misses fail too: an empty row before or after the goal, a last row one cell short or
    // long, a numbered tile in the hole's place, or the right cells in another order.
    const Board notGoal[] = {
        {},
        {{}},
        {{I(1), I(2), I(3)}, {I(4), I(5), I(6)}, {I(7), I(8), Loch}, {}},
        {{}, {I(1), I(2), I(3)}, {I(4), I(5), I(6)}, {I(7), I(8), Loch}},
        {{I(1), I(2), I(3)}, {I(4), I(5), I(6)}, {I(7), I(8)}},
        {{I(1), I(2), I(3)}, {I(4), I(5), I(6)}, {I(7), I(8), Loch, Loch}},
        {{I(1), I(2), I(3)}, {I(4), I(5), I(6)}, {I(7), I(8), I(9)}},
        {{I(1), I(2), I(3)}, {I(4), I(5), I(6)}, {I(7), Loch, I(8)}},
        {{I(4), I(5), I(6)}, {I(1), I(2), I(3)}, {I(7), I(8), Loch}},
        {{I(1), I(2), I(3)}, {I(4), I(5), I(6)}, {I(7), I(8), I(0)}},
    };
    for (const Board& board : notGoal) {
        EXPECT_FALSE(isGoal(board)) << boardString(board);
    }
}

TEST(HoleCountTest, CountsTheHolesOfEveryRow) {
    struct Case {
        Board board;
        std::size_t holes;
    };
    const Case cases[] = {
        {{}, 0},
        {{{}, {}}, 0},
        {goalBoard(), 1},
        // I 0 is a numbered tile, not a hole, though its number is the hole's.
        {{{I(0), I(0)}, {I(0)}}, 0},
        {{{Loch, I(1), Loch}, {}, {Loch}, {I(2), Loch, Loch, Loch}}, 6},
    };
    // With the bound of 2, the last board gives 2 instead of 6, while the goal still gives 1.
    for (const Case& c : cases) {
        EXPECT_EQ(holeCount(flatOf(c.board)), c.holes) << boardString(c.board);
        // Counted up to a bound: the bound where there are more, else all of them.
        EXPECT_EQ(holeCount(flatOf(c.board), 2), std::min<std::size_t>(c.holes, 2))
            << boardString(c.board);
    }
}

TEST(FlatBoardTest, HoldsTheTilesInReadingOrderAndEveryRowLength) {
    const Board board{{}, {I(1), Loch}, {}, {I(2)}, {}};
    // Lengths 0, 2, 0, 1, 0 cut the three tiles back into rows; without the zeros the empty rows
    // would be lost.
    const FlatBoard flat{{I(1), Loch, I(2)}, {0, 2, 0, 1, 0}};
    EXPECT_EQ(flatOf(board), flat);
    EXPECT_EQ(boardOf(flat), board);
    EXPECT_EQ(boardOf(FlatBoard{}), Board{});
    EXPECT_EQ(boardOf(flatOf(goalBoard())), goalBoard());
}

}  // namespace
}  // namespace puzzle
