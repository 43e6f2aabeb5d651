/*
 * Builds the goal as a board value and tests boards against it, both from goalRows.
 */
#include "puzzle/board.hpp"

#include <algorithm>

namespace puzzle {

Board goalBoard() {
    Board board;
    board.reserve(goalRows.size());
    for (const auto& row : goalRows) {
        board.emplace_back(row.begin(), row.end());
    }
    return board;
}

bool isGoal(const Board& board) {
    // The sizes are compared first because std::equal gets no end for goalRows and would read past
    // it on a longer board.
    return board.size() == goalRows.size() &&
           std::equal(board.begin(), board.end(), goalRows.begin(),
                      [](const Row& row, const auto& goal) {
                          return std::equal(row.begin(), row.end(), goal.begin(), goal.end());
                      });
}

}  // namespace puzzle
