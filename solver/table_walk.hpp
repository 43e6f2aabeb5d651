#pragma once

#include "solver/arrangement.hpp"
#include "solver/outcome.hpp"

namespace solver {

// The answer for a board that can reach the goal's shape and tiles (see `arrangement::cellsOf`),
// from the distance table: the first, in the order L, U, R, D, of its shortest paths to the
// goal, as the breadth-first search finds it; or no solution when its arrangement cannot be
// sorted, since its single hole can always move back and the game tree is infinite.
//
// `amongEmptyRows` tells that the board's three rows stand among empty rows. Such a board
// moves like its arrangement, but it is not the goal before a vertical move has dropped the
// empty rows: its answer is the first shortest path that holds a vertical move.
SearchOutcome solveByTable(const arrangement::Cells& start, bool amongEmptyRows);

}  // namespace solver
