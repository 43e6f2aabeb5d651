#pragma once

// Helpers shared by the tests: readable failure messages for puzzle values, in the board
// notation as the program's one writer of it writes it.

#include <ostream>
#include <string>

#include "frontend/board_writer.hpp"
#include "puzzle/board.hpp"
#include "puzzle/direction.hpp"
#include "puzzle/flat_board.hpp"

namespace puzzle {

inline std::string boardString(const Board& board) {
    return frontend::writeBoard(board);
}

inline void PrintTo(Tile tile, std::ostream* out) {
    *out << frontend::writeTile(tile);
}
inline void PrintTo(const Row& row, std::ostream* out) {
    *out << frontend::writeRow(row);
}
inline void PrintTo(const Board& board, std::ostream* out) {
    *out << frontend::writeBoard(board);
}
inline void PrintTo(const FlatBoard& flat, std::ostream* out) {
    *out << "tiles " << frontend::writeRow(flat.tiles) << " in rows of";
    for (const std::size_t length : flat.rowLengths) {
        *out << " " << length;
    }
}
inline void PrintTo(Direction direction, std::ostream* out) {
    *out << directionName(direction);
}

}  // namespace puzzle
