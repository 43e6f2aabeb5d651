#pragma once

#include <cstddef>

#include "puzzle/flat_board.hpp"
#include "solver/outcome.hpp"

namespace solver {

// The search from a board that cannot reach the goal (its tiles are not the goal's, or its
// shape can never become the goal's), on compact boards: it tells a finite game tree, which
// exhausts the queue, from an infinite one, which has no solution. It stops at the first
// board met that shows the tree to be infinite. `memoryBound` bounds the bytes it holds;
// the root's own moves are tried on the board as given, before it holds any, so a root that
// shows the tree to be infinite is answered so under any bound.
SearchOutcome searchCompact(const puzzle::FlatBoard& board, std::size_t memoryBound);

}  // namespace solver
