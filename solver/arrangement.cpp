/*
 * Turns a flat board into nine cells in reading order and moves the hole among them. The
 * conversion walks the non-empty rows and gives up at the first row or tile that breaks the form,
 * so a result holds each value from 0 to 8 once. The slide relies on that: it looks up the one
 * hole and swaps it with a neighbour in a copy, leaving its input as it was.
 */
#include "solver/arrangement.hpp"

#include <algorithm>
#include <cassert>
#include <span>
#include <utility>

namespace solver::arrangement {

std::optional<Reachable> reachableArrangement(const puzzle::FlatBoard& board) {
    // Three rows of three hold nine tiles, whatever empty rows stand among them.
    if (board.tiles.size() != 9) {
        return std::nullopt;
    }
    Cells cells{};
    unsigned seen = 0;  // bit v: the value v is placed
    std::size_t rows = 0;
    std::size_t at = 0;
    const std::span<const std::size_t> lengths = board.rowLengths;
    for (std::size_t r = puzzle::nextNonEmptyRow(lengths, 0); r < lengths.size();
         r = puzzle::nextNonEmptyRow(lengths, r + 1)) {
        if (lengths[r] != 3 || ++rows > 3) {
            return std::nullopt;
        }
        for (const puzzle::Tile tile : std::span(board.tiles).subspan(at, 3)) {
            const std::int32_t value = tile.isLoch() ? 0 : tile.number();
            // The range test comes first, as the shift by `value` needs it. A tile numbered 0 that
            // is no hole is turned away, since 0 stands for the hole here.
            if (value < 0 || value > 8 || (tile.isLoch() != (value == 0)) ||
                (seen & (1U << value)) != 0) {
                return std::nullopt;
            }
            seen |= 1U << value;
            cells[at++] = static_cast<std::uint8_t>(value);
        }
    }
    if (rows != 3) {
        return std::nullopt;
    }
    // Nine different values from 0 to 8 set all nine bits.
    assert(seen == 0x1FFU);
    return Reachable{cells, board.rowLengths.size() == 3 ? Rows::Alone : Rows::AmongEmptyRows};
}

std::size_t holeOf(const Cells& cells) {
    const auto hole = std::find(cells.begin(), cells.end(), 0);
    assert(hole != cells.end());
    return static_cast<std::size_t>(hole - cells.begin());
}

std::optional<Cells> slide(const Cells& cells, puzzle::Direction direction) {
    const std::size_t hole = holeOf(cells);
    // A hole in cell 5 is in row 1, column 2: R is refused, and D swaps it with cell 8.
    const std::size_t row = hole / 3;
    const std::size_t column = hole % 3;
    std::size_t to = hole;
    switch (direction) {
        case puzzle::Direction::L:
            if (column == 0) {
                return std::nullopt;
            }
            to = hole - 1;
            break;
        case puzzle::Direction::U:
            if (row == 0) {
                return std::nullopt;
            }
            to = hole - 3;
            break;
        case puzzle::Direction::R:
            if (column == 2) {
                return std::nullopt;
            }
            to = hole + 1;
            break;
        case puzzle::Direction::D:
            if (row == 2) {
                return std::nullopt;
            }
            to = hole + 3;
            break;
    }
    Cells moved = cells;
    std::swap(moved[hole], moved[to]);
    return moved;
}

}  // namespace solver::arrangement
