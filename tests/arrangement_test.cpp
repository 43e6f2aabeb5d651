/*
 * Checks the nine-cell arrangements against independent ways of getting the same answer. Ranks are
 * compared with a plain counter, slides with the moves of the puzzle's own boards, and the
 * incremental Ranked form with rank, holeOf and slide computed afresh. The first three tests walk
 * the permutations of nine cells with std::next_permutation and share no state; the last uses
 * hand-written boards to fix which ones reachableArrangement accepts.
 */
#include "solver/arrangement.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "solver/ranked_arrangement.hpp"
#include "tests/oracles.hpp"
#include "tests/support.hpp"

namespace solver::arrangement {
namespace {

using puzzle::Board;
using puzzle::I;
using puzzle::Loch;
using puzzle::Row;

TEST(ArrangementTest, RanksNumberTheArrangementsInOrder) {
    // The walk must start from ascending order: next_permutation returns false after the
    // descending arrangement, so a later start would skip the ones before it.
    Cells cells{0, 1, 2, 3, 4, 5, 6, 7, 8};
    std::uint32_t expected = 0;
    do {
        // The counter is compared before it grows, so the ascending arrangement must rank 0 and
        // the descending one 362879.
        ASSERT_EQ(rank(cells), expected++);
    } while (std::next_permutation(cells.begin(), cells.end()));
    // After the last arrangement the counter has grown once for each, to 9! = 362880.
    EXPECT_EQ(expected, count);
}

TEST(ArrangementTest, SlidingMatchesTheBoardMoves) {
    Cells cells{0, 1, 2, 3, 4, 5, 6, 7, 8};
    std::size_t checked = 0;
    do {
        // Every 97th arrangement, which puts the hole on every cell many times.
        if (rank(cells) % 97 != 0) {
            // In a do-while loop this jumps to the condition, so next_permutation still moves on
            // to the next arrangement.
            continue;
        }
        solver::Arrangement wide{};
        std::copy(cells.begin(), cells.end(), wide.begin());
        const Board board = solver::boardOf(wide);
        for (const puzzle::Direction direction : puzzle::moveOrder) {
            const std::optional<puzzle::MoveResult> expected = puzzle::moveOf(direction)(board);
            const std::optional<Cells> moved = slide(cells, direction);
            // Both must agree on whether the move exists; stopping here on a mismatch also keeps
            // expected from being read below while empty.
            ASSERT_EQ(moved.has_value(), expected.has_value()) << puzzle::boardString(board);
            if (moved) {
                // The moved board is turned back into cells for the comparison. Rows::Alone also
                // requires that the move added no empty row.
                EXPECT_EQ(reachableArrangement(puzzle::flatOf(expected->board)),
                          (Reachable{*moved, Rows::Alone}))
                    << puzzle::boardString(board);
            }
        }
        ++checked;
    } while (std::next_permutation(cells.begin(), cells.end()));
    // Ranks 0, 97, 194 and so on up to 362877 give 3742 boards, so a broken filter that skips most
    // of them fails here.
    EXPECT_GT(checked, 3000U);
}

TEST(ArrangementTest, RankedArrangementsSlideAndRankAsThePlainOnes) {
    Cells cells{0, 1, 2, 3, 4, 5, 6, 7, 8};
    do {
        const Ranked ranked(cells);
        ASSERT_EQ(ranked.rank(), rank(cells));
        ASSERT_EQ(ranked.hole(), holeOf(cells));
        for (const puzzle::Direction direction : puzzle::moveOrder) {
            const std::optional<Cells> moved = slide(cells, direction);
            ASSERT_EQ(ranked.canSlide(direction), moved.has_value());
            if (moved) {
                // The slid value is derived from ranked, not built from the moved cells, so the
                // checks below test what the slide updated.
                const Ranked slid = ranked.slid(direction);
                ASSERT_EQ(slid.cells(), *moved);
                ASSERT_EQ(slid.rank(), rank(*moved));
                ASSERT_EQ(slid.hole(), holeOf(*moved));
                // The digits carried on must serve the next slide as well.
                for (const puzzle::Direction then : puzzle::moveOrder) {
                    if (slid.canSlide(then)) {
                        ASSERT_EQ(slid.slid(then).rank(), rank(*slide(*moved, then)));
                    }
                }
            }
        }
    } while (std::next_permutation(cells.begin(), cells.end()));
}

TEST(ArrangementTest, OnlyBoardsThatCanReachTheGoalHaveAnArrangement) {
    const Board goal = puzzle::goalBoard();
    const struct {
        Board board;
        Rows rows;
    } reach[] = {
        {goal, Rows::Alone},
        {{{}, goal[0], goal[1], goal[2]}, Rows::AmongEmptyRows},
        {{goal[0], {}, {}, goal[1], goal[2], {}}, Rows::AmongEmptyRows},
        {{{I(8), I(7), I(6)}, {I(5), I(4), I(3)}, {I(2), I(1), Loch}}, Rows::Alone},
    };
    for (const auto& [board, rows] : reach) {
        const std::optional<Reachable> reachable = reachableArrangement(puzzle::flatOf(board));
        ASSERT_TRUE(reachable.has_value()) << puzzle::boardString(board);
        EXPECT_EQ(reachable->rows, rows) << puzzle::boardString(board);
    }
    // The empty row in front leaves no trace in the cells: they equal the goal's, and only rows
    // tells the two boards apart.
    EXPECT_EQ(reachableArrangement(puzzle::flatOf(reach[1].board)),
              (Reachable{arrangement::goal, Rows::AmongEmptyRows}));
    // Each board fails by shape, such as too few full rows or a row of two or four, or by content,
    // such as a repeated tile, a number outside 1 to 8, no hole or two.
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
        // The tile I 0 is no hole.
        {{I(1), I(2), I(3)}, {I(4), I(5), I(6)}, {I(7), I(8), I(0)}},
        {{I(-1), I(2), I(3)}, {I(4), I(5), I(6)}, {I(7), I(8), Loch}},
        {{I(1), I(2), I(3)}, {I(4), I(5), I(6)}, {I(7), I(8), I(9)}},
        {{I(1), I(2), I(3)}, {I(4), Loch, I(6)}, {I(7), I(8), Loch}},
        {{I(5), I(5), I(5)}, {I(5), I(5), I(5)}, {I(5), I(5), Loch}},
    };
    for (const Board& board : never) {
        EXPECT_FALSE(reachableArrangement(puzzle::flatOf(board)).has_value())
            << puzzle::boardString(board);
    }
}

}  // namespace
}  // namespace solver::arrangement
