/*
 * Applies a hole shift to one row or to a whole board, and turns columns into rows for the
 * vertical moves. Refusal travels up as nullopt, from the clauses through shiftRow to
 * shiftEveryRow.
 */
#include "puzzle/row_shift.hpp"

#include <algorithm>
#include <cstddef>
#include <utility>

namespace puzzle {

namespace {

// A row shift: rows of three go through the clauses, rows of any other length come back
// unchanged.
std::optional<Row> shiftRow(const Row& row, std::optional<std::array<Tile, 3>> (*clauses)(
                                                const std::array<Tile, 3>&, const Tile&)) {
    if (row.size() != 3) {
        return row;
    }
    const std::optional<std::array<Tile, 3>> shifted = clauses({row[0], row[1], row[2]}, Loch);
    if (!shifted) {
        return std::nullopt;
    }
    return Row(shifted->begin(), shifted->end());
}

}  // namespace

std::optional<Row> shiftHoleRight(const Row& row) {
    return shiftRow(row, shiftThreeRight<Tile>);
}

std::optional<Row> shiftHoleLeft(const Row& row) {
    return shiftRow(row, shiftThreeLeft<Tile>);
}

std::optional<Board> shiftEveryRow(RowShift shift, const Board& board) {
    Board shifted;
    shifted.reserve(board.size());
    for (const Row& row : board) {
        std::optional<Row> moved = shift(row);
        // The first refusal drops the rows shifted so far. An empty board has no row to refuse and
        // comes back empty.
        if (!moved) {
            return std::nullopt;
        }
        shifted.push_back(std::move(*moved));
    }
    return shifted;
}

Board transpose(const Board& board) {
    // The longest row sets the number of columns, so uneven rows lose no tile.
    std::size_t width = 0;
    for (const Row& row : board) {
        width = std::max(width, row.size());
    }
    Board columns(width);
    for (std::size_t j = 0; j < width; ++j) {
        for (const Row& row : board) {
            // Short rows are skipped without a gap: [a], [b, c] gives [a, b], [c].
            if (j < row.size()) {
                columns[j].push_back(row[j]);
            }
        }
    }
    return columns;
}

}  // namespace puzzle
