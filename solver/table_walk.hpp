#pragma once

#include <optional>

#include "puzzle/board.hpp"
#include "solver/search.hpp"

namespace solver {

// The answer for a board of three rows of three tiles with exactly one hole, from the
// table of distances to the goal; nothing for any other board.
//
// With the tiles 1 to 8 each once and a solvable arrangement, the path walks from the
// board taking at each step the first move, in the order L, U, R, D, that leads one step
// closer to the goal: the first of the shortest paths in that order, as the breadth-first
// search finds it. Any other such board cannot reach the goal, and its single hole can
// always move back, so it has no solution.
std::optional<SearchOutcome> solveByTable(const puzzle::Board& board);

}  // namespace solver
