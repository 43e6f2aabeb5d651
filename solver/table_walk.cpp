#include "solver/table_walk.hpp"

#include <algorithm>
#include <array>
#include <cassert>
#include <cstddef>
#include <cstdlib>
#include <limits>

#include "solver/distance_table.hpp"
#include "solver/ranked_arrangement.hpp"

namespace solver {

namespace {

using arrangement::Cells;
using arrangement::Ranked;
using puzzle::Direction;

// No arrangement is farther from the goal than this.
constexpr std::size_t longestPath = 31;

std::uint8_t residueOf(std::uint32_t rank) {
    return arrangement::tableEntry(arrangement::distanceTable.data(), rank);
}

// Stops the program, in every build, when the distance table contradicts claim 4 of
// fold_solution.hpp: a walk that went on would give a wrong path.
[[noreturn]] void stopAtABadTable() {
    assert(!"the distance table contradicts itself");
    std::abort();
}

// The walk from an arrangement to the goal, one slide at a time, each the first in the order
// L, U, R, D that comes one step closer (fold_solution.hpp, claim 4), as the table of first
// moves gives it by the arrangement's order rank. The walk follows that rank through each
// slide (claim 5): a horizontal slide moves only the hole; a vertical one moves the tile it
// takes past the two between, which changes the digits of three places of the order and no
// other. So a step costs one look-up and a few operations.
class Walk {
  public:
    explicit Walk(const Cells& start) {
        std::size_t place = 8;
        unsigned later = 0;  // bit v: the tile v is in a later cell
        for (std::size_t i = start.size(); i-- > 0;) {
            const unsigned value = start[i];
            if (value == 0) {
                hole_ = static_cast<std::uint32_t>(i);
                continue;
            }
            --place;
            const std::uint32_t digit = smallerCount[later & ((1U << value) - 1U)];
            later |= 1U << value;
            tiles_[place] = static_cast<std::uint8_t>(value);
            digits_[place] = static_cast<std::uint8_t>(digit);
            order_ += digit * arrangement::orderWeight[place];
            inversions_ += digit;
        }
        assert(order_ + hole_ * arrangement::tileOrders == arrangement::orderRank(start));
    }

    // Whether the goal can be reached: exactly when the tiles' order is even (claim 5).
    bool reachable() const { return inversions_ % 2 == 0; }

    // Writes the moves to the goal into `moves` and gives their number; the walk must be
    // able to reach the goal. The places are read and written a byte at a time, the rest is
    // held in locals.
    std::size_t movesToGoal(std::array<Direction, longestPath>& moves) const {
        std::array<std::uint8_t, 10> tiles = tiles_;
        std::array<std::uint8_t, 10> digits = digits_;
        std::uint32_t hole = hole_;
        std::uint32_t order = order_;
        const auto& w = arrangement::orderWeight;
        std::size_t made = 0;
        for (;;) {
            const std::uint32_t index = hole * arrangement::tileOrders + order;
            if (index == goalIndex) {
                return made;
            }
            if (made == moves.size()) {
                stopAtABadTable();
            }
            const auto direction = static_cast<Direction>(
                arrangement::tableEntry(arrangement::firstMoveTable.data(), index));
            moves[made++] = direction;
            switch (direction) {
                case Direction::L:
                    if (hole % 3 == 0) {
                        stopAtABadTable();
                    }
                    --hole;
                    break;
                case Direction::R:
                    if (hole % 3 == 2) {
                        stopAtABadTable();
                    }
                    ++hole;
                    break;
                case Direction::U: {
                    if (hole < 3) {
                        stopAtABadTable();
                    }
                    // The places of the three cells before the hole's hold v, a, b, and then
                    // a, b, v.
                    const std::uint32_t q = hole - 3;
                    const std::uint32_t v = tiles[q];
                    const std::uint32_t a = tiles[q + 1];
                    const std::uint32_t b = tiles[q + 2];
                    const std::uint32_t dv = digits[q];
                    const std::uint32_t da = digits[q + 1];
                    const std::uint32_t db = digits[q + 2];
                    const std::uint32_t na = da + (v < a ? 1U : 0U);
                    const std::uint32_t nb = db + (v < b ? 1U : 0U);
                    const std::uint32_t nv = dv - (a < v ? 1U : 0U) - (b < v ? 1U : 0U);
                    order = order + (na - dv) * w[q] + (nb - da) * w[q + 1] + (nv - db) * w[q + 2];
                    tiles[q] = static_cast<std::uint8_t>(a);
                    tiles[q + 1] = static_cast<std::uint8_t>(b);
                    tiles[q + 2] = static_cast<std::uint8_t>(v);
                    digits[q] = static_cast<std::uint8_t>(na);
                    digits[q + 1] = static_cast<std::uint8_t>(nb);
                    digits[q + 2] = static_cast<std::uint8_t>(nv);
                    hole -= 3;
                    break;
                }
                case Direction::D: {
                    if (hole > 5) {
                        stopAtABadTable();
                    }
                    // The places of the three cells after the hole's hold a, b, v, and then
                    // v, a, b.
                    const std::uint32_t p = hole;
                    const std::uint32_t a = tiles[p];
                    const std::uint32_t b = tiles[p + 1];
                    const std::uint32_t v = tiles[p + 2];
                    const std::uint32_t da = digits[p];
                    const std::uint32_t db = digits[p + 1];
                    const std::uint32_t dv = digits[p + 2];
                    const std::uint32_t nv = dv + (a < v ? 1U : 0U) + (b < v ? 1U : 0U);
                    const std::uint32_t na = da - (v < a ? 1U : 0U);
                    const std::uint32_t nb = db - (v < b ? 1U : 0U);
                    order = order + (nv - da) * w[p] + (na - db) * w[p + 1] + (nb - dv) * w[p + 2];
                    tiles[p] = static_cast<std::uint8_t>(v);
                    tiles[p + 1] = static_cast<std::uint8_t>(a);
                    tiles[p + 2] = static_cast<std::uint8_t>(b);
                    digits[p] = static_cast<std::uint8_t>(nv);
                    digits[p + 1] = static_cast<std::uint8_t>(na);
                    digits[p + 2] = static_cast<std::uint8_t>(nb);
                    hole += 3;
                    break;
                }
            }
        }
    }

  private:
    // The number of values in each set of the values 0 to 8, without a call where the
    // processor has no instruction for it.
    static constexpr std::array<std::uint8_t, 512> smallerCount = [] {
        std::array<std::uint8_t, 512> counts{};
        for (std::size_t set = 1; set < counts.size(); ++set) {
            counts[set] = static_cast<std::uint8_t>(counts[set / 2] + set % 2);
        }
        return counts;
    }();

    // The order rank of the goal: the hole in the last cell, the tiles in order.
    static constexpr std::uint32_t goalIndex = 8 * arrangement::tileOrders;

    // The tile of each place of the order, and its digit, the number of smaller tiles in
    // later places; two places more, so that the walk's reads of three places stay within.
    std::array<std::uint8_t, 10> tiles_{};
    std::array<std::uint8_t, 10> digits_{};
    std::uint32_t hole_ = 0;
    // The place of the tiles' order; with the hole's cell, the order rank.
    std::uint32_t order_ = 0;
    std::uint32_t inversions_ = 0;
};

// The distance to the goal of a solvable arrangement.
std::size_t distanceToGoal(const Cells& start) {
    const Walk walk(start);
    assert(walk.reachable());
    std::array<Direction, longestPath> moves{};
    return walk.movesToGoal(moves);
}

// Appends the first shortest path from a solvable arrangement to the goal.
void appendPathToGoal(const Walk& walk, MovePath& path) {
    assert(walk.reachable());
    std::array<Direction, longestPath> moves{};
    const std::size_t made = walk.movesToGoal(moves);
    path.append(moves.data(), made);
}

// The exact distance of a neighbour of an arrangement whose distance is known: one more or
// one less, which the table tells apart (fold_solution.hpp, claim 4).
std::size_t neighbourDistance(std::size_t known, const Ranked& neighbour) {
    return residueOf(neighbour.rank()) == (known + 1) % 3 ? known + 1 : known - 1;
}

constexpr std::size_t none = std::numeric_limits<std::size_t>::max() / 2;

// The ways of a path from three rows among empty rows. Before its first vertical move it
// makes only horizontal ones, which slide the hole along its row; so it slides the hole to
// some column of its row, moves it up or down, and then follows the arrangement's own first
// shortest path.
struct RowChoices {
    // The arrangement with the hole slid to each column of its row.
    std::array<Ranked, 3> along;
    // From each column, the distance to the goal through U, and through D; `none` where the
    // hole cannot make that move.
    std::array<std::array<std::size_t, 2>, 3> through;
};

constexpr std::array<Direction, 2> vertical{Direction::U, Direction::D};

RowChoices rowChoices(const Ranked& start) {
    const std::size_t column = start.hole() % 3;
    std::array<Ranked, 3> along{start, start, start};
    for (std::size_t c = column; c > 0; --c) {
        along[c - 1] = along[c].slid(Direction::L);
    }
    for (std::size_t c = column; c < 2; ++c) {
        along[c + 1] = along[c].slid(Direction::R);
    }
    // The exact distances along the row, from one walk and then neighbour by neighbour.
    std::array<std::size_t, 3> distance{};
    distance[column] = distanceToGoal(start.cells());
    for (std::size_t c = column; c > 0; --c) {
        distance[c - 1] = neighbourDistance(distance[c], along[c - 1]);
    }
    for (std::size_t c = column; c < 2; ++c) {
        distance[c + 1] = neighbourDistance(distance[c], along[c + 1]);
    }
    RowChoices choices{along, {}};
    for (std::size_t c = 0; c < 3; ++c) {
        for (std::size_t v = 0; v < 2; ++v) {
            choices.through[c][v] =
                along[c].canSlide(vertical[v])
                    ? 1 + neighbourDistance(distance[c], along[c].slid(vertical[v]))
                    : none;
        }
    }
    return choices;
}

// From each column of the hole's row, the distance to the goal with the empty rows still
// there: the fewest slides along the row and then through U or D.
std::array<std::size_t, 3> distancesBeforeTheDrop(const RowChoices& choices) {
    std::array<std::size_t, 3> before{none, none, none};
    for (std::size_t c = 0; c < 3; ++c) {
        for (std::size_t to = 0; to < 3; ++to) {
            const std::size_t slides = c > to ? c - to : to - c;
            for (const std::size_t through : choices.through[to]) {
                before[c] = std::min(before[c], slides + through);
            }
        }
    }
    return before;
}

}  // namespace

SearchOutcome walkTable(const Cells& start) {
    const Walk walk(start);
    if (!walk.reachable()) {
        return SearchFailure::NoSolution;
    }
    MovePath path;
    appendPathToGoal(walk, path);
    return path;
}

// At each step, the first move in the order L, U, R, D that keeps to a shortest path.
SearchOutcome walkTableAmongEmptyRows(const Cells& start) {
    const Ranked ranked(start);
    if (residueOf(ranked.rank()) == arrangement::unreachable) {
        return SearchFailure::NoSolution;
    }
    const RowChoices choices = rowChoices(ranked);
    const std::array<std::size_t, 3> before = distancesBeforeTheDrop(choices);
    std::size_t c = ranked.hole() % 3;
    MovePath path;
    path.reserve(before[c]);
    for (;;) {
        const std::size_t distance = before[c];
        if (c > 0 && before[c - 1] + 1 == distance) {
            path.push_back(Direction::L);
            --c;
        } else if (choices.through[c][0] == distance) {
            path.push_back(Direction::U);
            appendPathToGoal(Walk(choices.along[c].slid(Direction::U).cells()), path);
            return path;
        } else if (c < 2 && before[c + 1] + 1 == distance) {
            path.push_back(Direction::R);
            ++c;
        } else {
            assert(choices.through[c][1] == distance);
            path.push_back(Direction::D);
            appendPathToGoal(Walk(choices.along[c].slid(Direction::D).cells()), path);
            return path;
        }
    }
}

}  // namespace solver
