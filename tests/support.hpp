#pragma once

// Helpers shared by the tests: readable failure messages for puzzle values.

#include <ostream>
#include <string>

#include "puzzle/board.hpp"
#include "puzzle/direction.hpp"

namespace puzzle {

inline std::string tileString(Tile tile) {
    return tile.isLoch() ? "Loch" : "I " + std::to_string(tile.number());
}

inline std::string rowString(const Row& row) {
    std::string text = "[";
    for (std::size_t i = 0; i < row.size(); ++i) {
        text += (i > 0 ? "," : "") + tileString(row[i]);
    }
    return text + "]";
}

inline std::string boardString(const Board& board) {
    std::string text = "[";
    for (std::size_t i = 0; i < board.size(); ++i) {
        text += (i > 0 ? "," : "") + rowString(board[i]);
    }
    return text + "]";
}

inline void PrintTo(Tile tile, std::ostream* out) {
    *out << tileString(tile);
}
inline void PrintTo(const Row& row, std::ostream* out) {
    *out << rowString(row);
}
inline void PrintTo(const Board& board, std::ostream* out) {
    *out << boardString(board);
}
inline void PrintTo(Direction direction, std::ostream* out) {
    *out << directionName(direction);
}

}  // namespace puzzle
