// solve::DistanceTable: the exact distance of every arrangement, by a breadth-first walk from
// the goal over the sliding moves, and uniform draws among the arrangements at a distance.

#include <algorithm>
#include <cassert>
#include <cstddef>
#include <cstdint>
#include <new>
#include <optional>
#include <span>
#include <utility>
#include <vector>

#include "puzzle/direction.hpp"
#include "puzzle/moves.hpp"
#include "solve/solve.hpp"
#include "solver/arrangement.hpp"
#include "solver/distance_walk.hpp"
#include "solver/ranked_arrangement.hpp"

namespace solve {

namespace {

namespace arrangement = solver::arrangement;

// The arrangements that can reach the goal: half of all, those of the goal's parity.
constexpr std::uint32_t reachableCount = arrangement::count / 2;

constexpr std::int8_t outOfReach = -1;

// The cells as an arrangement: the values 0 to 8 once each.
bool isArrangement(const Cells& cells) {
    unsigned seen = 0;
    for (const std::uint8_t value : cells) {
        if (value > 8) {
            return false;
        }
        seen |= 1U << value;
    }
    return seen == 0x1FFU;
}

// SplitMix64: a small generator whose stream is fixed by its seed on every platform.
std::uint64_t nextNumber(std::uint64_t& state) {
    std::uint64_t z = (state += 0x9E3779B97F4A7C15ULL);
    z = (z ^ (z >> 30U)) * 0xBF58476D1CE4E5B9ULL;
    z = (z ^ (z >> 27U)) * 0x94D049BB133111EBULL;
    return z ^ (z >> 31U);
}

// A number below `bound` (at least 1), each equally likely: the high word of the product of a
// draw and the bound, drawing again on the few draws that would favour some numbers
// (Lemire's method).
std::uint32_t below(std::uint32_t bound, std::uint64_t& state) {
    assert(bound > 0);
    for (;;) {
        const std::uint64_t product = (nextNumber(state) >> 32U) * bound;
        const auto low = static_cast<std::uint32_t>(product);
        if (low >= (0U - bound) % bound) {
            return static_cast<std::uint32_t>(product >> 32U);
        }
    }
}

// The arrangement of a rank: the digits of the rank, read with the weights of `rank`, pick
// the values among those not yet placed.
Cells cellsOfRank(std::uint32_t rank) {
    Cells cells{};
    unsigned unused = 0x1FFU;
    for (std::size_t i = 0; i < cells.size(); ++i) {
        std::uint32_t digit = rank / arrangement::rankWeight[i];
        rank %= arrangement::rankWeight[i];
        unsigned value = 0;
        for (;; ++value) {
            if ((unused & (1U << value)) != 0 && digit-- == 0) {
                break;
            }
        }
        unused &= ~(1U << value);
        cells[i] = static_cast<std::uint8_t>(value);
    }
    return cells;
}

}  // namespace

Result<DistanceTable> DistanceTable::make() noexcept {
    try {
        // The solver's pass from the goal: its order of the ranks is the list of ranks by
        // distance itself, each distance's arrangements after those of the distance before.
        std::optional<arrangement::GoalDistances> walked = arrangement::walkFromGoal();
        assert(walked && walked->order.size() == reachableCount);
        DistanceTable table;
        table.distanceByRank_.resize(arrangement::count);
        std::transform(walked->distances.begin(), walked->distances.end(),
                       table.distanceByRank_.begin(), [](std::uint8_t distance) {
                           return distance == 0xFF ? outOfReach
                                                   : static_cast<std::int8_t>(distance);
                       });
        table.ranksByDistance_ = std::move(walked->order);
        // Where each distance's ranks begin, and one past the last.
        std::size_t first = 0;
        for (int distance = 0; distance <= largestDistance + 1; ++distance) {
            while (first < reachableCount &&
                   table.distanceByRank_[table.ranksByDistance_[first]] < distance) {
                ++first;
            }
            table.firstOfDistance_.at(static_cast<std::size_t>(distance)) =
                static_cast<std::uint32_t>(first);
        }
        assert(table.firstOfDistance_.back() == reachableCount);
        return table;
    } catch (const std::bad_alloc&) {
        return Failure::OutOfMemory;
    }
}

int DistanceTable::distance(const Cells& cells) const noexcept {
    if (!isArrangement(cells)) {
        return outOfReach;
    }
    return distanceByRank_[arrangement::rank(cells)];
}

void DistanceTable::distances(std::span<const Cells> cells,
                              std::span<std::int8_t> out) const noexcept {
    assert(cells.size() == out.size());
    const std::size_t n = std::min(cells.size(), out.size());
    for (std::size_t i = 0; i < n; ++i) {
        out[i] = static_cast<std::int8_t>(distance(cells[i]));
    }
}

std::optional<Direction> DistanceTable::firstMove(const Cells& cells) const noexcept {
    const int from = distance(cells);
    if (from <= 0) {
        return std::nullopt;
    }
    // The first move of the order L, U, R, D that comes one step closer: the answer's.
    const arrangement::Ranked at(cells);
    for (const puzzle::Direction direction : puzzle::moveOrder) {
        if (at.canSlide(direction) && distanceByRank_[at.rankAfter(direction)] == from - 1) {
            return static_cast<Direction>(direction);
        }
    }
    assert(false && "an arrangement at a distance has a neighbour one step closer");
    return std::nullopt;
}

std::size_t DistanceTable::countAt(int distance) const noexcept {
    if (distance < 0 || distance > largestDistance) {
        return 0;
    }
    const auto at = static_cast<std::size_t>(distance);
    return firstOfDistance_[at + 1] - firstOfDistance_[at];
}

bool DistanceTable::draw(std::optional<int> distance, std::uint64_t seed,
                         std::span<Cells> out) const noexcept {
    return drawFrom(distance, seed, out);
}

bool DistanceTable::drawFrom(std::optional<int> distance, std::uint64_t& state,
                             std::span<Cells> out) const noexcept {
    std::uint32_t first = 0;
    std::uint32_t count = reachableCount;
    if (distance) {
        count = static_cast<std::uint32_t>(countAt(*distance));
        if (count == 0) {
            return false;
        }
        first = firstOfDistance_[static_cast<std::size_t>(*distance)];
    }
    for (Cells& cells : out) {
        cells = cellsOfRank(ranksByDistance_[first + below(count, state)]);
    }
    return true;
}

Result<Board> boardAtDistance(int distance, std::uint64_t seed) noexcept {
    if (distance < 0 || distance > largestDistance) {
        return Failure::NoSuchDistance;
    }
    const Result<DistanceTable> table = DistanceTable::make();
    if (!table) {
        return table.error();
    }
    Cells cells{};
    if (!table->draw(distance, seed, std::span(&cells, 1))) {
        return Failure::NoSuchDistance;
    }
    return boardOf(cells);
}

}  // namespace solve
