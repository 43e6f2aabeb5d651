#include "solver/table_walk.hpp"

#include <gtest/gtest.h>

#include <random>

#include "tests/oracles.hpp"
#include "tests/support.hpp"

namespace solver {
namespace {

using puzzle::Board;
using puzzle::I;
using puzzle::Loch;

const Distances& distances() {
    static const Distances all = distancesFromGoal();
    return all;
}

TEST(TableWalkTest, EverySolvableArrangementGetsAShortestPathToTheGoal) {
    ASSERT_EQ(distances().size(), 181440U);
    for (const auto& [cells, distance] : distances()) {
        const Board board = boardOf(cells);
        const std::optional<SearchOutcome> outcome = solveByTable(board);
        ASSERT_TRUE(outcome.has_value()) << puzzle::boardString(board);
        ASSERT_FALSE(outcome->failure.has_value()) << puzzle::boardString(board);
        ASSERT_EQ(static_cast<int>(outcome->path.size()), distance) << puzzle::boardString(board);
        ASSERT_TRUE(puzzle::isGoal(applyPath(board, outcome->path))) << puzzle::boardString(board);
    }
}

// Whether sliding moves can sort the arrangement: on a board three cells wide, exactly when
// the tiles, read without the hole, have an even number of inversions.
bool solvableByParity(const Arrangement& cells) {
    int inversions = 0;
    for (std::size_t i = 0; i < cells.size(); ++i) {
        for (std::size_t j = i + 1; j < cells.size(); ++j) {
            inversions += cells[i] != 0 && cells[j] != 0 && cells[j] < cells[i] ? 1 : 0;
        }
    }
    return inversions % 2 == 0;
}

TEST(TableWalkTest, EveryUnsolvableArrangementHasNoSolution) {
    Arrangement cells{0, 1, 2, 3, 4, 5, 6, 7, 8};
    std::size_t unsolvable = 0;
    do {
        if (!solvableByParity(cells)) {
            ++unsolvable;
            const std::optional<SearchOutcome> outcome = solveByTable(boardOf(cells));
            ASSERT_TRUE(outcome.has_value());
            ASSERT_EQ(outcome->failure, SearchFailureKind::NoSolution)
                << puzzle::boardString(boardOf(cells));
        } else {
            ASSERT_TRUE(distances().count(cells) == 1);
        }
    } while (std::next_permutation(cells.begin(), cells.end()));
    EXPECT_EQ(unsolvable, 181440U);
}

TEST(TableWalkTest, OneHoleBoardsWithOtherNumbersHaveNoSolution) {
    const Board cases[] = {
        {{I(1), I(2), I(3)}, {I(4), I(5), I(6)}, {I(7), I(9), Loch}},
        {{I(1), I(1), I(3)}, {I(4), I(5), I(6)}, {I(7), I(8), Loch}},
        {{I(0), I(2), I(3)}, {I(4), I(5), I(6)}, {I(7), I(8), Loch}},
        {{I(-1), I(2), I(3)}, {I(4), I(5), I(6)}, {I(7), I(8), Loch}},
        {{I(2147483647), I(2), I(3)}, {I(4), I(5), I(6)}, {I(7), I(8), Loch}},
        {{I(5), I(5), I(5)}, {I(5), I(5), I(5)}, {I(5), I(5), Loch}},
    };
    for (const Board& board : cases) {
        EXPECT_EQ(solveByTable(board), (SearchOutcome{SearchFailureKind::NoSolution, {}}))
            << puzzle::boardString(board);
        EXPECT_EQ(searchPacked(board), (SearchOutcome{SearchFailureKind::NoSolution, {}}))
            << puzzle::boardString(board);
    }
}

TEST(TableWalkTest, OtherBoardsAreLeftToTheSearch) {
    const Board cases[] = {
        {},
        {{}, {I(1), I(2), I(3)}, {I(4), I(5), I(6)}, {I(7), I(8), Loch}},
        {{I(1), I(2), I(3)}, {I(4), I(5), I(6)}, {I(7), I(8), Loch}, {}},
        {{I(1), I(2), I(3)}, {I(4), I(5), I(6)}, {I(7), I(8), I(9)}},
        {{I(1), I(2), I(3)}, {I(4), Loch, I(6)}, {I(7), I(8), Loch}},
        {{I(1), I(2), I(3)}, {I(4), I(5), I(6)}, {I(7), I(8), Loch, I(9)}},
        {{I(1), I(2)}, {I(3), Loch}},
    };
    for (const Board& board : cases) {
        EXPECT_EQ(solveByTable(board), std::nullopt) << puzzle::boardString(board);
    }
}

// The walk against the breadth-first search on a shard of the solvable arrangements.
class TableWalkAgreesWithSearch : public testing::TestWithParam<int> {};

TEST_P(TableWalkAgreesWithSearch, OnASampleOfArrangements) {
    std::vector<Board> boards;
    if (GetParam() == 0) {
        boards = {
            {{I(8), I(6), I(7)}, {I(2), I(5), I(4)}, {I(3), Loch, I(1)}},
            {{I(6), I(4), I(7)}, {I(8), I(5), Loch}, {I(3), I(2), I(1)}},
            {{I(1), I(2), I(3)}, {I(4), Loch, I(8)}, {I(7), I(6), I(5)}},
            {{I(1), I(2), I(3)}, {I(8), I(7), I(5)}, {Loch, I(4), I(6)}},
        };
    }
    std::mt19937 random(static_cast<unsigned>(100 + GetParam()));
    std::vector<const Arrangement*> all;
    for (const auto& entry : distances()) {
        all.push_back(&entry.first);
    }
    for (int i = 0; i < 300; ++i) {
        boards.push_back(boardOf(*all[random() % all.size()]));
    }
    for (const Board& board : boards) {
        EXPECT_EQ(solveByTable(board), searchPacked(board)) << puzzle::boardString(board);
    }
}

INSTANTIATE_TEST_SUITE_P(Shards, TableWalkAgreesWithSearch, testing::Range(0, 8));

}  // namespace
}  // namespace solver
