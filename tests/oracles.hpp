#pragma once

// Plain references for the tests: an independent breadth-first pass over arrangements, and
// applying a path with the board moves.

#include <algorithm>
#include <array>
#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "puzzle/moves.hpp"
#include "solver/search_queue.hpp"

namespace solver {

using Arrangement = std::array<int, 9>;
using Distances = std::map<Arrangement, int>;

inline puzzle::Board boardOf(const Arrangement& cells) {
    puzzle::Board board(3);
    for (std::size_t i = 0; i < 9; ++i) {
        board[i / 3].push_back(cells[i] == 0 ? puzzle::Loch : puzzle::I(cells[i]));
    }
    return board;
}

inline std::string pathString(const MovePath& path) {
    std::string text = "[";
    for (std::size_t i = 0; i < path.size(); ++i) {
        text += (i > 0 ? "," : "") + std::string(puzzle::directionName(path[i]));
    }
    return text + "]";
}

// The distances of all solvable arrangements, by a breadth-first pass from the goal that
// swaps cells of an array, independent of the board moves.
inline Distances distancesFromGoal() {
    Distances distance;
    std::vector<Arrangement> frontier{{1, 2, 3, 4, 5, 6, 7, 8, 0}};
    distance[frontier[0]] = 0;
    for (std::size_t next = 0; next < frontier.size(); ++next) {
        const Arrangement cells = frontier[next];
        const int hole = static_cast<int>(std::find(cells.begin(), cells.end(), 0) - cells.begin());
        for (const int step : {-1, 1, -3, 3}) {
            const int to = hole + step;
            if (to < 0 || to > 8 || ((step == 1 || step == -1) && to / 3 != hole / 3)) {
                continue;
            }
            Arrangement moved = cells;
            std::swap(moved[static_cast<std::size_t>(hole)], moved[static_cast<std::size_t>(to)]);
            if (distance.emplace(moved, distance[cells] + 1).second) {
                frontier.push_back(moved);
            }
        }
    }
    return distance;
}

// The board after the moves of the path; every move must succeed.
inline puzzle::Board applyPath(puzzle::Board board, const MovePath& path) {
    for (const puzzle::Direction direction : path) {
        const std::size_t move = direction == puzzle::Direction::L   ? 0
                                 : direction == puzzle::Direction::U ? 1
                                 : direction == puzzle::Direction::R ? 2
                                                                     : 3;
        std::optional<puzzle::MoveResult> moved = puzzle::allMoves[move](board);
        if (!moved) {
            ADD_FAILURE() << "refused move in " << pathString(path);
            return board;
        }
        board = std::move(moved->board);
    }
    return board;
}

}  // namespace solver
