#pragma once

#include <algorithm>
#include <array>
#include <cassert>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <utility>
#include <vector>

#include "puzzle/board.hpp"
#include "puzzle/direction.hpp"
#include "puzzle/flat_board.hpp"
#include "puzzle/row_shift.hpp"

namespace solver::compact {

// The boards that the compact search meets, reduced to the cells that a move can change.
//
// Place every cell of a board by its column and its rank in that column: the cell of row r
// at column j has column j and rank k, the number of rows above r longer than j. Empty rows
// hold no cell, so they get no place, and the search starts from the board without them (a
// horizontal move shifts the same rows of both and refuses or gives back its board alike,
// and a vertical move gives both the same board, since the columns leave empty rows out).
//
// 1. A vertical move keeps every cell at its place. It turns the columns into rows (row j
//    holds the cells of column j, by rank), shifts those of three tiles, and turns them back:
//    row k of the result holds the cell of rank k of every column longer than k, again at
//    column j and rank k. Its rows are the board's rows sorted longest first, and from then
//    on the rows stay so (fold_solution.hpp, claim 1). On rows sorted longest first a cell
//    of row r has rank r, so the cells at the places are the same board in both readings.
//    So every board met has one of two shapes: the root's own (`Shape::AsGiven`) or its rows
//    sorted (`Shape::Sorted`), one shape when the root's rows are sorted already; and over
//    both, the same places.
// 2. A move shifts three places at a time: those of a row of three of the board's shape, or
//    those of a column of three, whose ranks are 0, 1 and 2. A shift changes three cells
//    only when they hold a hole and a tile: three tiles it leaves as they are, and three
//    holes too, except that the shift towards the end (R, D) refuses them.
// 3. So only the places of a triple that can hold both a hole and a tile are live: the
//    triples that hold both in the root, and every triple that shares a place with a live
//    one, since a hole and a tile may both reach that place. By induction over the moves, no
//    other triple ever holds both, so no move changes it, and every other place keeps the
//    root's cell. Of the other triples, those of three holes make every shift of their kind
//    towards the end refuse, on every board met; those of three tiles make no move refuse.
//
// So two boards met are equal exactly when they have the same shape and the same cells at
// the live places, and a move on them is the shift of the live triples of its kind, refused
// outright where a triple of three holes of that kind refuses it. That is all the search
// holds of a board (with the inert places too, where they are fewer than the live ones and
// dropping them would cost more than holding them), and all that a move reads and writes;
// the inert rest of the board is read once, when the frame is made, and the rows that no
// triple holds a cell of are not read at all.

// What the shifts towards the start (L, U) and towards the end (R, D) do to three cells of a
// row or column, by where its holes are: `shiftEffects[holes]`, with bit k of `holes` set for
// a hole in cell k. A shift moves a hole only by trading it with a tile beside it, so the
// cells change exactly when the places of the holes do, and the shifts of the hole flags
// tell it.
namespace shift {
inline constexpr unsigned startRefuses = 1;
inline constexpr unsigned startChanges = 2;
inline constexpr unsigned endRefuses = 4;
inline constexpr unsigned endChanges = 8;
}  // namespace shift

inline constexpr std::array<unsigned, 8> shiftEffects = [] {
    std::array<unsigned, 8> effects{};
    for (unsigned holes = 0; holes < 8; ++holes) {
        const std::array<bool, 3> three{(holes & 1) != 0, (holes & 2) != 0, (holes & 4) != 0};
        const std::optional<std::array<bool, 3>> start = puzzle::shiftThreeLeft(three, true);
        const std::optional<std::array<bool, 3>> end = puzzle::shiftThreeRight(three, true);
        effects[holes] = (!start ? shift::startRefuses : 0U) |
                         (start && *start != three ? shift::startChanges : 0U) |
                         (!end ? shift::endRefuses : 0U) |
                         (end && *end != three ? shift::endChanges : 0U);
    }
    return effects;
}();

// A cell: a tile's number as an unsigned 32-bit value, or the frame's code of the hole, a
// number that no tile of the root's places carries.
using Cell = std::uint32_t;

enum class Shape : Cell { AsGiven = 0, Sorted = 1 };

// A board met, read from where it is held: its shape, then its cells at the live places.
class LiveView {
  public:
    // `packed` is what `LiveBoard::packed` gives.
    explicit LiveView(std::span<const Cell> packed) : packed_(packed) {
        assert(!packed.empty() && packed[0] <= Cell{1});
    }

    Shape shape() const { return static_cast<Shape>(packed_[0]); }
    std::span<const Cell> cells() const { return packed_.subspan(1); }
    // The shape and the cells in one array, as a set holds them.
    std::span<const Cell> packed() const { return packed_; }

    friend bool operator==(LiveView a, LiveView b);

  private:
    std::span<const Cell> packed_;
};

// A board met, held on its own.
class LiveBoard {
  public:
    LiveBoard() = default;
    // Takes the packed form: the shape, then the cells.
    explicit LiveBoard(std::vector<Cell> packed) : packed_(std::move(packed)) {
        assert(!packed_.empty() && packed_[0] <= Cell{1});
    }

    // Takes the given shape and cells; allocates only when they outgrow the last ones.
    void assign(Shape shape, std::span<const Cell> cells);

    std::span<Cell> cells() { return std::span<Cell>(packed_).subspan(1); }
    LiveView view() const { return LiveView(packed_); }

    // The heap bytes it holds (memory_bound.hpp).
    std::size_t bytes() const;

  private:
    std::vector<Cell> packed_{static_cast<Cell>(Shape::AsGiven)};
};

// The places and triples of the boards reachable from one root, found once.
class Frame {
  public:
    struct Layout;

    // The frame of the boards reachable from `root`, and the root as a board of it, given the
    // root's layout, `Layout::of(root)`, found before.
    static std::pair<Frame, LiveBoard> of(const puzzle::FlatBoard& root, const Layout& layout);

    // The board after the move in `moved`, and true; false when the board refuses it.
    bool move(LiveView board, puzzle::Direction direction, LiveBoard& moved) const;

    // What the move does to the board, found without making the moved board: a board that
    // it gives back is one that no shift changes and whose shape it keeps.
    enum class Effect { Refused, GivesBack, Changes };
    Effect effect(LiveView board, puzzle::Direction direction) const;

    // The heap bytes it holds (memory_bound.hpp).
    std::size_t bytes() const;

    using Triple = std::array<std::uint32_t, 3>;

    // Where the places lie, by the lengths of the root's rows (and `liveWide`, by the root's
    // cells). The places that a triple can hold are numbered columns 0, 1 and 2 first, each
    // rank by rank, then the live columns of three beyond them, three ranks each. Each place
    // lies in at most three triples: a row of three of each shape and a column of three.
    struct Layout {
        // Whether the root's rows are sorted longest first already.
        bool sorted = true;
        // The number of the root's rows up to its last row that is not empty: the rows after
        // them hold no cell.
        std::size_t heldRows = 0;
        // Where the places of columns 0, 1 and 2 start, and then those beyond them.
        std::array<std::size_t, 3> columnStart{};
        std::size_t wideStart = 0;
        // The first column of three beyond column 2, and how many there are.
        std::size_t firstWide = 3;
        std::size_t wideColumns = 0;
        // Those of them that hold both a hole and a tile in the root, in order, which
        // `Frame::of` finds: only they have places, three each from `wideStart` on. A column
        // beyond the third crosses no other triple, so each of the others holds the root's
        // three holes or three tiles on every board met (point 3) and needs no place.
        std::vector<std::uint32_t> liveWide;
        // The ranks of the sorted rows of three, and the columns of three: from the first to
        // before the end.
        std::size_t firstRow = 0;
        std::size_t endRow = 0;
        std::size_t firstColumn = 0;
        std::size_t endColumn = 0;
        // Where the tiles of the three rows that hold the columns of three start, in the
        // root's tiles, top row first: column j of three is cell j of each (when
        // `hasColumns()`).
        std::array<std::size_t, 3> columnRows{};

        static Layout of(const puzzle::FlatBoard& root);
        std::size_t placeCount() const { return wideStart + 3 * liveWide.size(); }
        // Whether the sorted rows have a column of three tiles, which U and D shift.
        bool hasColumns() const { return firstColumn < endColumn; }
        // The end of the columns of three among columns 0 to 2, which start at `firstColumn`.
        std::size_t endNarrowColumn() const {
            return std::max(firstColumn, std::min<std::size_t>(endColumn, 3));
        }
        // The place of a cell of columns 0 to 2.
        std::uint32_t placeAt(std::size_t column, std::size_t rank) const;
        std::pair<std::size_t, std::size_t> columnAndRank(std::size_t place) const;
        Triple sortedRow(std::size_t rank) const;
        // A column of three among columns 0 to 2.
        Triple column(std::size_t column) const;
    };

  private:
    // The tests' view of a frame: the whole board that one of its boards stands for.
    friend struct FrameInspection;

    bool horizontal(LiveView board, puzzle::Direction direction, LiveBoard& moved) const;
    bool vertical(LiveView board, puzzle::Direction direction, LiveBoard& moved) const;
    // The triples that the move shifts on a board of the given shape.
    std::span<const Triple> shifted(Shape shape, puzzle::Direction direction) const;
    // Whether a triple of three holes refuses the move on every board of the shape.
    bool alwaysRefused(Shape shape, puzzle::Direction direction) const;
    // Keeps the given places of columns 0 to 2 only, and every place beyond them: drops the
    // others from `packed`, the root's cells at every place after its shape, and numbers the
    // triples' places afresh. `liveCount` counts the places kept.
    void keepOnly(std::span<const std::uint8_t> live, std::size_t liveCount,
                  std::vector<Cell>& packed);

    Layout layout_;
    // The hole's code (see `Cell`).
    Cell hole_ = 0;
    // The live triples of the rows of three of each shape and of the columns of three among
    // columns 0 to 2, as indices of a board's cells.
    std::vector<Triple> rowsAsGiven_;
    std::vector<Triple> rowsSorted_;
    std::vector<Triple> columns_;
    // The live columns of three beyond the third lie in a board's cells back to back, rank by
    // rank, from this index on: one for each of `layout_.liveWide`, which U and D shift
    // beside `columns_`.
    std::size_t wideCells_ = 0;
    template <class C>
    std::span<C> wideCells(std::span<C> cells) const {
        return cells.subspan(wideCells_, 3 * layout_.liveWide.size());
    }
    // Whether a triple of three holes that is not live stands among the rows of three of
    // each shape, and among the columns of three (point 3): R, or D, is then always refused.
    bool holesInRowsAsGiven_ = false;
    bool holesInRowsSorted_ = false;
    bool holesInColumns_ = false;
    // The number of the place of each of a board's cells; empty when the boards hold every
    // place (all are live, or too few are inert to be worth dropping), and a board's cells
    // are the places in their order.
    std::vector<std::uint32_t> livePlaces_;
};

}  // namespace solver::compact
