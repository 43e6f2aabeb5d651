#include "solver/compact_search.hpp"

#include <array>
#include <cassert>
#include <optional>
#include <span>

#include "puzzle/moves.hpp"
#include "puzzle/row_shift.hpp"
#include "solver/board_set.hpp"
#include "solver/compact_board.hpp"

namespace solver {

namespace {

// What L and R do to a row of three, by where its holes are (bit k for a hole in cell k): a
// shift moves a hole only by trading it with a tile beside it, so the cells change exactly
// when the places of the holes do, and the shifts of the hole flags tell it.
constexpr unsigned leftRefuses = 1;
constexpr unsigned leftChanges = 2;
constexpr unsigned rightRefuses = 4;

constexpr std::array<unsigned, 8> rowEffects = [] {
    std::array<unsigned, 8> effects{};
    for (unsigned holes = 0; holes < 8; ++holes) {
        const std::array<bool, 3> three{(holes & 1) != 0, (holes & 2) != 0, (holes & 4) != 0};
        const std::optional<std::array<bool, 3>> left = puzzle::shiftThreeLeft(three, true);
        effects[holes] = (!left ? leftRefuses : 0U) | (left && *left != three ? leftChanges : 0U) |
                         (!puzzle::shiftThreeRight(three, true) ? rightRefuses : 0U);
    }
    return effects;
}();

// Whether the root's horizontal moves show an infinite tree (fold_solution.hpp, claim 3): L
// gives the root back, or R is not refused. Both shift the root's rows of three as they are
// read, so the rows are read in turn until L is known to refuse or change the root and R to
// refuse it; on a board full of holes that is the whole board, read once, and no frame is
// made of it.
bool horizontalMovesShowACycle(const puzzle::FlatBoard& root) {
    unsigned effects = 0;
    for (const std::span<const puzzle::Tile> row : puzzle::rowsOf(root)) {
        if (row.size() != 3) {
            continue;
        }
        const unsigned holes =
            (row[0].isLoch() ? 1U : 0U) | (row[1].isLoch() ? 2U : 0U) | (row[2].isLoch() ? 4U : 0U);
        effects |= rowEffects[holes];
        if ((effects & (leftRefuses | leftChanges)) != 0 && (effects & rightRefuses) != 0) {
            return false;
        }
    }
    return true;
}

}  // namespace

// Follows only L and U moves, and only from boards that admit neither R nor D and that no
// move gives back: the first board met that breaks this shows an infinite tree, and a queue
// that runs empty without one has exhausted a finite tree (fold_solution.hpp, claim 3). The
// boards are those of the root's frame, which holds their inert cells once
// (compact_board.hpp); the memory bound counts the frame, the set and the moved board.
//
// All four moves of a board are tried before any is made, since any one of them can end the
// search: a move is tried without making its board, and only the L and U that change their
// board make it, for the set. The root's horizontal moves are tried on the board as read,
// and D by the lengths of its rows, before the frame is made; the set takes the root only
// once it has a board to follow.
SearchOutcome searchCompact(const puzzle::FlatBoard& board, std::size_t memoryBound) {
    if (horizontalMovesShowACycle(board)) {
        return SearchFailure::NoSolution;
    }
    // D shifts the columns of three tiles, so a root without one admits D.
    const compact::Frame::Layout layout = compact::Frame::Layout::of(board);
    if (!layout.hasColumns()) {
        return SearchFailure::NoSolution;
    }
    auto [frame, moved] = compact::Frame::of(board, layout);
    BoardSet met;
    // Until the set takes the root, the root is the board in `moved`; then `moved` takes the
    // moved boards.
    for (std::uint32_t next = 0; next == 0 || next < met.size(); ++next) {
        if (frame.bytes() + met.bytes() + moved.bytes() > memoryBound) {
            return SearchFailure::OutOfMemory;
        }
        const compact::LiveView current = met.size() == 0 ? moved.view() : met.board(next);
        std::array<bool, 2> followed{};
        for (const puzzle::Direction direction : puzzle::moveOrder) {
            const compact::Frame::Effect effect = frame.effect(current, direction);
            if (effect == compact::Frame::Effect::Refused) {
                continue;
            }
            const bool undone =
                direction == puzzle::Direction::R || direction == puzzle::Direction::D;
            if (undone || effect == compact::Frame::Effect::GivesBack) {
                return SearchFailure::NoSolution;
            }
            followed[direction == puzzle::Direction::L ? 0 : 1] = true;
        }
        if (met.size() == 0 && (followed[0] || followed[1])) {
            met.insert(moved.view());
        }
        for (const puzzle::Direction direction : {puzzle::Direction::L, puzzle::Direction::U}) {
            if (followed[direction == puzzle::Direction::L ? 0 : 1]) {
                // Looked up afresh for every move: an insertion may move the boards of the set.
                [[maybe_unused]] const bool made = frame.move(met.board(next), direction, moved);
                assert(made);
                met.insert(moved.view());
            }
        }
    }
    return SearchFailure::QueueExhausted;
}

}  // namespace solver
