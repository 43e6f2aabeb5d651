#include "solver/compact_search.hpp"

#include "puzzle/moves.hpp"
#include "solver/board_set.hpp"
#include "solver/compact_board.hpp"

namespace solver {

// Follows only L and U moves, and only from boards that admit neither R nor D and that no
// move gives back: the first board met that breaks this shows an infinite tree, and a queue
// that runs empty without one has exhausted a finite tree (fold_solution.hpp, claim 3). The
// boards are those of the root's frame, which holds their inert cells once
// (compact_board.hpp); the memory bound counts the frame, the set and the moved board.
SearchOutcome searchCompact(const puzzle::FlatBoard& board, std::size_t memoryBound) {
    auto [frame, moved] = compact::Frame::of(board);
    BoardSet met;
    met.insert(moved.view());
    // The set holds its own copy of the root; the root's array takes the moved boards.
    for (std::uint32_t next = 0; next < met.size(); ++next) {
        if (frame.bytes() + met.bytes() + moved.bytes() > memoryBound) {
            return SearchFailure::OutOfMemory;
        }
        for (const puzzle::Direction direction : puzzle::moveOrder) {
            // Looked up afresh for every move: an insertion may move the boards of the set.
            const compact::LiveView current = met.board(next);
            if (!frame.move(current, direction, moved)) {
                continue;
            }
            const bool undone =
                direction == puzzle::Direction::R || direction == puzzle::Direction::D;
            if (undone || moved.view() == current) {
                return SearchFailure::NoSolution;
            }
            met.insert(moved.view());
        }
    }
    return SearchFailure::QueueExhausted;
}

}  // namespace solver
