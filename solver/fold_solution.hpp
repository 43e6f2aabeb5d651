#pragma once

#include "solver/definition/search_queue.hpp"
#include "solver/outcome.hpp"

namespace solver {

// The search's entry: the path of the first goal node that the breadth-first search over the
// game tree takes from the queue, first move first (the steps of the node's item included),
// or the failure that ends the search. It chooses, for the board at hand, the fastest of the
// ways below that gives exactly that outcome.
SearchOutcome foldSolution(SearchQueue queue);

}  // namespace solver
