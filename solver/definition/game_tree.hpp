#pragma once

#include <utility>
#include <variant>
#include <vector>

#include "puzzle/board.hpp"
#include "puzzle/direction.hpp"
#include "puzzle/flat_board.hpp"

namespace solver {

// A node of a board's game tree that has not been examined yet: it holds only its board.
// Examining it (`examine`) works out whether it is `Done` or `N` with its children.
class GameTree {
  public:
    explicit GameTree(puzzle::FlatBoard board) : board_(std::move(board)) {}

    const puzzle::FlatBoard& board() const { return board_; }

  private:
    // Laid out flat, as the board reader gives it: a node costs two arrays whatever the
    // number of rows, and the root is answered where it was read.
    puzzle::FlatBoard board_;
};

// The node's board is the goal; the tree ends here.
struct Done {
    friend bool operator==(const Done&, const Done&) = default;
};

// The node's board is not the goal: one child per move that the board admits, in the
// order L, U, R, D. Each child is itself unexamined.
struct N {
    std::vector<std::pair<puzzle::Direction, GameTree>> children;
};

using Examined = std::variant<Done, N>;

// The root of a board's game tree, not yet examined.
inline GameTree unfoldSpiel(puzzle::FlatBoard board) {
    return GameTree(std::move(board));
}

// Works out a node: `Done` when its board is the goal, else `N` with a child for every move
// of `moveOrder` that is not refused.
Examined examine(const GameTree& node);

}  // namespace solver
