/*
 * Stores each distinct board once and gives it a number, found again through a hash table with
 * linear probing. An insertion first makes room, then probes from the low bits of the hash until
 * it meets an equal board or a free slot. The table can be rebuilt from the stored boards alone,
 * so growing it changes no number.
 */
#include "solver/board_set.hpp"

#include <algorithm>
#include <cassert>

#include "solver/hash.hpp"
#include "solver/memory_bound.hpp"

namespace solver {

namespace {

constexpr std::uint64_t tagMask = ~std::uint64_t{0xFFFFFFFF};

}  // namespace

std::uint64_t BoardSet::hashOf(std::span<const compact::Cell> packed) {
    std::uint64_t hash = hash::start(packed.size());
    for (const compact::Cell cell : packed) {
        hash = hash::mix(hash, cell);
    }
    return hash::finish(hash);
}

BoardSet::Insertion BoardSet::insert(compact::LiveView board) {
    // At most half of the slots are taken, so the probe below meets a free one. The first
    // insertion makes 64 slots, the 33rd 128; the size stays a power of two, as `mask` needs.
    if (2 * (size() + 1) > slots_.size()) {
        grow();
    }
    const std::span<const compact::Cell> packed = board.packed();
    const std::uint64_t hash = hash_(packed);
    const std::size_t mask = slots_.size() - 1;
    for (std::size_t slot = static_cast<std::size_t>(hash) & mask;; slot = (slot + 1) & mask) {
        const std::uint64_t entry = slots_[slot];
        if (entry == 0) {
            const auto number = static_cast<std::uint32_t>(size());
            assert(number < UINT32_MAX);
            // Adding one keeps board 0 apart from a free slot. The number is read before `starts_`
            // grows, which raises `size()`.
            slots_[slot] = (hash & tagMask) | (std::uint64_t{number} + 1);
            starts_.push_back(cells_.size());
            cells_.push_back(packed.size());
            cells_.insert(cells_.end(), packed.begin(), packed.end());
            return {number, true};
        }
        if ((entry & tagMask) == (hash & tagMask)) {
            const auto number = static_cast<std::uint32_t>((entry & 0xFFFFFFFF) - 1);
            if (this->board(number) == board) {
                return {number, false};
            }
        }
    }
}

compact::LiveView BoardSet::board(std::uint32_t number) const {
    assert(number < size());
    const std::size_t start = starts_[number];
    return compact::LiveView(
        std::span<const compact::Cell>(cells_).subspan(start + 1, cells_[start]));
}

std::size_t BoardSet::bytes() const {
    return heapBytes(cells_.capacity() * sizeof(compact::Cell)) +
           heapBytes(starts_.capacity() * sizeof(std::size_t)) +
           heapBytes(slots_.capacity() * sizeof(std::uint64_t));
}

void BoardSet::grow() {
    std::vector<std::uint64_t> slots(slots_.empty() ? 64 : 2 * slots_.size(), 0);
    const std::size_t mask = slots.size() - 1;
    for (std::uint32_t number = 0; number < size(); ++number) {
        // The slots keep only the high half of a hash, while the low bits choose the slot, so it
        // is computed anew. The stored boards all differ, so none are compared.
        const std::uint64_t hash = hash_(board(number).packed());
        std::size_t slot = static_cast<std::size_t>(hash) & mask;
        while (slots[slot] != 0) {
            slot = (slot + 1) & mask;
        }
        slots[slot] = (hash & tagMask) | (std::uint64_t{number} + 1);
    }
    slots_.swap(slots);
}

}  // namespace solver
