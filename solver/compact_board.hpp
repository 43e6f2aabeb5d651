#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "puzzle/board.hpp"
#include "puzzle/direction.hpp"

namespace solver::compact {

// A board of any shape in one flat array: the number of rows, each row's length, top row
// first, then the cells row by row. A cell is 0 for the hole; each distinct number of the
// board that it came from has its own code from 1 up. Moves only test cells for being the
// hole and only rearrange them, so boards made of the same tiles move and compare exactly
// as the boards themselves.
using Cell = std::uint32_t;
using Board = std::vector<Cell>;
using View = std::span<const Cell>;

inline constexpr Cell hole = 0;

// The board in compact form.
Board compactOf(const puzzle::Board& board);

// Drops the board's empty rows.
void dropEmptyRows(Board& board);

// The number of rows and the length of one row of a compact board.
inline std::size_t rowCount(View board) {
    return board[0];
}
inline std::size_t rowLength(View board, std::size_t row) {
    return board[1 + row];
}

// The hole moves on compact boards, with buffers kept from one move to the next so that a
// move allocates nothing once they have grown to the size of the boards.
class Mover {
  public:
    // The board after the move in `moved`, and true; false when the board refuses it.
    // `moved` may not be `board` itself.
    bool move(View board, puzzle::Direction direction, Board& moved);

    // The bytes of the buffers.
    std::size_t bytes() const;

  private:
    bool horizontal(View board, puzzle::Direction direction, Board& moved);
    bool vertical(View board, puzzle::Direction direction, Board& moved);

    // Buffers of a vertical move: the number of rows of at least each length, how many cells
    // of each column are placed, and where each row of the result starts.
    std::vector<std::uint32_t> rowsOfAtLeast_;
    std::vector<std::uint32_t> filled_;
    std::vector<std::uint32_t> rowStart_;
};

}  // namespace solver::compact
