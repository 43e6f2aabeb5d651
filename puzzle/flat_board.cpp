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
    flat.rowLengths.reserve(board.size());
    for (const Row& row : board) {
        flat.tiles.insert(flat.tiles.end(), row.begin(), row.end());
        flat.rowLengths.push_back(row.size());
    }
    return flat;
}

std::size_t holeCount(const FlatBoard& board) {
    // Only the hole's flag is read, which a loop over long rows does quickly.
    return static_cast<std::size_t>(std::count_if(board.tiles.begin(), board.tiles.end(),
                                                  [](Tile tile) { return tile.isLoch(); }));
}

}  // namespace puzzle
