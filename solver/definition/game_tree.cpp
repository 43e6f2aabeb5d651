#include "solver/definition/game_tree.hpp"

#include "puzzle/moves.hpp"

namespace solver {

GameTree unfoldSpiel(puzzle::Board board) {
    return GameTree(std::move(board));
}

Examined examine(const GameTree& node) {
    if (puzzle::isGoal(node.board())) {
        return Done{};
    }
    N expanded;
    for (const puzzle::Direction direction : puzzle::moveOrder) {
        if (std::optional<puzzle::MoveResult> result = puzzle::moveOf(direction)(node.board())) {
            expanded.children.emplace_back(result->direction, GameTree(std::move(result->board)));
        }
    }
    return expanded;
}

}  // namespace solver
