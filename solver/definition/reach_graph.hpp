#pragma once

#include <cassert>
#include <cstdint>
#include <utility>
#include <vector>

namespace solver {

// The graph of the boards that a search has reached: one node per board, numbered in the
// order the boards are met, and one edge for every successful move of an examined board. The
// graph holds no boards; the search keeps which board each node stands for. It tells whether
// the boards lead back to themselves, that is, whether the game tree over them is infinite.
class ReachGraph {
  public:
    // Adds a node for the next board met; gives its number.
    std::uint32_t addNode() { return nodes_++; }

    std::size_t size() const { return nodes_; }

    // Records the move from the board of one node to that of another (or to its own).
    void addEdge(std::uint32_t from, std::uint32_t to) {
        assert(from < nodes_ && to < nodes_);
        edges_.emplace_back(from, to);
    }

    // True when some node leads back to itself, by one edge or by several.
    bool hasCycle() const;

  private:
    std::uint32_t nodes_ = 0;
    std::vector<std::pair<std::uint32_t, std::uint32_t>> edges_;
};

}  // namespace solver
