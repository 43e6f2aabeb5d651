#include "puzzle/board.hpp"

namespace puzzle {

bool isGoal(const Board& board) {
    // std::vector's equality compares sizes first and stops at the first unequal element.
    return goalBoard == board;
}

}  // namespace puzzle
