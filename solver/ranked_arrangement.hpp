#pragma once

#include <array>
#include <cassert>
#include <cstddef>
#include <cstdint>

#include "puzzle/direction.hpp"
#include "solver/arrangement.hpp"

namespace solver::arrangement {

// An arrangement with its rank and the digits that the rank sums (see `rank`), for the walk
// over the distance table. A slide changes only the digits of the cells from the hole to the
// cell it swaps with, so the rank of a neighbour comes from at most four digits, without a
// count over all nine cells. Gives the same ranks as `rank` and the same arrangements as
// `slide`.
class Ranked {
  public:
    constexpr explicit Ranked(const Cells& cells) : cells_(cells) {
        for (std::size_t i = 0; i < cells.size(); ++i) {
            for (std::size_t j = i + 1; j < cells.size(); ++j) {
                smallerLater_[i] += cells[j] < cells[i] ? 1 : 0;
            }
            rank_ += smallerLater_[i] * rankWeight[i];
            if (cells[i] == 0) {
                hole_ = static_cast<std::uint8_t>(i);
            }
        }
    }

    constexpr const Cells& cells() const { return cells_; }
    constexpr std::uint32_t rank() const { return rank_; }
    constexpr std::size_t hole() const { return hole_; }

    // Whether the hole has a neighbour in the direction.
    constexpr bool canSlide(puzzle::Direction direction) const {
        switch (direction) {
            case puzzle::Direction::L:
                return hole_ % 3 != 0;
            case puzzle::Direction::R:
                return hole_ % 3 != 2;
            case puzzle::Direction::U:
                return hole_ >= 3;
            case puzzle::Direction::D:
                return hole_ < 6;
        }
        return false;
    }

    // The arrangement after the hole swaps with its neighbour in the direction, which it must
    // have. Cells before the lower of the two and after the higher keep their digits, since
    // the values after them stay the same.
    constexpr Ranked slid(puzzle::Direction direction) const {
        assert(canSlide(direction));
        Ranked next = *this;
        const std::size_t hole = hole_;
        const std::size_t to = hole + offset(direction) - 3;
        const std::uint8_t value = cells_[to];
        std::uint32_t rank = rank_;
        const auto setDigit = [&](std::size_t cell, unsigned digit) {
            rank = rank + digit * rankWeight[cell] - next.smallerLater_[cell] * rankWeight[cell];
            next.smallerLater_[cell] = static_cast<std::uint8_t>(digit);
        };
        if (to > hole) {
            // The value moves back past the cells between, and the hole takes its place.
            unsigned passedSmaller = 0;
            for (std::size_t between = hole + 1; between < to; ++between) {
                const bool larger = cells_[between] > value;
                passedSmaller += larger ? 0 : 1;
                setDigit(between, smallerLater_[between] + 1U - (larger ? 1U : 0U));
            }
            setDigit(hole, smallerLater_[to] + 1U + passedSmaller);
            setDigit(to, 0);
        } else {
            // The value moves on past the cells between, and the hole takes its place.
            unsigned passedSmaller = 0;
            for (std::size_t between = to + 1; between < hole; ++between) {
                const bool larger = cells_[between] > value;
                passedSmaller += larger ? 0 : 1;
                setDigit(between, smallerLater_[between] - 1U + (larger ? 1U : 0U));
            }
            setDigit(hole, smallerLater_[to] - 1U - passedSmaller);
            setDigit(to, 0);
        }
        next.cells_[hole] = value;
        next.cells_[to] = 0;
        next.hole_ = static_cast<std::uint8_t>(to);
        next.rank_ = rank;
        return next;
    }

  private:
    // The cell the hole swaps with, as its offset from the hole plus 3.
    static constexpr std::size_t offset(puzzle::Direction direction) {
        switch (direction) {
            case puzzle::Direction::L:
                return 2;
            case puzzle::Direction::R:
                return 4;
            case puzzle::Direction::U:
                return 0;
            case puzzle::Direction::D:
                return 6;
        }
        return 3;
    }

    Cells cells_;
    // Digit i: the number of values smaller than that of cell i in the cells after it.
    std::array<std::uint8_t, 9> smallerLater_{};
    std::uint8_t hole_ = 0;
    std::uint32_t rank_ = 0;
};

}  // namespace solver::arrangement
