#include "solver/table_walk.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <variant>

#include "tests/oracles.hpp"
#include "tests/support.hpp"

namespace solver {
namespace {

using arrangement::Cells;
using puzzle::Board;
using puzzle::Direction;

const Distances& distances() {
    static const Distances all = distancesFromGoal();
    return all;
}

Cells cellsOf(const Arrangement& arrangement) {
    Cells cells{};
    std::copy(arrangement.begin(), arrangement.end(), cells.begin());
    return cells;
}

// The arrangement after a sliding move: the hole swaps with its neighbour in the direction.
std::optional<Arrangement> slid(const Arrangement& cells, Direction direction) {
    const auto hole = static_cast<int>(std::find(cells.begin(), cells.end(), 0) - cells.begin());
    const int row = hole / 3;
    const int column = hole % 3;
    const int to = direction == Direction::L   ? (column > 0 ? hole - 1 : -1)
                   : direction == Direction::R ? (column < 2 ? hole + 1 : -1)
                   : direction == Direction::U ? (row > 0 ? hole - 3 : -1)
                                               : (row < 2 ? hole + 3 : -1);
    if (to < 0) {
        return std::nullopt;
    }
    Arrangement after = cells;
    std::swap(after[static_cast<std::size_t>(hole)], after[static_cast<std::size_t>(to)]);
    return after;
}

// Checks that the path is the first shortest one, given the distance to the goal of every
// state: each move is the first, in the order L, U, R, D, that leads one step closer.
template <typename State, typename Next, typename Distance>
void expectFirstShortest(State state, const MovePath& path, Next next, Distance distance,
                         const std::string& board) {
    ASSERT_EQ(path.size(), distance(state)) << board;
    for (const Direction taken : path) {
        const std::size_t closer = distance(state) - 1;
        const auto first =
            std::find_if(puzzle::moveOrder.begin(), puzzle::moveOrder.end(), [&](Direction d) {
                const std::optional<State> moved = next(state, d);
                return moved && distance(*moved) == closer;
            });
        ASSERT_NE(first, puzzle::moveOrder.end()) << board;
        ASSERT_EQ(*first, taken) << board << " " << pathString(path);
        state = *next(state, taken);
    }
}

TEST(TableWalkTest, EverySolvableArrangementGetsTheFirstShortestPath) {
    ASSERT_EQ(distances().size(), 181440U);
    const auto distance = [](const Arrangement& cells) {
        return static_cast<std::size_t>(distances().at(cells));
    };
    for (const auto& [cells, length] : distances()) {
        const SearchOutcome outcome = walkTable(cellsOf(cells));
        const auto* path = std::get_if<MovePath>(&outcome);
        ASSERT_NE(path, nullptr) << puzzle::boardString(boardOf(cells));
        expectFirstShortest(cells, *path, slid, distance, puzzle::boardString(boardOf(cells)));
        ASSERT_TRUE(puzzle::isGoal(applyPath(boardOf(cells), *path)));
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
            for (const auto solve : {walkTable, walkTableAmongEmptyRows}) {
                ASSERT_EQ(solve(cellsOf(cells)), SearchOutcome{SearchFailure::NoSolution})
                    << puzzle::boardString(boardOf(cells));
            }
        } else {
            ASSERT_TRUE(distances().count(cells) == 1);
        }
    } while (std::next_permutation(cells.begin(), cells.end()));
    EXPECT_EQ(unsolvable, 181440U);
}

// A state of three rows among empty rows: the arrangement, and whether a vertical move has
// dropped the empty rows.
struct RowsState {
    Arrangement cells;
    bool dropped;
};

// The distances of the states with the empty rows still there, from their defining equations:
// a horizontal move keeps the rows, a vertical move drops them. Worked out by relaxation until
// nothing changes, independent of the walk.
std::map<Arrangement, std::size_t> distancesAmongEmptyRows() {
    std::map<Arrangement, std::size_t> before;
    for (const auto& entry : distances()) {
        before[entry.first] = SIZE_MAX / 2;
    }
    for (bool changed = true; changed;) {
        changed = false;
        for (auto& [cells, distance] : before) {
            for (const Direction direction : puzzle::moveOrder) {
                const std::optional<Arrangement> moved = slid(cells, direction);
                if (!moved) {
                    continue;
                }
                const bool vertical = direction == Direction::U || direction == Direction::D;
                const std::size_t through =
                    1 + (vertical ? static_cast<std::size_t>(distances().at(*moved))
                                  : before.at(*moved));
                if (through < distance) {
                    distance = through;
                    changed = true;
                }
            }
        }
    }
    return before;
}

TEST(TableWalkTest, RowsAmongEmptyRowsGetTheFirstShortestPathWithAVerticalMove) {
    const std::map<Arrangement, std::size_t> before = distancesAmongEmptyRows();
    const auto distance = [&](const RowsState& state) {
        return state.dropped ? static_cast<std::size_t>(distances().at(state.cells))
                             : before.at(state.cells);
    };
    const auto next = [](const RowsState& state, Direction direction) -> std::optional<RowsState> {
        const std::optional<Arrangement> moved = slid(state.cells, direction);
        if (!moved) {
            return std::nullopt;
        }
        return RowsState{*moved,
                         state.dropped || direction == Direction::U || direction == Direction::D};
    };
    std::size_t checked = 0;
    std::size_t at = 0;
    for (const auto& [cells, length] : distances()) {
        // Every seventh arrangement, and all the farthest.
        if (at++ % 7 != 0 && length < 30) {
            continue;
        }
        ++checked;
        Board board = boardOf(cells);
        board.insert(board.begin() + static_cast<std::ptrdiff_t>(at % 4), puzzle::Row{});
        const SearchOutcome outcome = walkTableAmongEmptyRows(cellsOf(cells));
        const auto* path = std::get_if<MovePath>(&outcome);
        ASSERT_NE(path, nullptr) << puzzle::boardString(board);
        expectFirstShortest(RowsState{cells, false}, *path, next, distance,
                            puzzle::boardString(board));
        ASSERT_TRUE(puzzle::isGoal(applyPath(board, *path))) << puzzle::boardString(board);
    }
    EXPECT_GT(checked, 25000U);
}

}  // namespace
}  // namespace solver
