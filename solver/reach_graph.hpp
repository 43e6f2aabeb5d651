#pragma once

#include <cassert>
#include <cstdint>
#include <utility>
#include <vector>

namespace solver {

// The graph of the boards that a search has reached, with one edge for every successful
// move of an examined board. It tells whether the boards lead back to themselves, that is,
// whether the game tree over them is infinite.
class ReachGraph {
  public:
    // Adds the next board; gives its index.
    std::uint32_t addBoard() { return boards_++; }

    std::size_t size() const { return boards_; }

    // Records the move from one reached board to another (or to itself).
    void addEdge(std::uint32_t from, std::uint32_t to) {
        assert(from < boards_ && to < boards_);
        edges_.emplace_back(from, to);
    }

    // True when some reached board leads back to itself, by one move or by several.
    bool hasCycle() const;

  private:
    std::uint32_t boards_ = 0;
    std::vector<std::pair<std::uint32_t, std::uint32_t>> edges_;
};

}  // namespace solver
