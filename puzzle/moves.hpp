#pragma once

#include <array>
#include <optional>

#include "puzzle/board.hpp"
#include "puzzle/direction.hpp"

namespace puzzle {

// A successful hole move: the direction taken and the board after it.
struct MoveResult {
    Direction direction;
    Board board;

    friend bool operator==(const MoveResult&, const MoveResult&) = default;
};

// A hole move: gives the moved board, or nothing when the board refuses the move.
using HoleMove = std::optional<MoveResult> (*)(const Board&);

// A shift of the hole inside one row: gives the shifted row, or nothing when refused.
using RowShift = std::optional<Row> (*)(const Row&);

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

std::optional<MoveResult> moveL(const Board& board);
std::optional<MoveResult> moveU(const Board& board);
std::optional<MoveResult> moveR(const Board& board);
std::optional<MoveResult> moveD(const Board& board);

// The four moves in the order in which a board's successors are tried: L, U, R, D.
inline constexpr std::array<HoleMove, 4> allMoves{moveL, moveU, moveR, moveD};

// The directions of `allMoves`, in the same order.
inline constexpr std::array<Direction, 4> moveDirections{Direction::L, Direction::U, Direction::R,
                                                         Direction::D};

}  // namespace puzzle
