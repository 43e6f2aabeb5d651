#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "solver/compact_board.hpp"

namespace solver {

// The set of boards that the compact search has met, each numbered in the order it was first
// met: the boards lie back to back in one array, found again by open addressing over their
// numbers. Inserting allocates only when an array doubles.
class BoardSet {
  public:
    // The hash of a board's packed form (compact::LiveView::packed).
    using Hash = std::uint64_t (*)(std::span<const compact::Cell>);
    static std::uint64_t hashOf(std::span<const compact::Cell> packed);

    // `hash` stands in for `hashOf` where a test needs boards whose hashes collide.
    explicit BoardSet(Hash hash = hashOf) : hash_(hash) {}

    struct Insertion {
        // The board's number.
        std::uint32_t number;
        // Whether the board was not in the set before.
        bool isNew;

        friend bool operator==(const Insertion&, const Insertion&) = default;
    };

    // Inserts the board when it is not in the set yet.
    Insertion insert(compact::LiveView board);

    // The board with the given number; valid until the next insertion.
    compact::LiveView board(std::uint32_t number) const;

    std::size_t size() const { return starts_.size(); }

    // The heap bytes that the set holds (memory_bound.hpp).
    std::size_t bytes() const;

  private:
    void grow();

    Hash hash_;
    // Each board's packed form, preceded by its length.
    std::vector<compact::Cell> cells_;
    // Where each board starts in `cells_`, by number.
    std::vector<std::size_t> starts_;
    // Open addressing: 0 for a free slot, else the board's number plus one in the low half
    // and the high half of its hash, its tag, in the high half. A matching tag only says
    // that the boards may be equal: they are compared cell by cell.
    std::vector<std::uint64_t> slots_;
};

}  // namespace solver
