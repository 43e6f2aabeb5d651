#pragma once

#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

#include "solver/compact_board.hpp"

namespace solver {

// The set of compact boards that a search has met, each numbered in the order it was first
// met: the boards lie back to back in one array, found again by open addressing over their
// numbers. Inserting allocates only when an array doubles.
class BoardSet {
  public:
    // Inserts the board when it is not in the set yet. Gives its number and whether it is new.
    std::pair<std::uint32_t, bool> insert(compact::View board);

    // The board with the given number; valid until the next insertion.
    compact::View board(std::uint32_t number) const;

    std::size_t size() const { return starts_.size(); }

    // The bytes that the set holds.
    std::size_t bytes() const;

  private:
    static std::uint64_t hashOf(compact::View board);
    void grow();

    // Each board's cells, preceded by how many there are.
    std::vector<compact::Cell> cells_;
    // Where each board starts in `cells_`, by number.
    std::vector<std::uint32_t> starts_;
    // Open addressing: 0 for a free slot, else the board's number plus one in the low half
    // and the high half of its hash in the high half.
    std::vector<std::uint64_t> slots_;
};

}  // namespace solver
