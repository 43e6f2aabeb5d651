#include "solver/compact_search.hpp"

#include <algorithm>

#include "puzzle/moves.hpp"
#include "solver/board_set.hpp"
#include "solver/compact_board.hpp"

namespace solver {

// Without a goal to find, the search only has to tell whether the boards reached lead back
// to themselves: the game tree is infinite exactly when they do. Three facts of the moves
// decide that at the first board that shows it.
//
// 1. A move that gives back its own board closes a cycle.
// 2. A successful R can always be undone by L: on every row of three, L undoes each clause of
//    R (it puts back a hole that R moved, and leaves a row that R left), and R and L keep the
//    shape. So a board that admits R leads back to itself through R and L.
// 3. A successful D can always be followed by U and D again: write T for the transposition and
//    R, L for the row shifts of every row, so that D is T R T and U is T L T. T gives every
//    board a shape sorted longest first, on which T T changes nothing, so from the board X,
//    D gives Y = T R T X, U then gives T L R T X = T T X, and D on that gives T R T X = Y
//    again: Y leads back to itself.
// Conversely, every cycle holds a move of these kinds. Give a board the count of how many
// rows and columns its holes stand below and right of the top-left cell, summed over the
// holes. An L that changes a board moves one hole of some rows one cell left and nothing
// else; a U that changes a board of sorted shape moves one hole of some columns one cell up.
// Both lower the count, and the only other moves that change the shape are a board's first
// vertical move, which gives it a sorted shape for good. So along L and U moves no board comes
// back, and a cycle needs a move of kind 1, 2 or 3.
//
// So the search follows only L and U moves, and only from boards that admit neither R nor D
// and that no move gives back: the first board that breaks this rule ends it with no
// solution, and a queue that runs empty without one means a finite tree.
SearchOutcome searchCompact(const puzzle::Board& board, std::size_t memoryBound) {
    BoardSet met;
    compact::Mover mover;
    compact::Board current;
    compact::Board moved;

    met.insert(compact::compactOf(board));
    for (std::uint32_t next = 0; next < met.size(); ++next) {
        const std::size_t held = met.bytes() + mover.bytes() +
                                 (current.capacity() + moved.capacity()) * sizeof(compact::Cell);
        if (held > memoryBound) {
            return SearchFailure::OutOfMemory;
        }
        const compact::View known = met.board(next);
        current.assign(known.begin(), known.end());
        for (const puzzle::Direction direction : puzzle::moveDirections) {
            if (!mover.move(current, direction, moved)) {
                continue;
            }
            const bool undone =
                direction == puzzle::Direction::R || direction == puzzle::Direction::D;
            if (undone || moved == current) {
                return SearchFailure::NoSolution;
            }
            met.insert(moved);
        }
    }
    return SearchFailure::QueueExhausted;
}

}  // namespace solver
