#pragma once

#include <array>
#include <cstddef>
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

std::optional<MoveResult> moveL(const Board& board);
std::optional<MoveResult> moveU(const Board& board);
std::optional<MoveResult> moveR(const Board& board);
std::optional<MoveResult> moveD(const Board& board);

// The order in which a board's successors are tried: L, U, R, D. Among equally short paths
// the first in this order, move by move, is the answer.
inline constexpr std::array<Direction, 4> moveOrder{Direction::L, Direction::U, Direction::R,
                                                    Direction::D};

// The hole move in a direction.
constexpr HoleMove moveOf(Direction direction) {
    switch (direction) {
        case Direction::L:
            return moveL;
        case Direction::U:
            return moveU;
        case Direction::R:
            return moveR;
        case Direction::D:
            break;
    }
    return moveD;
}

}  // namespace puzzle
