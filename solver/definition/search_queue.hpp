#pragma once

#include <memory>
#include <optional>
#include <span>
#include <utility>
#include <vector>

#include "puzzle/direction.hpp"
#include "solver/definition/game_tree.hpp"
#include "solver/outcome.hpp"

namespace solver {

// The moves that lead from the root to a node, most recent first. A persistent list:
// `push` makes one new cell linked to the existing ones, which siblings and their
// descendants share instead of copying.
class Steps {
  public:
    Steps() = default;

    // These steps with one more, most recent, move in front.
    Steps push(puzzle::Direction direction) const;

    bool empty() const { return cell_ == nullptr; }

    // The moves in the order they are made, first move first.
    MovePath path() const;

  private:
    struct Cell {
        Cell(puzzle::Direction d, std::shared_ptr<Cell> r) : direction(d), rest(std::move(r)) {}
        Cell(const Cell&) = delete;
        Cell& operator=(const Cell&) = delete;
        Cell(Cell&&) = delete;
        Cell& operator=(Cell&&) = delete;
        ~Cell();

        puzzle::Direction direction;
        std::shared_ptr<Cell> rest;
    };

    std::shared_ptr<Cell> cell_;
};

// One entry of the search queue: an unexamined node and the steps that lead to it.
struct SearchItem {
    // Made in place from the node it takes over.
    SearchItem(GameTree&& tree, Steps taken) : node(std::move(tree)), steps(std::move(taken)) {}

    GameTree node;
    Steps steps;
};

// The first-in, first-out queue of the search: in queue order its items are those of `front`
// followed by those of `back` in reverse. Both sequences keep their head at the END of the
// vector, where taking and adding cost nothing and moving the queue allocates nothing:
// `front.back()` is the next item to be taken, `back.back()` the most recently added one.
// `front` begins with `first` when that holds an item: the initial queue keeps its one item
// there, so that making the queue of a root allocates nothing (the programs make one per
// board).
struct SearchQueue {
    std::optional<SearchItem> first;
    std::vector<SearchItem> front;
    std::vector<SearchItem> back;

    std::size_t size() const { return (first ? 1 : 0) + front.size() + back.size(); }
};

// The next item and the queue that remains without it, or nothing when the queue is empty.
// `back` is reversed into `front` only when `front` has run empty.
std::optional<std::pair<SearchItem, SearchQueue>> popQueue(SearchQueue queue);

// The queue with the items added at its end, in the order given. The items are moved into
// the queue, which lets the caller reuse the buffer that held them.
SearchQueue pushAll(SearchQueue queue, std::span<SearchItem> items);

// The queue the search starts from: one item in `front`, the root of a game tree with no
// steps, and nothing in `back`.
inline SearchQueue initialQueue(GameTree root) {
    SearchQueue queue;
    queue.first.emplace(std::move(root), Steps{});
    return queue;
}

}  // namespace solver
