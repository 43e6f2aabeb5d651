#include "solver/board_set.hpp"

#include <algorithm>
#include <cassert>

namespace solver {

std::uint64_t BoardSet::hashOf(compact::View board) {
    std::uint64_t hash = 0x9E3779B97F4A7C15ULL ^ board.size();
    for (const compact::Cell cell : board) {
        hash = (hash ^ cell) * 0x100000001B3ULL;
    }
    return hash ^ (hash >> 29);
}

std::pair<std::uint32_t, bool> BoardSet::insert(compact::View board) {
    if (2 * (size() + 1) > slots_.size()) {
        grow();
    }
    const std::uint64_t hash = hashOf(board);
    const std::uint64_t tag = hash & ~std::uint64_t{0xFFFFFFFF};
    const std::size_t mask = slots_.size() - 1;
    for (std::size_t slot = static_cast<std::size_t>(hash) & mask;; slot = (slot + 1) & mask) {
        const std::uint64_t entry = slots_[slot];
        if (entry == 0) {
            const auto number = static_cast<std::uint32_t>(size());
            assert(number < UINT32_MAX && cells_.size() + 1 + board.size() <= UINT32_MAX);
            slots_[slot] = tag | (std::uint64_t{number} + 1);
            starts_.push_back(static_cast<std::uint32_t>(cells_.size()));
            cells_.push_back(static_cast<compact::Cell>(board.size()));
            cells_.insert(cells_.end(), board.begin(), board.end());
            return {number, true};
        }
        if ((entry & ~std::uint64_t{0xFFFFFFFF}) == tag) {
            const auto number = static_cast<std::uint32_t>((entry & 0xFFFFFFFF) - 1);
            const compact::View known = this->board(number);
            if (std::equal(known.begin(), known.end(), board.begin(), board.end())) {
                return {number, false};
            }
        }
    }
}

compact::View BoardSet::board(std::uint32_t number) const {
    assert(number < size());
    const std::size_t start = starts_[number];
    return compact::View(cells_).subspan(start + 1, cells_[start]);
}

std::size_t BoardSet::bytes() const {
    return cells_.capacity() * sizeof(compact::Cell) + starts_.capacity() * sizeof(std::uint32_t) +
           slots_.capacity() * sizeof(std::uint64_t);
}

void BoardSet::grow() {
    std::vector<std::uint64_t> slots(slots_.empty() ? 64 : 2 * slots_.size(), 0);
    const std::size_t mask = slots.size() - 1;
    for (std::uint32_t number = 0; number < size(); ++number) {
        const std::uint64_t hash = hashOf(board(number));
        std::size_t slot = static_cast<std::size_t>(hash) & mask;
        while (slots[slot] != 0) {
            slot = (slot + 1) & mask;
        }
        slots[slot] = (hash & ~std::uint64_t{0xFFFFFFFF}) | (std::uint64_t{number} + 1);
    }
    slots_.swap(slots);
}

}  // namespace solver
