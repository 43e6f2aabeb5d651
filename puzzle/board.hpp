#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace puzzle {

// One cell of the puzzle: the hole (`Loch`) or a numbered tile (`I n`).
class Tile {
  public:
    // A default tile is the hole.
    constexpr Tile() = default;

    static constexpr Tile numbered(std::int32_t number) { return Tile(false, number); }

    constexpr bool isLoch() const { return loch_; }
    // The tile's number; 0 for the hole.
    constexpr std::int32_t number() const { return number_; }

    friend constexpr bool operator==(Tile, Tile) = default;

  private:
    constexpr Tile(bool loch, std::int32_t number) : loch_(loch), number_(number) {}

    bool loch_ = true;
    std::int32_t number_ = 0;
};

// The hole.
inline constexpr Tile Loch{};

// A numbered tile.
constexpr Tile I(std::int32_t number) {
    return Tile::numbered(number);
}

// A row of tiles, leftmost first; any length.
using Row = std::vector<Tile>;

// A board, top row first; any number of rows of any lengths, with any number of holes.
// Rows and boards compare by structure (std::vector's equality: same length, equal elements).
using Board = std::vector<Row>;

// The goal: the numbers 1 to 8 in reading order and the hole in the bottom-right cell, as
// constant data: the one constant that the whole program shares.
inline constexpr std::array<std::array<Tile, 3>, 3> goalRows{{
    {I(1), I(2), I(3)},
    {I(4), I(5), I(6)},
    {I(7), I(8), Loch},
}};

// The goal as a board value.
Board goalBoard();

// True exactly when the board equals the goal: three rows of three tiles, tile by tile.
bool isGoal(const Board& board);

}  // namespace puzzle
