#pragma once

#include <array>
#include <cstddef>
#include <optional>

#include "puzzle/direction.hpp"
#include "solver/arrangement.hpp"
#include "solver/outcome.hpp"

namespace solver {

// The answers for boards that can reach the goal (fold_solution.hpp, claim 1), from the
// distance table. An arrangement the table does not reach has no solution, since its one hole
// never runs out of moves (claim 2).

// No arrangement is farther from the goal than this.
inline constexpr std::size_t longestPath = 31;

// Room for the moves of a walk: the longest path, and the slack that the walk writes past its
// last move, since it writes its moves a whole jump at a time.
using WalkMoves = std::array<puzzle::Direction, longestPath + 18>;

// Three rows of three alone: the moves of the first, in the order L, U, R, D, of the shortest
// paths to the goal (claim 4), written from the front of `moves`, and their number; nothing
// when the arrangement cannot reach the goal. Allocates nothing.
std::optional<std::size_t> walkTableInto(const arrangement::Cells& start, WalkMoves& moves);

// The same path as a `MovePath`, or no solution.
SearchOutcome walkTable(const arrangement::Cells& start);

// Three rows of three among empty rows: the first, in the order L, U, R, D, of the shortest
// paths to the goal that hold a vertical move, since the board is not the goal before one
// drops the empty rows (claim 1).
SearchOutcome walkTableAmongEmptyRows(const arrangement::Cells& start);

}  // namespace solver
