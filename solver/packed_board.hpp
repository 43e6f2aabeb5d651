#pragma once

#include <array>
#include <cstdint>
#include <optional>

#include "puzzle/board.hpp"
#include "puzzle/direction.hpp"

namespace solver::packed {

// A board of three rows of three tiles in one word: four bits per cell, cell 3*row+column
// at bit 4*cell. Code 0 is the hole; the distinct numbers of a board get codes 1 to 9.
using Word = std::uint64_t;

inline constexpr int cellCount = 9;

// Bits 36 and up of a packed board are always zero.
inline constexpr int wordBits = 4 * cellCount;

constexpr unsigned codeAt(Word word, int cell) {
    return static_cast<unsigned>(word >> (4 * cell)) & 0xFU;
}

namespace detail {

// Where each cell of a line of three comes from after a row shift: a cell of the line
// (0 to 2) or the hole (3).
struct LineShift {
    bool refused;
    std::array<std::uint8_t, 3> from;
};

inline constexpr std::uint8_t hole = 3;
inline constexpr LineShift same{false, {0, 1, 2}};
inline constexpr LineShift refused{true, {0, 1, 2}};

// Indexed by the line's hole mask: bit 0 for its first cell, bit 1 the second, bit 2 the
// third. The clauses of the row shifts, first match deciding.
inline constexpr std::array<LineShift, 8> shiftLeftByMask = [] {
    std::array<LineShift, 8> table{};
    for (unsigned mask = 0; mask < 8; ++mask) {
        if ((mask & 4U) != 0) {
            table[mask] = {false, {0, hole, 1}};
        } else if ((mask & 2U) != 0) {
            table[mask] = {false, {hole, 0, 2}};
        } else if ((mask & 1U) != 0) {
            table[mask] = refused;
        } else {
            table[mask] = same;
        }
    }
    return table;
}();

inline constexpr std::array<LineShift, 8> shiftRightByMask = [] {
    std::array<LineShift, 8> table{};
    for (unsigned mask = 0; mask < 8; ++mask) {
        if ((mask & 4U) != 0) {
            table[mask] = refused;
        } else if ((mask & 2U) != 0) {
            table[mask] = {false, {0, 2, hole}};
        } else if ((mask & 1U) != 0) {
            table[mask] = {false, {1, hole, 2}};
        } else {
            table[mask] = same;
        }
    }
    return table;
}();

using Lines = std::array<std::array<int, 3>, 3>;
inline constexpr Lines rows{{{0, 1, 2}, {3, 4, 5}, {6, 7, 8}}};
inline constexpr Lines columns{{{0, 3, 6}, {1, 4, 7}, {2, 5, 8}}};

// A whole-board move for one hole mask: where each cell comes from (a cell, or `fromHole`
// for a hole), or a refusal.
inline constexpr std::uint8_t fromHole = cellCount;

struct BoardShift {
    bool refused = false;
    std::array<std::uint8_t, cellCount> from{};
};

// The line shift applied to every line, for every hole mask of the board.
constexpr std::array<BoardShift, 512> boardShifts(const Lines& lines,
                                                  const std::array<LineShift, 8>& table) {
    std::array<BoardShift, 512> shifts{};
    for (unsigned mask = 0; mask < 512; ++mask) {
        BoardShift& shift = shifts[mask];
        for (const std::array<int, 3>& line : lines) {
            unsigned lineMask = 0;
            for (int k = 0; k < 3; ++k) {
                lineMask |= ((mask >> line[k]) & 1U) << k;
            }
            const LineShift& lineShift = table[lineMask];
            shift.refused = shift.refused || lineShift.refused;
            for (int k = 0; k < 3; ++k) {
                const std::uint8_t from = lineShift.from[k];
                shift.from[line[k]] =
                    from == hole ? fromHole : static_cast<std::uint8_t>(line[from]);
            }
        }
    }
    return shifts;
}

// Indexed by direction (in declaration order L, R, U, D) and hole mask.
inline constexpr std::array<std::array<BoardShift, 512>, 4> shiftsByDirection{
    boardShifts(rows, shiftLeftByMask), boardShifts(rows, shiftRightByMask),
    boardShifts(columns, shiftLeftByMask), boardShifts(columns, shiftRightByMask)};

// The number of set bits of each 9-bit value.
inline constexpr std::array<std::uint8_t, 512> bitCount = [] {
    std::array<std::uint8_t, 512> counts{};
    for (unsigned value = 1; value < 512; ++value) {
        counts[value] = static_cast<std::uint8_t>(counts[value >> 1] + (value & 1U));
    }
    return counts;
}();

}  // namespace detail

// The cells that hold the hole: bit k for cell k.
inline unsigned holeMask(Word word) {
    // A cell is a hole when all four of its bits are clear.
    const Word filled = word | (word >> 1) | (word >> 2) | (word >> 3);
    const Word holes = ~filled & 0x111111111ULL;
    unsigned mask = 0;
    for (int cell = 0; cell < cellCount; ++cell) {
        mask |= static_cast<unsigned>((holes >> (4 * cell)) & 1U) << cell;
    }
    return mask;
}

// The hole move in a direction on a packed board, exactly as the move on the unpacked board;
// nothing when the board refuses it.
std::optional<Word> move(Word word, puzzle::Direction direction);

// The same move, given the board's hole mask.
inline std::optional<Word> move(Word word, unsigned holes, puzzle::Direction direction) {
    const detail::BoardShift& shift =
        detail::shiftsByDirection[static_cast<std::size_t>(direction)][holes];
    if (shift.refused) {
        return std::nullopt;
    }
    Word moved = 0;
    for (int cell = 0; cell < cellCount; ++cell) {
        const std::uint8_t from = shift.from[static_cast<std::size_t>(cell)];
        if (from != detail::fromHole) {
            moved |= Word{codeAt(word, from)} << (4 * cell);
        }
    }
    return moved;
}

// The number of distinct ranks: every packed board has a rank below it.
inline constexpr std::uint32_t rankCount = 362880;

// The numbering of the distinct tiles of one board, which packs that board and every board
// made of the same tiles.
class Coding {
  public:
    // Nothing unless the board has three rows of three tiles.
    static std::optional<Coding> of(const puzzle::Board& board);

    // The board packed; nothing when it is not three by three or holds a tile not numbered.
    std::optional<Word> pack(const puzzle::Board& board) const;

    puzzle::Board unpack(Word word) const;

    // A number below `rankCount` that tells apart every two boards made of these tiles.
    std::uint32_t rank(Word word) const;

    // How many distinct boards these tiles can form (an upper bound on the boards reached).
    std::size_t arrangements() const { return arrangements_; }

  private:
    // The code of a tile: 0 for the hole; nothing for a number not numbered.
    std::optional<unsigned> codeOf(puzzle::Tile tile) const;

    std::array<std::int32_t, cellCount> numbers_{};  // the number of code k+1
    int count_ = 0;
    std::size_t arrangements_ = 0;
    std::array<std::uint8_t, cellCount + 1> firstLabel_{};  // by code
};

inline std::uint32_t Coding::rank(Word word) const {
    // Label the cells of each code in reading order, which makes the board a permutation of
    // the labels 0 to 8, and give that permutation's place in lexicographic order.
    constexpr std::array<std::uint32_t, cellCount> factorial{40320, 5040, 720, 120, 24, 6, 2, 1, 1};
    std::array<std::uint8_t, cellCount + 1> next = firstLabel_;
    unsigned unused = 0x1FFU;
    std::uint32_t rank = 0;
    for (int cell = 0; cell < cellCount; ++cell) {
        const unsigned label = next[codeAt(word, cell)]++;
        rank += std::uint32_t{detail::bitCount[unused & ((1U << label) - 1U)]} *
                factorial[static_cast<std::size_t>(cell)];
        unused &= ~(1U << label);
    }
    return rank;
}

}  // namespace solver::packed
