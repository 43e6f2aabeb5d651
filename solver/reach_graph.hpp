#pragma once

#include <cstdint>
#include <utility>
#include <vector>

namespace solver {

// The graph of the boards that a search has reached, with one edge for every successful
// move of an examined board. It tells whether the boards lead back to themselves, that is,
// whether the game tree over them is infinite. A move back to the board itself or to the
// board it was first reached from closes a cycle at once; only while no such short cycle
// is known are the edges kept for a full check.
class ReachGraph {
  public:
    static constexpr std::uint32_t noParent = UINT32_MAX;

    // Reserves room for the given number of boards.
    void reserve(std::size_t boards) { parent_.reserve(boards); }

    // Adds the next board, first reached from `parent` (or from no board). Gives its index.
    std::uint32_t addBoard(std::uint32_t parent) {
        parent_.push_back(parent);
        return static_cast<std::uint32_t>(parent_.size() - 1);
    }

    std::uint32_t parent(std::uint32_t board) const { return parent_[board]; }

    std::size_t size() const { return parent_.size(); }

    // Records the move from one reached board to another.
    void addEdge(std::uint32_t from, std::uint32_t to) {
        if (cycle_) {
            return;
        }
        if (to == from || to == parent_[from]) {
            cycle_ = true;
            edges_.clear();
            edges_.shrink_to_fit();
            return;
        }
        edges_.emplace_back(from, to);
    }

    // True when some reached board leads back to itself.
    bool hasCycle() const;

  private:
    std::vector<std::uint32_t> parent_;
    std::vector<std::pair<std::uint32_t, std::uint32_t>> edges_;
    bool cycle_ = false;
};

}  // namespace solver
