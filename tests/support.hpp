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
    // The board of the one tile, without its two pairs of brackets.
    const std::string text = frontend::writeBoard(Board{{tile}});
    *out << text.substr(2, text.size() - 4);
}
inline void PrintTo(const Row& row, std::ostream* out) {
    const std::string text = frontend::writeBoard(Board{row});
    *out << text.substr(1, text.size() - 2);
}
inline void PrintTo(const Board& board, std::ostream* out) {
    *out << frontend::writeBoard(board);
}
inline void PrintTo(const FlatBoard& flat, std::ostream* out) {
    *out << "tiles ";
    PrintTo(Row(flat.tiles.begin(), flat.tiles.end()), out);
    *out << " in rows of";
    for (const std::size_t length : flat.rowLengths) {
        *out << " " << length;
    }
}
inline void PrintTo(Direction direction, std::ostream* out) {
    *out << directionName(direction);
}

}  // namespace puzzle
