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

std::size_t holeCount(const FlatBoard& board, std::size_t upTo) {
    std::size_t holes = 0;
    for (const Tile tile : board.tiles) {
        if (holes == upTo) {
            break;
        }
        // Only the hole's flag is read, which a loop over long rows does quickly.
        holes += tile.isLoch() ? 1 : 0;
    }
    return holes;
}

}  // namespace puzzle
