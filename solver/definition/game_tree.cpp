/*
 * Expands a game tree by one level per call, working on `Board` values whichever form the node
 * holds.
 */
#include "solver/definition/game_tree.hpp"

#include "puzzle/moves.hpp"

namespace solver {

Examined examine(const GameTree& node) {
    // `board()` asserts a flat board, so a plain one is laid flat here first.
    const puzzle::Board board = node.plain() != nullptr
                                    ? puzzle::boardOf(puzzle::flatOf(*node.plain()))
                                    : puzzle::boardOf(node.board());
    if (puzzle::isGoal(board)) {
        return Done{};
    }
    N expanded;
    for (const puzzle::Direction direction : puzzle::moveOrder) {
        // A move that gives the board back unchanged still adds a child.
        if (std::optional<puzzle::MoveResult> result = puzzle::moveOf(direction)(board)) {
            expanded.children.emplace_back(result->direction,
                                           GameTree(puzzle::flatOf(result->board)));
        }
    }
    return expanded;
}

}  // namespace solver
