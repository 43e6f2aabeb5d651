#pragma once

#include <array>
#include <optional>

#include "puzzle/board.hpp"

namespace puzzle {

// The clauses of the two row shifts on the cells of a row of three, for any encoding of a
// cell in which `hole` stands for the hole: the first clause that matches decides. They test
// each cell only for being the hole. The board moves and the search's compact boards both
// shift rows with these.
template <typename Cell>
constexpr std::optional<std::array<Cell, 3>> shiftThreeRight(const std::array<Cell, 3>& row,
                                                             const Cell& hole) {
    const auto& [a, b, c] = row;
    if (c == hole) {
        return std::nullopt;
    }
    if (b == hole) {
        return std::array<Cell, 3>{a, c, hole};
    }
    if (a == hole) {
        return std::array<Cell, 3>{b, hole, c};
    }
    return row;
}

template <typename Cell>
constexpr std::optional<std::array<Cell, 3>> shiftThreeLeft(const std::array<Cell, 3>& row,
                                                            const Cell& hole) {
    const auto& [a, b, c] = row;
    if (c == hole) {
        return std::array<Cell, 3>{a, hole, b};
    }
    if (b == hole) {
        return std::array<Cell, 3>{hole, a, c};
    }
    if (a == hole) {
        return std::nullopt;
    }
    return row;
}

// A shift of the hole inside one row: gives the shifted row, or nothing when refused.
using RowShift = std::optional<Row> (*)(const Row&);

// Moves the hole one cell towards the end of a row of three tiles.
// Rows of any other length come back unchanged.
std::optional<Row> shiftHoleRight(const Row& row);

// Moves the hole one cell towards the start of a row of three tiles.
// Rows of any other length come back unchanged.
std::optional<Row> shiftHoleLeft(const Row& row);

// Applies a row shift to every row, top first; refused as a whole at the first refused row.
std::optional<Board> shiftEveryRow(RowShift shift, const Board& board);

// Turns the columns of a board into rows; row j holds the j-th tile of every row longer than j.
Board transpose(const Board& board);

}  // namespace puzzle
