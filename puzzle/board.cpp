#include "puzzle/board.hpp"

#include <algorithm>

namespace puzzle {

bool isGoal(const Board& board) {
    // std::vector's equality compares sizes first and stops at the first unequal element.
    return goalBoard == board;
}

bool isThreeByThree(const Board& board) {
    return board.size() == 3 &&
           std::all_of(board.begin(), board.end(), [](const Row& row) { return row.size() == 3; });
}

}  // namespace puzzle
