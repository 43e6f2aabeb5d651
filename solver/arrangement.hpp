#pragma once

#include <array>
#include <cstdint>
#include <optional>

#include "puzzle/board.hpp"

namespace solver::arrangement {

// An arrangement of the hole (0) and the tiles 1 to 8 each once on the nine cells of a
// board of three rows of three, in reading order.
using Cells = std::array<std::uint8_t, 9>;

// The number of arrangements, 9!; their ranks are 0 to count - 1.
inline constexpr std::uint32_t count = 362880;

// The cells of a board, when it is three rows of three with the hole and 1 to 8 each once.
inline std::optional<Cells> cellsOf(const puzzle::Board& board) {
    if (!puzzle::isThreeByThree(board)) {
        return std::nullopt;
    }
    Cells cells{};
    unsigned seen = 0;
    std::size_t at = 0;
    for (const puzzle::Row& row : board) {
        for (const puzzle::Tile tile : row) {
            const std::int32_t value = tile.isLoch() ? 0 : tile.number();
            if (value < 0 || value > 8 || (tile.isLoch() != (value == 0)) ||
                (seen & (1U << value)) != 0) {
                return std::nullopt;
            }
            seen |= 1U << value;
            cells[at++] = static_cast<std::uint8_t>(value);
        }
    }
    return cells;
}

// The place of the arrangement in the lexicographic order of all arrangements.
constexpr std::uint32_t rank(const Cells& cells) {
    constexpr std::array<std::uint32_t, 9> factorial{40320, 5040, 720, 120, 24, 6, 2, 1, 1};
    std::uint32_t rank = 0;
    for (std::size_t i = 0; i < cells.size(); ++i) {
        std::uint32_t smallerLater = 0;
        for (std::size_t j = i + 1; j < cells.size(); ++j) {
            smallerLater += cells[j] < cells[i] ? 1U : 0U;
        }
        rank += smallerLater * factorial[i];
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
