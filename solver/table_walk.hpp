#pragma once

#include "solver/arrangement.hpp"
#include "solver/outcome.hpp"

namespace solver {

// The answers for boards that can reach the goal (fold_solution.hpp, claim 1), from the
// distance table. An arrangement the table does not reach has no solution, since its one hole
// never runs out of moves (claim 2).

// Three rows of three alone: the first, in the order L, U, R, D, of the shortest paths to the
// goal (claim 4).
SearchOutcome walkTable(const arrangement::Cells& start);

// Three rows of three among empty rows: the first, in the order L, U, R, D, of the shortest
// paths to the goal that hold a vertical move, since the board is not the goal before one
// drops the empty rows (claim 1).
SearchOutcome walkTableAmongEmptyRows(const arrangement::Cells& start);

}  // namespace solver
