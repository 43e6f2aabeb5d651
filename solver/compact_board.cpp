#include "solver/compact_board.hpp"

#include <algorithm>
#include <array>
#include <cassert>
#include <optional>

#include "puzzle/row_shift.hpp"

namespace solver::compact {

Board compactOf(const puzzle::Board& board) {
    Board compact(1 + board.size());
    compact[0] = static_cast<Cell>(board.size());
    std::size_t cells = 0;
    for (std::size_t row = 0; row < board.size(); ++row) {
        compact[1 + row] = static_cast<Cell>(board[row].size());
        cells += board[row].size();
    }
    std::vector<std::int32_t> numbers;
    numbers.reserve(cells);
    for (const puzzle::Row& row : board) {
        for (const puzzle::Tile tile : row) {
            // A run of one number needs sorting only once.
            if (!tile.isLoch() && (numbers.empty() || numbers.back() != tile.number())) {
                numbers.push_back(tile.number());
            }
        }
    }
    std::sort(numbers.begin(), numbers.end());
    numbers.erase(std::unique(numbers.begin(), numbers.end()), numbers.end());

    compact.resize(1 + board.size() + cells);
    Cell* at = compact.data() + 1 + board.size();
    // Neighbouring tiles often carry the same number: the last code found is tried first.
    std::int32_t lastNumber = numbers.empty() ? 0 : numbers.front();
    Cell lastCode = 1;
    for (const puzzle::Row& row : board) {
        for (const puzzle::Tile tile : row) {
            if (tile.isLoch()) {
                *at++ = hole;
                continue;
            }
            if (tile.number() != lastNumber) {
                lastNumber = tile.number();
                const auto found = std::lower_bound(numbers.begin(), numbers.end(), lastNumber);
                lastCode = static_cast<Cell>(found - numbers.begin()) + 1;
            }
            *at++ = lastCode;
        }
    }
    return compact;
}

void dropEmptyRows(Board& board) {
    const std::size_t rows = rowCount(board);
    std::size_t kept = 0;
    for (std::size_t row = 0; row < rows; ++row) {
        if (board[1 + row] != 0) {
            board[1 + kept++] = board[1 + row];
        }
    }
    if (kept == rows) {
        return;
    }
    board[0] = static_cast<Cell>(kept);
    const auto cells = board.begin() + static_cast<std::ptrdiff_t>(1 + rows);
    board.erase(
        std::copy(cells, board.end(), board.begin() + static_cast<std::ptrdiff_t>(1 + kept)),
        board.end());
}

namespace {

using Shift = std::optional<std::array<Cell, 3>> (*)(const std::array<Cell, 3>&, const Cell&);

Shift shiftOf(puzzle::Direction direction) {
    const bool towardsStart =
        direction == puzzle::Direction::L || direction == puzzle::Direction::U;
    return towardsStart ? puzzle::shiftThreeLeft<Cell> : puzzle::shiftThreeRight<Cell>;
}

// Shifts the three cells at the given places, which stand in this order in their row or
// column; false when the shift refuses them.
bool shiftThree(Board& board, const std::array<std::size_t, 3>& at, Shift shift) {
    const std::optional<std::array<Cell, 3>> shifted =
        shift({board[at[0]], board[at[1]], board[at[2]]}, hole);
    if (!shifted) {
        return false;
    }
    for (std::size_t k = 0; k < 3; ++k) {
        board[at[k]] = (*shifted)[k];
    }
    return true;
}

}  // namespace

bool Mover::move(View board, puzzle::Direction direction, Board& moved) {
    assert(board.data() != moved.data());
    const bool horizontalMove =
        direction == puzzle::Direction::L || direction == puzzle::Direction::R;
    return horizontalMove ? horizontal(board, direction, moved) : vertical(board, direction, moved);
}

std::size_t Mover::bytes() const {
    return (rowsOfAtLeast_.capacity() + filled_.capacity() + rowStart_.capacity()) *
           sizeof(std::uint32_t);
}

// L and R shift the hole within every row of three tiles; the shape stays as it is.
bool Mover::horizontal(View board, puzzle::Direction direction, Board& moved) {
    const Shift shift = shiftOf(direction);
    moved.assign(board.begin(), board.end());
    const std::size_t rows = rowCount(board);
    std::size_t at = 1 + rows;
    for (std::size_t row = 0; row < rows; ++row) {
        const std::size_t length = rowLength(board, row);
        if (length == 3 && !shiftThree(moved, {at, at + 1, at + 2}, shift)) {
            return false;
        }
        at += length;
    }
    return true;
}

// U and D shift the hole within every column of three tiles, where column j holds the j-th
// tile of every row longer than j, and turn the columns back into rows. Row i of the result
// holds the i-th tile of every column longer than i: the rows that are not empty, sorted
// longest first, each tile of a column keeping its place in the column. That is where the
// cells go below, in one pass, without building the columns.
bool Mover::vertical(View board, puzzle::Direction direction, Board& moved) {
    const std::size_t rows = rowCount(board);
    std::size_t longest = 0;
    for (std::size_t row = 0; row < rows; ++row) {
        longest = std::max(longest, rowLength(board, row));
    }
    // atLeast[l]: the number of rows of at least l tiles; the length of column j is
    // atLeast[j + 1].
    std::vector<std::uint32_t>& atLeast = rowsOfAtLeast_;
    atLeast.assign(longest + 2, 0);
    for (std::size_t row = 0; row < rows; ++row) {
        ++atLeast[rowLength(board, row)];
    }
    for (std::size_t length = longest; length-- > 0;) {
        atLeast[length] += atLeast[length + 1];
    }
    const std::size_t resultRows = atLeast[1];
    const std::size_t cells = board.size() - 1 - rows;

    moved.resize(1 + resultRows + cells);
    moved[0] = static_cast<Cell>(resultRows);
    rowStart_.resize(resultRows);
    std::size_t row = 0;
    std::size_t start = 0;
    for (std::size_t length = longest; length > 0; --length) {
        for (std::uint32_t k = atLeast[length] - atLeast[length + 1]; k > 0; --k) {
            moved[1 + row] = static_cast<Cell>(length);
            rowStart_[row++] = static_cast<std::uint32_t>(start);
            start += length;
        }
    }
    assert(row == resultRows && start == cells);

    const std::size_t base = 1 + resultRows;
    filled_.assign(longest, 0);
    std::size_t at = 1 + rows;
    for (std::size_t from = 0; from < rows; ++from) {
        const std::size_t length = rowLength(board, from);
        for (std::size_t j = 0; j < length; ++j) {
            moved[base + rowStart_[filled_[j]++] + j] = board[at + j];
        }
        at += length;
    }

    const Shift shift = shiftOf(direction);
    for (std::size_t j = 0; j < longest; ++j) {
        if (atLeast[j + 1] == 3) {
            // A column of three: its cells stand in the first three rows of the result.
            const std::array<std::size_t, 3> column{
                base + rowStart_[0] + j, base + rowStart_[1] + j, base + rowStart_[2] + j};
            if (!shiftThree(moved, column, shift)) {
                return false;
            }
        }
    }
    return true;
}

}  // namespace solver::compact
