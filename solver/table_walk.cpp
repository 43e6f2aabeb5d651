#include "solver/table_walk.hpp"

#include <algorithm>
#include <array>
#include <cassert>
#include <cstddef>
#include <limits>

#include "puzzle/moves.hpp"
#include "solver/distance_table.hpp"

namespace solver {

namespace {

using arrangement::Cells;
using puzzle::Direction;

std::uint8_t distanceOf(const Cells& cells) {
    return arrangement::tableEntry(arrangement::distanceTable.data(), arrangement::rank(cells));
}

// No arrangement is farther from the goal than this.
constexpr std::size_t longestPath = 31;

// Walks from a solvable arrangement to the goal, taking at each step the first move in the
// order L, U, R, D that comes one step closer; appends the moves to `path` when it is given.
// Gives the number of moves, the arrangement's distance to the goal.
//
// Neighbouring arrangements lie exactly one move apart in distance: by no more, since one is
// a move from the other, and not equally far, since every move changes the parity of the
// hole's row plus column and with it the parity of the distance. So modulo 3 the closer
// neighbours are those at the distance minus one, and the first of them begins the first
// shortest path.
std::size_t walk(Cells current, MovePath* path) {
    std::uint8_t distance = distanceOf(current);
    assert(distance != arrangement::unreachable);
    std::size_t steps = 0;
    while (current != arrangement::goal && steps < longestPath) {
        const auto closer = static_cast<std::uint8_t>((distance + 2) % 3);
        std::optional<Cells> next;
        for (const Direction direction : puzzle::moveDirections) {
            next = arrangement::slide(current, direction);
            if (next && distanceOf(*next) == closer) {
                if (path != nullptr) {
                    path->push_back(direction);
                }
                break;
            }
            next.reset();
        }
        assert(next && "a solvable arrangement has a closer neighbour");
        if (!next) {
            break;
        }
        current = *next;
        distance = closer;
        ++steps;
    }
    assert(current == arrangement::goal && "no arrangement is more than 31 moves away");
    return steps;
}

// The exact distance of a neighbour of an arrangement whose distance is known: one more or
// one less, which the table tells apart (see `walk`).
std::size_t neighbourDistance(std::size_t known, const Cells& neighbour) {
    return distanceOf(neighbour) == (known + 1) % 3 ? known + 1 : known - 1;
}

// The first shortest path of three rows among empty rows, which must hold a vertical move.
// Before it, only horizontal moves are made, and they only slide the hole along its row; so
// the path slides the hole to some column of its row, moves it up or down, and then follows
// the arrangement's own first shortest path. The distances below compare every such choice;
// the walk takes, at each step, the first move in the order L, U, R, D that keeps to a
// shortest one.
MovePath walkAmongEmptyRows(const Cells& start) {
    constexpr std::size_t none = std::numeric_limits<std::size_t>::max() / 2;
    const std::size_t column = arrangement::holeOf(start) % 3;

    // The arrangement with the hole slid to each column of its row.
    std::array<Cells, 3> along{};
    along[column] = start;
    for (std::size_t c = column; c > 0; --c) {
        along[c - 1] = *arrangement::slide(along[c], Direction::L);
    }
    for (std::size_t c = column; c < 2; ++c) {
        along[c + 1] = *arrangement::slide(along[c], Direction::R);
    }
    // The exact distance of each of them, from one walk and then neighbour by neighbour.
    std::array<std::size_t, 3> distance{};
    distance[column] = walk(start, nullptr);
    for (std::size_t c = column; c > 0; --c) {
        distance[c - 1] = neighbourDistance(distance[c], along[c - 1]);
    }
    for (std::size_t c = column; c < 2; ++c) {
        distance[c + 1] = neighbourDistance(distance[c], along[c + 1]);
    }
    // From each column: the distance to the goal through moving up or down first.
    std::array<std::array<std::size_t, 2>, 3> through{};
    constexpr std::array<Direction, 2> vertical{Direction::U, Direction::D};
    for (std::size_t c = 0; c < 3; ++c) {
        for (std::size_t v = 0; v < 2; ++v) {
            const std::optional<Cells> moved = arrangement::slide(along[c], vertical[v]);
            through[c][v] = moved ? 1 + neighbourDistance(distance[c], *moved) : none;
        }
    }
    // From each column: the distance to the goal with the empty rows still there.
    std::array<std::size_t, 3> before{};
    for (std::size_t c = 0; c < 3; ++c) {
        before[c] = none;
        for (std::size_t to = 0; to < 3; ++to) {
            const std::size_t slides = c > to ? c - to : to - c;
            for (std::size_t v = 0; v < 2; ++v) {
                before[c] = std::min(before[c], slides + through[to][v]);
            }
        }
    }

    MovePath path;
    std::size_t c = column;
    for (;;) {
        const std::size_t distance = before[c];
        assert(distance < none);
        if (c > 0 && before[c - 1] + 1 == distance) {
            path.push_back(Direction::L);
            --c;
        } else if (through[c][0] == distance) {
            path.push_back(Direction::U);
            walk(*arrangement::slide(along[c], Direction::U), &path);
            return path;
        } else if (c < 2 && before[c + 1] + 1 == distance) {
            path.push_back(Direction::R);
            ++c;
        } else {
            assert(through[c][1] == distance);
            path.push_back(Direction::D);
            walk(*arrangement::slide(along[c], Direction::D), &path);
            return path;
        }
    }
}

}  // namespace

SearchOutcome solveByTable(const Cells& start, bool amongEmptyRows) {
    if (distanceOf(start) == arrangement::unreachable) {
        return SearchFailure::NoSolution;
    }
    if (amongEmptyRows) {
        return walkAmongEmptyRows(start);
    }
    MovePath path;
    walk(start, &path);
    return path;
}

}  // namespace solver
