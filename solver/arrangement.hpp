#pragma once

#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <optional>

#include "puzzle/board.hpp"
#include "puzzle/direction.hpp"

namespace solver::arrangement {

// An arrangement of the hole (0) and the tiles 1 to 8 each once on the nine cells of three
// rows of three, in reading order: the encoding of the boards that can reach the goal, for
// the distance table and the walk over it.
using Cells = std::array<std::uint8_t, 9>;

// The number of arrangements, 9!; their ranks are 0 to count - 1.
inline constexpr std::uint32_t count = 362880;

// The goal board's arrangement.
inline constexpr Cells goal{1, 2, 3, 4, 5, 6, 7, 8, 0};

// The arrangement of a board whose non-empty rows are three rows of three that hold the hole
// and the tiles 1 to 8 once each; nothing for any other board. Only such boards can reach
// the goal: moves only rearrange tiles, so the tiles must be the goal's; and since every
// vertical move leaves the non-empty rows sorted longest first, never to change shape
// again, while horizontal moves keep every row's length, the goal's shape can only come
// from non-empty rows that are three of three. Empty rows stay until the first vertical
// move drops them.
std::optional<Cells> cellsOf(const puzzle::Board& board);

// The cell that holds the hole.
std::size_t holeOf(const Cells& cells);

// The ordinary sliding move: the hole swaps with its neighbour in the direction; nothing at
// the edge of the board. On three rows of three with one hole this is exactly the board
// move of that direction.
std::optional<Cells> slide(const Cells& cells, puzzle::Direction direction);

// The place of the arrangement in the lexicographic order of all arrangements.
constexpr std::uint32_t rank(const Cells& cells) {
    constexpr std::array<std::uint32_t, 9> factorial{40320, 5040, 720, 120, 24, 6, 2, 1, 1};
    unsigned unused = 0x1FFU;  // bit v: the value v is not placed yet
    std::uint32_t rank = 0;
    for (std::size_t i = 0; i < cells.size(); ++i) {
        const unsigned value = cells[i];
        // The values smaller than this one that come later.
        rank +=
            static_cast<std::uint32_t>(std::popcount(unused & ((1U << value) - 1U))) * factorial[i];
        unused &= ~(1U << value);
    }
    return rank;
}

// The distance table holds, for every rank, the arrangement's distance to the goal
// modulo 3, or `unreachable`, in two bits: four ranks a byte, the lowest rank in the
// lowest bits.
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
