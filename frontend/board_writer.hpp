#pragma once

#include <string>

#include "puzzle/board.hpp"

namespace frontend {

// The canonical text of a board, which the board reader reads back as the same board:
// rows in brackets, separated by commas without blanks, each tile `Loch` or `I n` with n in
// decimal, e.g. [[I 1,I 2,I 3],[I 4,I 5,I 6],[I 7,Loch,I 8]].
std::string writeBoard(const puzzle::Board& board);

// The canonical text of one row of a board, e.g. [I 7,Loch,I 8], and of one tile, e.g. Loch
// or I -5: the pieces of `writeBoard`.
std::string writeRow(const puzzle::Row& row);
std::string writeTile(puzzle::Tile tile);

}  // namespace frontend
