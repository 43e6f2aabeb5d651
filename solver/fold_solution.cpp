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

// The outcome for the board of a queue's only item, the root of its game tree: from the distance
// table when the board can reach the goal (fold_solution.hpp, claims 1 and 4); no solution for any
// other board with at most one hole (claim 2); else what the search over compact boards finds
// (claim 3).
SearchOutcome answerBoard(const GameTree& node) {
    // The reader gives three rows of three of the hole and the tiles 1 to 8 as their nine
    // cells: an arrangement whose rows stand alone (claim 1), answered without a board.
    if (const puzzle::PlainBoard* plain = node.plain()) {
        return walkTable(plain->cells);
    }
    const puzzle::FlatBoard& board = node.board();
    if (const std::optional<arrangement::Reachable> reachable =
            arrangement::reachableArrangement(board)) {
        return reachable->rows == arrangement::Rows::Alone
                   ? walkTable(reachable->cells)
                   : walkTableAmongEmptyRows(reachable->cells);
    }
    if (puzzle::holeCount(board, 2) <= 1) {
        return SearchFailure::NoSolution;
    }
    return searchCompact(board, searchMemoryBound);
}

}  // namespace

std::optional<std::size_t> answerPlain(const puzzle::PlainBoard& board, WalkMoves& moves) {
    return walkTableInto(board.cells, moves);
}

// A queue of one item is answered by `answerBoard`, its item's steps in front of the path. Any
// other queue goes to the plain search, which serves it item by item in queue order.
SearchOutcome foldSolution(SearchQueue queue) {
    try {
        // The programs' queue: the root alone, without steps before it.
        if (queue.first && queue.first->steps.empty() && queue.front.empty() &&
            queue.back.empty()) {
            return answerBoard(queue.first->node);
        }
        if (queue.size() != 1) {
            return searchGeneral(std::move(queue));
        }
        const SearchItem& only = queue.first           ? *queue.first
                                 : queue.front.empty() ? queue.back.front()
                                                       : queue.front.front();
        SearchOutcome outcome = answerBoard(only.node);
        if (MovePath* path = std::get_if<MovePath>(&outcome);
            path != nullptr && !only.steps.empty()) {
            MovePath steps = only.steps.path();
            steps.append(path->begin(), path->end());
            *path = std::move(steps);
        }
        return outcome;
    } catch (const std::bad_alloc&) {
        return SearchFailure::OutOfMemory;
    }
}

}  // namespace solver
