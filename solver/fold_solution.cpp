#include "solver/fold_solution.hpp"

#include <algorithm>
#include <new>
#include <utility>
#include <variant>

#include "solver/arrangement.hpp"
#include "solver/compact_search.hpp"
#include "solver/definition/general_search.hpp"
#include "solver/table_walk.hpp"

namespace solver {

namespace {

// The outcome for the board of a queue's only item, decided by the rules before any search:
//
// 1. A board that can reach the goal's shape and tiles (three rows of three holding the hole
//    and 1 to 8, perhaps among empty rows; see `arrangement::cellsOf`) is answered from the
//    distance table, which holds the exact distance of every arrangement modulo 3, so the
//    walk over it gives the first shortest path, or tells that there is none.
// 2. Any other board never reaches the goal. With at most one hole its game tree is
//    infinite: L or R always gives a board (the only row that can refuse one of them holds
//    the hole at that end, and then the other one succeeds), and from it the opposite move
//    leads straight back, or the move gave back the board itself. So it has no solution.
// 3. The rest, boards with two holes or more, may have a finite tree: the search over
//    compact boards tells which.
SearchOutcome decide(const puzzle::Board& board) {
    if (const std::optional<arrangement::Cells> cells = arrangement::cellsOf(board)) {
        return solveByTable(*cells, !puzzle::isThreeByThree(board));
    }
    if (puzzle::holeCount(board) <= 1) {
        return SearchFailure::NoSolution;
    }
    return searchCompact(board, searchMemoryBound);
}

// A queue of one item is answered by `decide`, its item's steps in front of the path. Any
// other queue goes to the plain search, which serves it item by item in queue order.
SearchOutcome answer(SearchQueue queue) {
    if (queue.size() != 1) {
        return searchGeneral(std::move(queue));
    }
    const SearchItem& only = queue.front.empty() ? queue.back.front() : queue.front.front();
    SearchOutcome outcome = decide(only.node.board());
    if (MovePath* path = std::get_if<MovePath>(&outcome); path != nullptr && !only.steps.empty()) {
        MovePath steps = only.steps.path();
        steps.insert(steps.end(), path->begin(), path->end());
        *path = std::move(steps);
    }
    return outcome;
}

}  // namespace

SearchOutcome foldSolution(SearchQueue queue) {
    try {
        return answer(std::move(queue));
    } catch (const std::bad_alloc&) {
        return SearchFailure::OutOfMemory;
    }
}

}  // namespace solver
