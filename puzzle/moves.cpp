/*
 * Makes the four hole moves out of two row shifts: L and R shift the rows themselves, U and D the
 * columns laid out as rows. One refusing row or column refuses the whole move, and the given board
 * stays unchanged.
 */
#include "puzzle/moves.hpp"

#include <utility>

#include "puzzle/row_shift.hpp"

namespace puzzle {

namespace {

std::optional<MoveResult> horizontal(Direction direction, RowShift shift, const Board& board) {
    std::optional<Board> rows = shiftEveryRow(shift, board);
    if (!rows) {
        return std::nullopt;
    }
    return MoveResult{direction, std::move(*rows)};
}

// A vertical move shifts the columns as rows and turns them back, whether or not a hole moved.
std::optional<MoveResult> vertical(Direction direction, RowShift shift, const Board& board) {
    std::optional<Board> columns = shiftEveryRow(shift, transpose(board));
    if (!columns) {
        return std::nullopt;
    }
    return MoveResult{direction, transpose(*columns)};
}

}  // namespace

std::optional<MoveResult> moveL(const Board& board) {
    return horizontal(Direction::L, shiftHoleLeft, board);
}

std::optional<MoveResult> moveU(const Board& board) {
    // A column read downwards becomes a row read left to right, so a hole going left there goes up
    // on the board.
    return vertical(Direction::U, shiftHoleLeft, board);
}

std::optional<MoveResult> moveR(const Board& board) {
    return horizontal(Direction::R, shiftHoleRight, board);
}

std::optional<MoveResult> moveD(const Board& board) {
    return vertical(Direction::D, shiftHoleRight, board);
}

}  // namespace puzzle
