#pragma once

#include <cstddef>
#include <vector>

#include "puzzle/board.hpp"

namespace puzzle {

// A board laid out flat: the tiles of all rows in reading order, top row first, and the
// length of every row, empty rows included. It holds exactly what a `Board` holds in two
// arrays, however many rows there are, so that a board can be built up and handed on
// without an allocation per row.
struct FlatBoard {
    std::vector<Tile> tiles;
    std::vector<std::size_t> rowLengths;

    friend bool operator==(const FlatBoard&, const FlatBoard&) = default;
};

// The board of a flat board: its rows reserved once, each non-empty row allocated once, at
// its final size. The row lengths must add up to the number of tiles.
Board boardOf(const FlatBoard& flat);

// The flat board of a board.
FlatBoard flatOf(const Board& board);

}  // namespace puzzle
