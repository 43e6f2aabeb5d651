#pragma once

#include <cstddef>
#include <cstdint>
#include <iterator>
#include <span>
#include <vector>

#include "puzzle/board.hpp"

namespace puzzle {

// A board laid out flat: the tiles of all rows in reading order, top row first, and the
// length of every row, empty rows included. It holds exactly what a `Board` holds in two
// arrays, however many rows there are, so that a board can be built up and handed on
// without an allocation per row: the encoding in which a board read from its text is
// answered.
struct FlatBoard {
    std::vector<Tile> tiles;
    std::vector<std::size_t> rowLengths;

    friend bool operator==(const FlatBoard&, const FlatBoard&) = default;
};

// The rows of a flat board, top row first, each a span of its tiles, for a loop over rows as
// over those of a `Board`. The row lengths must add up to the number of tiles.
class FlatRows {
  public:
    explicit FlatRows(const FlatBoard& board) : board_(&board) {}

    class Iterator {
      public:
        using value_type = std::span<const Tile>;
        using difference_type = std::ptrdiff_t;

        Iterator() = default;
        Iterator(const Tile* row, const std::size_t* length) : row_(row), length_(length) {}

        std::span<const Tile> operator*() const { return {row_, *length_}; }
        Iterator& operator++() {
            row_ += *length_++;
            return *this;
        }
        Iterator operator++(int) {
            Iterator before = *this;
            ++*this;
            return before;
        }
        friend bool operator==(const Iterator& a, const Iterator& b) {
            return a.length_ == b.length_;
        }

      private:
        const Tile* row_ = nullptr;
        const std::size_t* length_ = nullptr;
    };

    Iterator begin() const { return {board_->tiles.data(), board_->rowLengths.data()}; }
    Iterator end() const {
        return {board_->tiles.data() + board_->tiles.size(),
                board_->rowLengths.data() + board_->rowLengths.size()};
    }
    std::size_t size() const { return board_->rowLengths.size(); }

  private:
    const FlatBoard* board_;
};

inline FlatRows rowsOf(const FlatBoard& board) {
    return FlatRows(board);
}

static_assert(std::forward_iterator<FlatRows::Iterator>);

// The first row from `row` on that is not empty, or the number of rows when there is none:
// a run of empty rows is passed over four at a time.
inline std::size_t nextNonEmptyRow(std::span<const std::size_t> lengths, std::size_t row) {
    if (row >= lengths.size() || lengths[row] != 0) {
        return row;
    }
    while (row + 4 <= lengths.size() &&
           (lengths[row] | lengths[row + 1] | lengths[row + 2] | lengths[row + 3]) == 0) {
        row += 4;
    }
    while (row < lengths.size() && lengths[row] == 0) {
        ++row;
    }
    return row;
}

// The board of a flat board: its rows reserved once, each non-empty row allocated once, at
// its final size. The row lengths must add up to the number of tiles.
Board boardOf(const FlatBoard& flat);

// The flat board of a board.
FlatBoard flatOf(const Board& board);

// The number of holes on the board, in all rows, counted no further than `upTo`: a caller
// that needs to know only whether there are that many reads no further than the one that
// makes them.
std::size_t holeCount(const FlatBoard& board, std::size_t upTo = SIZE_MAX);

}  // namespace puzzle
