#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>

#include "puzzle/board.hpp"
#include "puzzle/direction.hpp"
#include "puzzle/flat_board.hpp"

namespace solver::arrangement {

// An arrangement of the hole (0) and the tiles 1 to 8 each once on the nine cells of three
// rows of three, in reading order: the encoding of the boards that can reach the goal, for
// the distance table and the walk over it.
using Cells = std::array<std::uint8_t, 9>;

// The number of arrangements, 9!; their ranks are 0 to count - 1.
inline constexpr std::uint32_t count = 362880;

// The goal board's arrangement.
inline constexpr Cells goal{1, 2, 3, 4, 5, 6, 7, 8, 0};

// Where the three rows of a board that can reach the goal stand: alone, or among empty rows,
// which stay until the first vertical move drops them (fold_solution.hpp, claim 1).
enum class Rows : std::uint8_t { Alone, AmongEmptyRows };

// A board that can reach the goal, as its arrangement and where its rows stand.
struct Reachable {
    Cells cells;
    Rows rows;

    friend bool operator==(const Reachable&, const Reachable&) = default;
};

// The board as an arrangement when its non-empty rows are three rows of three that hold the
// hole and the tiles 1 to 8 once each, the only boards that can reach the goal
// (fold_solution.hpp, claim 1); nothing for any other board.
std::optional<Reachable> reachableArrangement(const puzzle::FlatBoard& board);

// The cell that holds the hole.
std::size_t holeOf(const Cells& cells);

// The sliding move: the hole swaps with its neighbour in the direction; nothing at the edge
// of the board. On three rows of three with one hole this is the board move of that
// direction (fold_solution.hpp, claim 1).
std::optional<Cells> slide(const Cells& cells, puzzle::Direction direction);

// The factorials that weigh the digits of a rank: (8 - i)! for cell i.
inline constexpr std::array<std::uint32_t, 9> rankWeight{40320, 5040, 720, 120, 24, 6, 2, 1, 1};

// The place of the arrangement in the lexicographic order of all arrangements: the sum, over
// the cells, of the number of smaller values in the cells after it, times its weight.
constexpr std::uint32_t rank(const Cells& cells) {
    std::uint32_t rank = 0;
    for (std::size_t i = 0; i < cells.size(); ++i) {
        std::uint32_t smallerLater = 0;
        for (std::size_t j = i + 1; j < cells.size(); ++j) {
            smallerLater += cells[j] < cells[i] ? 1 : 0;
        }
        rank += smallerLater * rankWeight[i];
    }
    return rank;
}

// The orders of the eight tiles, 8!, and the factorials that weigh the digits of an order:
// (7 - i)! for place i.
inline constexpr std::uint32_t tileOrders = 40320;
inline constexpr std::array<std::uint32_t, 8> orderWeight{5040, 720, 120, 24, 6, 2, 1, 1};

// The place of the arrangement by its hole and the order of its tiles: the hole's cell times
// 8!, plus the place of the tiles, read in reading order without the hole, in the
// lexicographic order of all their orders (the sum, over the places, of the number of smaller
// tiles after it, times its weight). It numbers the arrangements 0 to count - 1 as `rank`
// does, in another order, whose parity of the tiles' order tells those that can reach the
// goal (fold_solution.hpp, claim 5).
constexpr std::uint32_t orderRank(const Cells& cells) {
    std::uint32_t order = 0;
    std::uint32_t hole = 0;
    std::size_t place = 0;
    for (std::size_t i = 0; i < cells.size(); ++i) {
        if (cells[i] == 0) {
            hole = static_cast<std::uint32_t>(i);
            continue;
        }
        std::uint32_t smallerLater = 0;
        for (std::size_t j = i + 1; j < cells.size(); ++j) {
            smallerLater += cells[j] != 0 && cells[j] < cells[i] ? 1 : 0;
        }
        order += smallerLater * orderWeight[place++];
    }
    return hole * tileOrders + order;
}

// The arrangements that can reach the goal numbered 0 to count / 2 - 1 by their order rank:
// of the two orders 2k and 2k + 1, which differ by a swap of the last two places, one is even
// and one odd, and only the even one can reach the goal (fold_solution.hpp, claim 5); so
// half the order rank numbers the even ones apart.
inline constexpr std::uint32_t reachableOf(std::uint32_t orderRank) {
    return orderRank / 2;
}

// The table of jumps holds, for each arrangement that can reach the goal, by `reachableOf`
// its order rank, in eight bytes: the first moves of its answer, up to `jumpMoves` of them,
// two bits each from the lowest as the values of their `puzzle::Direction`s, in bits
// `jumpMovesShift` on; their number in bits `jumpCountShift` on; and, in the lowest bits, the
// number of the arrangement they lead to, when there are `jumpMoves` of them. Fifteen moves a
// jump answer every arrangement in at most three look-ups (31 = 15 + 15 + 1).
inline constexpr std::uint32_t jumpMoves = 15;
inline constexpr unsigned jumpMovesShift = 18;
inline constexpr unsigned jumpCountShift = 48;
inline constexpr std::uint64_t jumpNextMask = (std::uint64_t{1} << jumpMovesShift) - 1;
inline constexpr std::size_t jumpBytes = 8;
static_assert(count / 2 <= jumpNextMask && jumpMovesShift + 2 * jumpMoves <= jumpCountShift &&
              jumpMoves < 16 && jumpCountShift + 4 <= 8 * jumpBytes);

// The table of jumps is generated as strings of this many bytes (distance_table.hpp).
inline constexpr std::size_t jumpPartBytes = std::size_t{1} << 15;
inline constexpr std::size_t jumpParts =
    (std::size_t{count / 2} * jumpBytes + jumpPartBytes - 1) / jumpPartBytes;

// The distance table holds, for every rank, the arrangement's distance to the goal
// modulo 3 (fold_solution.hpp, claim 4), or `unreachable`, in two bits: four ranks a byte,
// the lowest rank in the lowest bits.
inline constexpr std::uint8_t unreachable = 3;
inline constexpr std::size_t tableBytes = count / 4;

constexpr std::uint8_t tableEntry(const std::uint8_t* table, std::uint32_t rank) {
    return static_cast<std::uint8_t>((table[rank / 4] >> (2 * (rank % 4))) & 3U);
}

constexpr void setTableEntry(std::uint8_t* table, std::uint32_t rank, std::uint8_t entry) {
    std::uint8_t& byte = table[rank / 4];
    const unsigned shift = 2 * (rank % 4);
    byte = static_cast<std::uint8_t>((byte & ~(3U << shift)) | (unsigned{entry} << shift));
}

}  // namespace solver::arrangement
