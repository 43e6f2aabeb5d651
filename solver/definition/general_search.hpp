#pragma once

#include <cstddef>

#include "solver/definition/search_queue.hpp"
#include "solver/memory_bound.hpp"
#include "solver/outcome.hpp"

namespace solver {

// The breadth-first search over the game tree exactly as it is defined, on `Board` values:
// nodes are taken from the queue in order, examined when taken, and the path of the first
// goal node taken is the answer. A board is queued only the first time the search meets it;
// the boards met before are reached again by no shorter and no earlier move sequence, so
// skipping them keeps every result. When the queue runs empty, the graph of reached boards
// tells a finite game tree (the exhausted queue) from an infinite one without a goal (no
// solution). `memoryBound` bounds the bytes of the boards held, counted by `heapBytes`.
//
// This is the plain form of the search that every faster path is checked against; the
// program runs it only for a queue that does not hold exactly one item.
SearchOutcome searchGeneral(SearchQueue queue, std::size_t memoryBound = searchMemoryBound);

}  // namespace solver
