#pragma once

#include <string>

#include "puzzle/board.hpp"

namespace frontend {

// The canonical text of a board, which the board reader reads back as the same board:
// rows in brackets, separated by commas without blanks, each tile `Loch` or `I n` with n in
// decimal, e.g. [[I 1,I 2,I 3],[I 4,I 5,I 6],[I 7,Loch,I 8]].
std::string writeBoard(const puzzle::Board& board);

}  // namespace frontend
