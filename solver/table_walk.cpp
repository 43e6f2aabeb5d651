#include "solver/table_walk.hpp"

#include <algorithm>
#include <array>
#include <cassert>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <limits>

#include "solver/distance_table.hpp"
#include "solver/ranked_arrangement.hpp"

namespace solver {

namespace {

using arrangement::Cells;
using arrangement::Ranked;
using puzzle::Direction;

std::uint8_t residueOf(std::uint32_t rank) {
    return arrangement::tableEntry(arrangement::distanceTable.data(), rank);
}

// Stops the program, in every build, when the distance table contradicts claim 4 of
// fold_solution.hpp: a walk that went on would give a wrong path.
[[noreturn]] void stopAtABadTable() {
    assert(!"the distance table contradicts itself");
    std::abort();
}

#if SOLVE_JUMP_TABLE

// The walk from an arrangement to the goal, each move the first in the order L, U, R, D that
// comes one step closer (fold_solution.hpp, claim 4), as the table of jumps gives them fifteen
// at a time with the arrangement they lead to, by the arrangement's order rank (claim 5). So
// the moves of an answer cost a look-up for every fifteen of them, three at most.
class Walk {
  public:
    explicit Walk(const Cells& start) {
        std::uint32_t order = 0;
        std::uint32_t hole = 0;
        std::size_t place = 8;
        unsigned later = 0;  // bit v: the tile v is in a later cell
        for (std::size_t i = start.size(); i-- > 0;) {
            const unsigned value = start[i];
            if (value == 0) {
                hole = static_cast<std::uint32_t>(i);
                continue;
            }
            --place;
            const std::uint32_t digit = smallerCount[later & ((1U << value) - 1U)];
            later |= 1U << value;
            order += digit * arrangement::orderWeight[place];
            inversions_ += digit;
        }
        assert(hole * arrangement::tileOrders + order == arrangement::orderRank(start));
        reachable_ = arrangement::reachableOf(hole * arrangement::tileOrders + order);
    }

    // Whether the goal can be reached: exactly when the tiles' order is even (claim 5).
    bool reachable() const { return inversions_ % 2 == 0; }

    // Writes the moves to the goal into `moves` and gives their number; the walk must be
    // able to reach the goal. A jump's moves are written as three words of eight directions
    // five apart, of which those past the jump's count are overwritten by the next jump or left
    // as slack.
    std::size_t movesToGoal(WalkMoves& moves) const {
        assert(reachable());
        std::size_t made = 0;
        for (std::uint32_t at = reachable_;;) {
            const std::uint64_t jump = arrangement::jumpOf(at);
            const auto count = static_cast<std::size_t>(jump >> arrangement::jumpCountShift);
            if (count > arrangement::jumpMoves || made + count > longestPath) {
                stopAtABadTable();
            }
            const std::uint64_t taken = jump >> arrangement::jumpMovesShift;
            for (std::size_t word = 0; word < wordsAJump; ++word) {
                const JumpWord& directions =
                    jumpWords[(taken >> (2 * wordMoves * word)) & (jumpWords.size() - 1)];
                std::memcpy(moves.data() + made + wordMoves * word, directions.data(),
                            directions.size());
            }
            made += count;
            if (count < arrangement::jumpMoves) {
                return made;
            }
            at = static_cast<std::uint32_t>(jump & arrangement::jumpNextMask);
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

    // The directions of each five of a jump's moves, two bits each from the lowest, as a word
    // of eight directions.
    static constexpr std::size_t wordMoves = 5;
    static constexpr std::size_t wordsAJump = arrangement::jumpMoves / wordMoves;
    using JumpWord = std::array<Direction, 8>;
    static_assert(wordsAJump * wordMoves == arrangement::jumpMoves &&
                  longestPath + wordMoves * (wordsAJump - 1) + sizeof(JumpWord) <=
                      std::tuple_size_v<WalkMoves>);
    static constexpr std::array<JumpWord, std::size_t{1} << (2 * wordMoves)> jumpWords = [] {
        std::array<JumpWord, std::size_t{1} << (2 * wordMoves)> words{};
        for (std::size_t taken = 0; taken < words.size(); ++taken) {
            for (std::size_t i = 0; i < wordMoves; ++i) {
                words[taken][i] = static_cast<Direction>((taken >> (2 * i)) & 3U);
            }
        }
        return words;
    }();

    // The arrangement's number among those that can reach the goal, if it is one of them.
    std::uint32_t reachable_ = 0;
    std::uint32_t inversions_ = 0;
};

// The distance to the goal of a solvable arrangement.
std::size_t distanceToGoal(const Ranked& start) {
    const Walk walk(start.cells());
    assert(walk.reachable());
    WalkMoves moves;  // NOLINT(cppcoreguidelines-pro-type-member-init)
    return walk.movesToGoal(moves);
}

// Appends the first shortest path from a solvable arrangement to the goal.
void appendPathToGoal(const Walk& walk, MovePath& path) {
    assert(walk.reachable());
    WalkMoves moves;  // NOLINT(cppcoreguidelines-pro-type-member-init)
    const std::size_t made = walk.movesToGoal(moves);
    path.append(moves.data(), made);
}

void appendPathToGoal(const Ranked& start, MovePath& path) {
    appendPathToGoal(Walk(start.cells()), path);
}

#else

constexpr std::uint32_t goalRank = arrangement::rank(arrangement::goal);

// The walk from a solvable arrangement to the goal, one slide at a time, each the first in
// the order L, U, R, D that comes one step closer (fold_solution.hpp, claim 4), read from the
// distance table alone: four look-ups at most a move.
class Walk {
  public:
    explicit Walk(const Ranked& start) : at_(start), residue_(residueOf(start.rank())) {
        assert(residue_ != arrangement::unreachable);
    }

    bool atGoal() const { return at_.rank() == goalRank; }

    // Makes the next slide and gives its direction; the walk must not be at the goal.
    Direction next() {
        if (++steps_ > longestPath) {
            stopAtABadTable();
        }
        const auto closer = static_cast<std::uint8_t>(residue_ == 0 ? 2 : residue_ - 1);
        residue_ = closer;
        if (tries(Direction::L) && residueOf(at_.rankAfter<Direction::L>()) == closer) {
            return take<Direction::L>();
        }
        if (tries(Direction::U) && residueOf(at_.rankAfter<Direction::U>()) == closer) {
            return take<Direction::U>();
        }
        if (tries(Direction::R) && residueOf(at_.rankAfter<Direction::R>()) == closer) {
            return take<Direction::R>();
        }
        if (tries(Direction::D) && residueOf(at_.rankAfter<Direction::D>()) == closer) {
            return take<Direction::D>();
        }
        stopAtABadTable();
    }

  private:
    static constexpr unsigned bit(Direction direction) {
        return 1U << static_cast<unsigned>(direction);
    }

    // Whether the hole can slide in the direction and does not undo the last slide, which
    // would lead one step farther.
    bool tries(Direction direction) const {
        return at_.canSlide(direction) && (undoing_ & bit(direction)) == 0;
    }

    template <Direction direction>
    Direction take() {
        at_ = at_.slid<direction>();
        constexpr Direction back = direction == Direction::L   ? Direction::R
                                   : direction == Direction::R ? Direction::L
                                   : direction == Direction::U ? Direction::D
                                                               : Direction::U;
        undoing_ = bit(back);
        return direction;
    }

  public:
    std::size_t steps() const { return steps_; }

  private:
    Ranked at_;
    std::uint8_t residue_;
    std::size_t steps_ = 0;
    // The bit of the direction that undoes the last slide.
    unsigned undoing_ = 0;
};

// The distance to the goal of a solvable arrangement.
std::size_t distanceToGoal(const Ranked& start) {
    Walk walk(start);
    while (!walk.atGoal()) {
        walk.next();
    }
    return walk.steps();
}

// Appends the first shortest path from a solvable arrangement to the goal.
void appendPathToGoal(const Ranked& start, MovePath& path) {
    for (Walk walk(start); !walk.atGoal();) {
        path.push_back(walk.next());
    }
}

#endif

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
    distance[column] = distanceToGoal(start);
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

#if SOLVE_JUMP_TABLE

std::optional<std::size_t> walkTableInto(const Cells& start, WalkMoves& moves) {
    const Walk walk(start);
    if (!walk.reachable()) {
        return std::nullopt;
    }
    return walk.movesToGoal(moves);
}

#else

std::optional<std::size_t> walkTableInto(const Cells& start, WalkMoves& moves) {
    const Ranked ranked(start);
    if (residueOf(ranked.rank()) == arrangement::unreachable) {
        return std::nullopt;
    }
    std::size_t made = 0;
    for (Walk walk(ranked); !walk.atGoal();) {
        moves[made++] = walk.next();
    }
    return made;
}

#endif

SearchOutcome walkTable(const Cells& start) {
    WalkMoves moves;  // NOLINT(cppcoreguidelines-pro-type-member-init)
    const std::optional<std::size_t> made = walkTableInto(start, moves);
    if (!made) {
        return SearchFailure::NoSolution;
    }
    MovePath path;
    path.append(moves.data(), *made);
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
            appendPathToGoal(choices.along[c].slid(Direction::U), path);
            return path;
        } else if (c < 2 && before[c + 1] + 1 == distance) {
            path.push_back(Direction::R);
            ++c;
        } else {
            assert(choices.through[c][1] == distance);
            path.push_back(Direction::D);
            appendPathToGoal(choices.along[c].slid(Direction::D), path);
            return path;
        }
    }
}

}  // namespace solver
