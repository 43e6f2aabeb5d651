#include "solver/arrangement.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "tests/oracles.hpp"
#include "tests/support.hpp"

namespace solver::arrangement {
namespace {

using puzzle::Board;
using puzzle::I;
using puzzle::Loch;
using puzzle::Row;

TEST(ArrangementTest, RanksNumberTheArrangementsInOrder) {
    Cells cells{0, 1, 2, 3, 4, 5, 6, 7, 8};
    std::uint32_t expected = 0;
    do {
        ASSERT_EQ(rank(cells), expected++);
    } while (std::next_permutation(cells.begin(), cells.end()));
    EXPECT_EQ(expected, count);
}

TEST(ArrangementTest, SlidingMatchesTheBoardMoves) {
    Cells cells{0, 1, 2, 3, 4, 5, 6, 7, 8};
    std::size_t checked = 0;
    do {
        // Every 97th arrangement, which puts the hole on every cell many times.
        if (rank(cells) % 97 != 0) {
            continue;
        }
        solver::Arrangement wide{};
        std::copy(cells.begin(), cells.end(), wide.begin());
        const Board board = solver::boardOf(wide);
        for (std::size_t m = 0; m < puzzle::allMoves.size(); ++m) {
            const std::optional<puzzle::MoveResult> expected = puzzle::allMoves[m](board);
            const std::optional<Cells> moved = slide(cells, puzzle::moveDirections[m]);
            ASSERT_EQ(moved.has_value(), expected.has_value()) << puzzle::boardString(board);
            if (moved) {
                EXPECT_EQ(cellsOf(expected->board), moved) << puzzle::boardString(board);
            }
        }
        ++checked;
    } while (std::next_permutation(cells.begin(), cells.end()));
    EXPECT_GT(checked, 3000U);
}

TEST(ArrangementTest, OnlyBoardsThatCanReachTheGoalHaveAnArrangement) {
    const Board goal = puzzle::goalBoard;
    const Board reach[] = {
        goal,
        {{}, goal[0], goal[1], goal[2]},
        {goal[0], {}, {}, goal[1], goal[2], {}},
        {{I(8), I(7), I(6)}, {I(5), I(4), I(3)}, {I(2), I(1), Loch}},
    };
    for (const Board& board : reach) {
        EXPECT_TRUE(cellsOf(board).has_value()) << puzzle::boardString(board);
    }
    EXPECT_EQ(cellsOf(reach[1]), (Cells{1, 2, 3, 4, 5, 6, 7, 8, 0}));
    const Board never[] = {
        {},
        {{}},
        {goal[0], goal[1]},
        {goal[0], goal[1], goal[2], {I(9)}},
        {goal[0], goal[1], goal[2], goal[2]},
        {goal[0], goal[1], {I(7), I(8)}, {Loch}},
        {goal[0], goal[1], {I(7), I(8), Loch, Loch}},
        {{I(1), I(2), I(3)}, {I(4), I(5), I(6)}, {I(7), I(9), Loch}},
        {{I(1), I(1), I(3)}, {I(4), I(5), I(6)}, {I(7), I(8), Loch}},
        {{I(0), I(2), I(3)}, {I(4), I(5), I(6)}, {I(7), I(8), Loch}},
        {{I(-1), I(2), I(3)}, {I(4), I(5), I(6)}, {I(7), I(8), Loch}},
        {{I(1), I(2), I(3)}, {I(4), I(5), I(6)}, {I(7), I(8), I(9)}},
        {{I(1), I(2), I(3)}, {I(4), Loch, I(6)}, {I(7), I(8), Loch}},
        {{I(5), I(5), I(5)}, {I(5), I(5), I(5)}, {I(5), I(5), Loch}},
    };
    for (const Board& board : never) {
        EXPECT_FALSE(cellsOf(board).has_value()) << puzzle::boardString(board);
    }
}

TEST(ArrangementTest, TableEntriesPackFourToAByte) {
    std::vector<std::uint8_t> table(3, 0xFF);
    setTableEntry(table.data(), 5, 2);
    setTableEntry(table.data(), 4, 0);
    EXPECT_EQ(tableEntry(table.data(), 4), 0);
    EXPECT_EQ(tableEntry(table.data(), 5), 2);
    EXPECT_EQ(tableEntry(table.data(), 6), unreachable);
    EXPECT_EQ(table[0], 0xFF);
    EXPECT_EQ(table[1], 0xF8);
}

}  // namespace
}  // namespace solver::arrangement
