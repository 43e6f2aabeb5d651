/*
 * Converts between nested rows and the flat layout, and counts holes on the flat one. Both
 * conversions go through the rows in order, so flatOf followed by boardOf gives back an equal
 * board, empty rows included.
 */
#include "puzzle/flat_board.hpp"

#include <algorithm>
#include <cassert>
#include <iterator>

namespace puzzle {

Board boardOf(const FlatBoard& flat) {
    Board board;
    board.reserve(flat.rowLengths.size());
    auto row = flat.tiles.begin();
    for (const std::size_t length : flat.rowLengths) {
        // A length beyond the tiles left would put end outside the array. Lengths 2, 0, 1 cut
        // three tiles into [0, 2), [2, 2) and [2, 3).
        assert(length <= static_cast<std::size_t>(flat.tiles.end() - row));
        const auto end = row + static_cast<std::ptrdiff_t>(length);
        board.emplace_back(row, end);
        row = end;
    }
    assert(row == flat.tiles.end());
    return board;
}

FlatBoard flatOf(const Board& board) {
    FlatBoard flat;
    std::size_t tiles = 0;
    for (const Row& row : board) {
        tiles += row.size();
    }
    flat.tiles.reserve(tiles);
    flat.rowLengths.reserve(board.size());
    for (const Row& row : board) {
        flat.tiles.insert(flat.tiles.end(), row.begin(), row.end());
        flat.rowLengths.push_back(row.size());
    }
    return flat;
}

std::size_t holeCount(const FlatBoard& board, std::size_t upTo) {
    // Counted a block of tiles at a time, reading only the hole's flag: a loop without a
    // branch per tile, and a look at the bound per block.
    constexpr std::size_t block = 64;
    std::size_t holes = 0;
    // The bound is tested only between blocks, so holes can overshoot: with upTo 2 and five holes
    // in the first block it reaches 5, and the final min gives 2.
    for (auto from = board.tiles.begin(); from != board.tiles.end() && holes < upTo;) {
        const auto to = from + static_cast<std::ptrdiff_t>(std::min<std::size_t>(
                                   block, static_cast<std::size_t>(board.tiles.end() - from)));
        holes += static_cast<std::size_t>(
            std::count_if(from, to, [](Tile tile) { return tile.isLoch(); }));
        from = to;
    }
    return std::min(holes, upTo);
}

}  // namespace puzzle
