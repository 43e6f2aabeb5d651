#pragma once

#include <array>
#include <cassert>
#include <cstddef>
#include <cstdint>

#include "puzzle/direction.hpp"
#include "solver/arrangement.hpp"

namespace solver::arrangement {

// An arrangement with its rank and the digits that the rank sums (see `rank`), for the walk
// over the distance table. A slide changes the digits of the hole's cell, of the cell it
// swaps with and of the cells between, and no other, since every other cell keeps the values
// after it; so the rank of a neighbour comes from at most four digits, without a count over
// all nine cells. Gives the same ranks as `rank` and the same arrangements as `slide`.
//
// When the hole's cell takes the value v from cell `to` and passes the cells between (two
// for a vertical slide, none for a horizontal one), with sigma +1 when `to` comes after the
// hole's cell and -1 when before, and s whether a cell between holds a value smaller than v:
// - the hole's cell takes the digit of `to` plus sigma (1 + the s of the cells between): the
//   hole, the smallest value, now comes after v or no longer does, and so do the cells between;
// - each cell between changes its digit by sigma s: the hole and v change sides;
// - `to` takes the digit 0, since it now holds the hole.
class Ranked {
  public:
    // The digits from the last cell to the first, each the count of the smaller values among
    // those already seen.
    constexpr explicit Ranked(const Cells& cells) {
        unsigned later = 0;  // bit v: the value v is in a later cell
        for (std::size_t i = cells.size(); i-- > 0;) {
            const unsigned value = cells[i];
            const std::uint32_t smallerLater = bitCount[later & ((1U << value) - 1U)];
            later |= 1U << value;
            rank_ += smallerLater * rankWeight[i];
            cells_ |= std::uint64_t{value} << at(i);
            digits_ |= std::uint64_t{smallerLater} << at(i);
            if (value == 0) {
                hole_ = static_cast<std::uint32_t>(i);
            }
        }
    }

    constexpr Cells cells() const {
        Cells cells{};
        for (std::size_t i = 0; i < cells.size(); ++i) {
            cells[i] = static_cast<std::uint8_t>((cells_ >> at(i)) & 15U);
        }
        return cells;
    }
    constexpr std::uint32_t rank() const { return rank_; }
    constexpr std::size_t hole() const { return hole_; }

    // Whether the hole has a neighbour in the direction.
    constexpr bool canSlide(puzzle::Direction direction) const {
        return (slidesFrom[hole_] & (1U << static_cast<unsigned>(direction))) != 0;
    }

    // The rank after the slide in the direction, which the hole must be able to make.
    template <puzzle::Direction direction>
    constexpr std::uint32_t rankAfter() const {
        return change<direction>().rank;
    }

    // The arrangement after the slide in the direction, which the hole must be able to make.
    template <puzzle::Direction direction>
    constexpr Ranked slid() const {
        assert(canSlide(direction));
        const Change moved = change<direction>();
        Ranked next = *this;
        next.rank_ = moved.rank;
        next.cells_ = moved.cells;
        next.digits_ = moved.digits;
        next.hole_ = static_cast<std::uint32_t>(static_cast<int>(hole_) + offset(direction));
        return next;
    }

    // The same for a direction that is not known at compile time.
    constexpr std::uint32_t rankAfter(puzzle::Direction direction) const {
        return dispatch<std::uint32_t>(direction,
                                       [this]<puzzle::Direction d>() { return rankAfter<d>(); });
    }
    constexpr Ranked slid(puzzle::Direction direction) const {
        return dispatch<Ranked>(direction, [this]<puzzle::Direction d>() { return slid<d>(); });
    }

  private:
    // Cell i in bits at(i) to at(i) + 3 of a word. The bits of three cells before the first
    // and after the last are 0, so that once the word is shifted by the hole's cell, any cell
    // within three of it is read with a fixed shift.
    static constexpr unsigned at(std::size_t cell) { return 12 + 4 * static_cast<unsigned>(cell); }

    // The number of bits set in each set of the values 0 to 8.
    static constexpr std::array<std::uint8_t, 512> bitCount = [] {
        std::array<std::uint8_t, 512> counts{};
        for (std::size_t set = 1; set < counts.size(); ++set) {
            counts[set] = static_cast<std::uint8_t>(counts[set / 2] + set % 2);
        }
        return counts;
    }();

    // Bit d: the hole in the cell can slide in the direction d.
    static constexpr std::array<std::uint8_t, 9> slidesFrom = [] {
        std::array<std::uint8_t, 9> slides{};
        for (std::size_t cell = 0; cell < 9; ++cell) {
            const auto bit = [](puzzle::Direction direction) {
                return 1U << static_cast<unsigned>(direction);
            };
            slides[cell] =
                static_cast<std::uint8_t>((cell % 3 != 0 ? bit(puzzle::Direction::L) : 0) |
                                          (cell % 3 != 2 ? bit(puzzle::Direction::R) : 0) |
                                          (cell >= 3 ? bit(puzzle::Direction::U) : 0) |
                                          (cell < 6 ? bit(puzzle::Direction::D) : 0));
        }
        return slides;
    }();

    // The weights of the digits, with three zeros before the first and after the last.
    static constexpr std::array<std::int32_t, 15> weights = [] {
        std::array<std::int32_t, 15> padded{};
        for (std::size_t cell = 0; cell < 9; ++cell) {
            padded[cell + 3] = static_cast<std::int32_t>(rankWeight[cell]);
        }
        return padded;
    }();

    static constexpr int offset(puzzle::Direction direction) {
        switch (direction) {
            case puzzle::Direction::L:
                return -1;
            case puzzle::Direction::R:
                return 1;
            case puzzle::Direction::U:
                return -3;
            case puzzle::Direction::D:
                return 3;
        }
        return 0;
    }

    template <typename Result, typename Run>
    static constexpr Result dispatch(puzzle::Direction direction, const Run& run) {
        switch (direction) {
            case puzzle::Direction::L:
                return run.template operator()<puzzle::Direction::L>();
            case puzzle::Direction::R:
                return run.template operator()<puzzle::Direction::R>();
            case puzzle::Direction::U:
                return run.template operator()<puzzle::Direction::U>();
            case puzzle::Direction::D:
                break;
        }
        return run.template operator()<puzzle::Direction::D>();
    }

    // The rank, the cells and the digits after a slide.
    struct Change {
        std::uint32_t rank;
        std::uint64_t cells;
        std::uint64_t digits;
    };

    template <puzzle::Direction direction>
    constexpr Change change() const {
        constexpr int k = offset(direction);
        constexpr std::int64_t sigma = k > 0 ? 1 : -1;
        // Cell hole + j in bits 12 + 4j to 15 + 4j, for j from -3 to 3.
        const std::uint64_t cells = cells_ >> (4 * hole_);
        const std::uint64_t digits = digits_ >> (4 * hole_);
        const auto cellAt = [&](int j) { return (cells >> (at(0) + 4 * j)) & 15U; };
        const auto cell = [this](int j) {
            return static_cast<std::size_t>(static_cast<std::ptrdiff_t>(hole_) + j);
        };
        const auto weightAt = [&](int j) { return weights[cell(j) + 3]; };
        const std::uint64_t value = cellAt(k);
        const std::uint64_t digit = (digits >> (at(0) + 4 * k)) & 15U;
        const std::int32_t hereWeight = weightAt(0);
        std::int64_t rank = static_cast<std::int64_t>(rank_) +
                            static_cast<std::int64_t>(digit) * (hereWeight - weightAt(k)) +
                            sigma * hereWeight;
        std::int64_t passedSmaller = 0;
        std::uint64_t digitChanges = 0;
        if constexpr (k == 3 || k == -3) {
            const int first = k > 0 ? 1 : -2;
            for (const int j : {first, first + 1}) {
                const std::int64_t smaller = cellAt(j) < value ? 1 : 0;
                passedSmaller += smaller;
                rank += sigma * smaller * (hereWeight + weightAt(j));
                digitChanges += static_cast<std::uint64_t>(sigma * smaller) << at(cell(j));
            }
        }
        const std::uint64_t hereDigit = static_cast<std::uint64_t>(
            static_cast<std::int64_t>(digit) + sigma * (1 + passedSmaller));
        const unsigned here = at(hole_);
        const unsigned there = at(cell(k));
        return Change{static_cast<std::uint32_t>(rank), cells_ ^ (value << here) ^ (value << there),
                      digits_ + digitChanges + (hereDigit << here) - (digit << there)};
    }

    // Cell i in bits at(i) to at(i) + 3.
    std::uint64_t cells_ = 0;
    // Digit i, the number of values smaller than that of cell i in the cells after it, in
    // bits at(i) to at(i) + 3.
    std::uint64_t digits_ = 0;
    std::uint32_t hole_ = 0;
    std::uint32_t rank_ = 0;
};

}  // namespace solver::arrangement
