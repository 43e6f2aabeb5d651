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

std::size_t holeCount(const Board& board) {
    std::size_t holes = 0;
    for (const Row& row : board) {
        // Only the hole's flag is read, which a loop over long rows does quickly.
        holes += static_cast<std::size_t>(
            std::count_if(row.begin(), row.end(), [](Tile tile) { return tile.isLoch(); }));
    }
    return holes;
}

}  // namespace puzzle
