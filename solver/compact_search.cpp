#include "solver/compact_search.hpp"

#include <algorithm>

#include "puzzle/moves.hpp"
#include "solver/board_set.hpp"
#include "solver/compact_board.hpp"

namespace solver {

// Without a goal to find, the search only has to tell whether the boards reached lead back
// to themselves: the game tree is infinite exactly when they do. Three kinds of move show at
// once that they do:
//
// 1. A move that gives back its own board.
// 2. A successful R. L undoes it: on a row of three, each clause of R either moves a hole one
//    cell right, which L's clauses move back, or leaves the row, which L leaves too; and both
//    keep every row's length. So the board leads back to itself through R and then L.
// 3. A successful D. Write T for the transposition and R, L for the shifts of every row, so
//    that D is T R T and U is T L T. A transposed board has its rows sorted longest first,
//    and T T gives such a board back unchanged. So from a board X, D gives Y = T R T X; U on
//    Y gives T L R T X = T T X, by kind 2; and D on that gives T R T X = Y again.
//
// Conversely, every cycle holds a move of these kinds. Count, for a board, the rows above and
// the columns left of each hole, summed over its holes. An L that changes a board moves one
// hole of some rows one cell left and nothing else, and a U that changes a board of sorted
// rows moves one hole of some columns one cell up: both lower the count. The one other L or U
// that changes a board, the first vertical move of a board whose rows are not sorted, sorts
// them for good, and no move unsorts them. So no sequence of L and U moves that change the
// board comes back to where it started.
//
// So the search follows only L and U moves, and only from boards that admit neither R nor D
// and that no move gives back: the first board that breaks this ends the search with no
// solution, and a queue that runs empty without one has exhausted a finite tree.
//
// Empty rows change none of this, so the search starts from the board without them: the
// horizontal moves of both boards shift the same rows, refuse alike and give back their board
// alike, and a vertical move gives both the same board, since the columns leave empty rows
// out. (That a vertical move never gives back a board with empty rows does not matter: when
// it gives back the board without them, the board with them reaches that one, which then
// gives itself back.)
SearchOutcome searchCompact(const puzzle::Board& board, std::size_t memoryBound) {
    BoardSet met;
    compact::Mover mover;
    compact::Board moved;

    compact::Board root = compact::compactOf(board);
    compact::dropEmptyRows(root);
    met.insert(root);
    root = compact::Board{};  // the set holds its own copy
    for (std::uint32_t next = 0; next < met.size(); ++next) {
        if (met.bytes() + mover.bytes() + moved.capacity() * sizeof(compact::Cell) > memoryBound) {
            return SearchFailure::OutOfMemory;
        }
        for (const puzzle::Direction direction : puzzle::moveDirections) {
            // Looked up afresh for every move: an insertion may move the boards of the set.
            const compact::View current = met.board(next);
            if (!mover.move(current, direction, moved)) {
                continue;
            }
            const bool undone =
                direction == puzzle::Direction::R || direction == puzzle::Direction::D;
            if (undone || std::equal(moved.begin(), moved.end(), current.begin(), current.end())) {
                return SearchFailure::NoSolution;
            }
            met.insert(moved);
        }
    }
    return SearchFailure::QueueExhausted;
}

}  // namespace solver
