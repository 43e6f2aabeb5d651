#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <utility>
#include <variant>

#include "puzzle/board.hpp"
#include "puzzle/flat_board.hpp"

namespace puzzle {

// A board of three rows of three that holds the hole and the tiles 1 to 8 once each, as its
// nine cells in reading order, 0 for the hole: the board that nearly every text gives, held
// in place without an allocation.
struct PlainBoard {
    std::array<std::uint8_t, 9> cells;

    friend bool operator==(const PlainBoard&, const PlainBoard&) = default;
};

// A board as the reader gives it: plain, or laid out flat. The two stand for the same boards
// where they meet: a plain board is the flat board `flatOf` gives, and the reader gives every
// board that can be plain as plain.
using ReadBoard = std::variant<PlainBoard, FlatBoard>;

// The plain board of nine tiles in reading order when they are the hole and the tiles 1 to 8
// once each; nothing otherwise.
std::optional<PlainBoard> plainOf(std::span<const Tile> tiles);

// The plain board laid out flat: three rows of three.
inline FlatBoard flatOf(const PlainBoard& plain) {
    FlatBoard flat;
    flat.tiles.reserve(plain.cells.size());
    for (const std::uint8_t value : plain.cells) {
        flat.tiles.push_back(value == 0 ? Loch : I(value));
    }
    flat.rowLengths = {3, 3, 3};
    return flat;
}

// The board read laid out flat, whichever form it came in.
inline FlatBoard flatOf(ReadBoard board) {
    if (const PlainBoard* plain = std::get_if<PlainBoard>(&board)) {
        return flatOf(*plain);
    }
    return std::get<FlatBoard>(std::move(board));
}

}  // namespace puzzle
