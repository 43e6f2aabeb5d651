#include "solver/table_walk.hpp"

#include <algorithm>
#include <utility>

#include "puzzle/moves.hpp"
#include "solver/distance_table.hpp"

namespace solver {

namespace {

using arrangement::Cells;

std::uint8_t distanceOf(const Cells& cells) {
    return arrangement::tableEntry(arrangement::distanceTable.data(), arrangement::rank(cells));
}

// The arrangement after moving the hole one cell, or nothing at the edge of the board.
std::optional<Cells> moveHole(const Cells& cells, puzzle::Direction direction) {
    const auto hole =
        static_cast<std::size_t>(std::find(cells.begin(), cells.end(), 0) - cells.begin());
    const std::size_t row = hole / 3;
    const std::size_t column = hole % 3;
    std::size_t to = hole;
    switch (direction) {
        case puzzle::Direction::L:
            if (column == 0) {
                return std::nullopt;
            }
            to = hole - 1;
            break;
        case puzzle::Direction::U:
            if (row == 0) {
                return std::nullopt;
            }
            to = hole - 3;
            break;
        case puzzle::Direction::R:
            if (column == 2) {
                return std::nullopt;
            }
            to = hole + 1;
            break;
        case puzzle::Direction::D:
            if (row == 2) {
                return std::nullopt;
            }
            to = hole + 3;
            break;
    }
    Cells moved = cells;
    std::swap(moved[hole], moved[to]);
    return moved;
}

bool isThreeByThreeWithOneHole(const puzzle::Board& board) {
    if (!puzzle::isThreeByThree(board)) {
        return false;
    }
    std::size_t holes = 0;
    for (const puzzle::Row& row : board) {
        holes += static_cast<std::size_t>(
            std::count_if(row.begin(), row.end(), [](puzzle::Tile t) { return t.isLoch(); }));
    }
    return holes == 1;
}

constexpr Cells goal{1, 2, 3, 4, 5, 6, 7, 8, 0};

// No arrangement is farther from the goal than this.
constexpr std::size_t longestPath = 31;

}  // namespace

std::optional<SearchOutcome> solveByTable(const puzzle::Board& board) {
    if (!isThreeByThreeWithOneHole(board)) {
        return std::nullopt;
    }
    const std::optional<Cells> start = arrangement::cellsOf(board);
    if (!start || distanceOf(*start) == arrangement::unreachable) {
        return SearchOutcome{SearchFailureKind::NoSolution, {}};
    }
    Cells current = *start;
    std::uint8_t distance = distanceOf(current);
    MovePath path;
    while (current != goal) {
        if (path.size() == longestPath) {
            return std::nullopt;  // a table that does not fit the moves; leave it to the search
        }
        // Neighbours lie one step closer or one step farther, never as far: modulo 3 the
        // closer one is the distance minus one.
        const std::uint8_t closer = static_cast<std::uint8_t>((distance + 2) % 3);
        bool stepped = false;
        for (const puzzle::Direction direction : puzzle::moveDirections) {
            const std::optional<Cells> next = moveHole(current, direction);
            if (next && distanceOf(*next) == closer) {
                path.push_back(direction);
                current = *next;
                distance = closer;
                stepped = true;
                break;
            }
        }
        if (!stepped) {
            return std::nullopt;
        }
    }
    return SearchOutcome{std::nullopt, std::move(path)};
}

}  // namespace solver
