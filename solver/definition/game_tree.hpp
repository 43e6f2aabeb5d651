#pragma once

#include <cassert>
#include <utility>
#include <variant>
#include <vector>

#include "puzzle/board.hpp"
#include "puzzle/direction.hpp"
#include "puzzle/flat_board.hpp"
#include "puzzle/plain_board.hpp"

namespace solver {

// A node of a board's game tree that has not been examined yet: it holds only its board.
// Examining it (`examine`) works out whether it is `Done` or `N` with its children.
class GameTree {
  public:
    explicit GameTree(puzzle::FlatBoard board) : board_(std::move(board)) {}
    explicit GameTree(puzzle::ReadBoard&& board) : board_(std::move(board)) {}

    // The node's board laid out flat; only for a node whose board is not plain (see `plain`).
    const puzzle::FlatBoard& board() const {
        const auto* flat = std::get_if<puzzle::FlatBoard>(&board_);
        assert(flat != nullptr);
        return *flat;
    }

    // The node's board when it is plain, as the reader gives three rows of three that hold
    // the hole and the tiles 1 to 8; nothing otherwise.
    const puzzle::PlainBoard* plain() const { return std::get_if<puzzle::PlainBoard>(&board_); }

    // The same node with its board laid out flat, which `board` then gives.
    GameTree laidFlat() && { return GameTree(puzzle::flatOf(std::move(board_))); }

  private:
    // As the board reader gives it: a plain board in place, or laid out flat, where a node
    // costs two arrays whatever the number of rows. The root is answered where it was read;
    // every child is laid out flat.
    puzzle::ReadBoard board_;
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
inline GameTree unfoldSpiel(puzzle::ReadBoard&& board) {
    return GameTree(std::move(board));
}
inline GameTree unfoldSpiel(puzzle::FlatBoard board) {
    return GameTree(std::move(board));
}

// Works out a node, of either form: `Done` when its board is the goal, else `N` with a child for
// every move of `moveOrder` that is not refused.
Examined examine(const GameTree& node);

}  // namespace solver
