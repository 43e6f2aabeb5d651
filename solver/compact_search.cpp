#include "solver/compact_search.hpp"

#include <array>
#include <cassert>
#include <cstdint>
#include <optional>
#include <span>
#include <utility>
#include <vector>

#include "puzzle/direction.hpp"
#include "solver/board_set.hpp"
#include "solver/compact_board.hpp"
#include "solver/memory_bound.hpp"

namespace solver {

namespace {

using compact::shiftEffects;
using compact::shift::endRefuses;
using compact::shift::startChanges;
using compact::shift::startRefuses;

unsigned holesOf(puzzle::Tile a, puzzle::Tile b, puzzle::Tile c) {
    return (a.isLoch() ? 1U : 0U) | (b.isLoch() ? 2U : 0U) | (c.isLoch() ? 4U : 0U);
}

// Whether the shifts so far leave both moves undecided: the one towards the start refuses
// or changes the board, and the one towards the end refuses it.
bool undecided(unsigned effects) {
    return (effects & (startRefuses | startChanges)) != 0 && (effects & endRefuses) != 0;
}

// Whether the root's horizontal moves show an infinite tree (fold_solution.hpp, claim 3): L
// gives the root back, or R is not refused. Both shift the root's rows of three as they are
// read, so the rows are read in turn until L is known to refuse or change the root and R to
// refuse it; on a board full of holes that is the whole board, read once, and no frame is
// made of it.
bool horizontalMovesShowACycle(const puzzle::FlatBoard& root) {
    unsigned effects = 0;
    const std::span<const std::size_t> lengths = root.rowLengths;
    const puzzle::Tile* row = root.tiles.data();
    for (std::size_t r = 0; r < lengths.size(); ++r) {
        const std::size_t length = lengths[r];
        if (length == 3) {
            effects |= shiftEffects[holesOf(row[0], row[1], row[2])];
            if (undecided(effects)) {
                return false;
            }
        } else if (length == 0) {
            r = puzzle::nextNonEmptyRow(lengths, r + 1) - 1;
        }
        row += length;
    }
    return true;
}

// Whether the root's vertical moves show an infinite tree (claim 3): D is not refused, or U
// gives the root back. Both shift the root's columns of three (compact_board.hpp), which are
// read from the three rows that hold them until U is known to refuse or change the root and
// D to refuse it. D shifts nothing on a root without a column of three, and U changes a root
// whose rows are not sorted, since it sorts them.
bool verticalMovesShowACycle(const puzzle::FlatBoard& root, const compact::Frame::Layout& layout) {
    if (!layout.hasColumns()) {
        return true;
    }
    const puzzle::Tile* const a = root.tiles.data() + layout.columnRows[0];
    const puzzle::Tile* const b = root.tiles.data() + layout.columnRows[1];
    const puzzle::Tile* const c = root.tiles.data() + layout.columnRows[2];
    unsigned effects = layout.sorted ? 0U : startChanges;
    for (std::size_t j = layout.firstColumn; j < layout.endColumn; ++j) {
        effects |= shiftEffects[holesOf(a[j], b[j], c[j])];
        if (undecided(effects)) {
            return false;
        }
    }
    return true;
}

// The moves that a board met leads on by, L (bit 0) and U (bit 1); nothing when one of its
// moves shows an infinite tree: an R or D that it admits, or a move that gives it back. Which
// is found does not hang on the order in which the moves are tried, so R and D, which end the
// search when they are admitted, come first, each horizontal move, which shifts the few rows
// of three, before the vertical one, which shifts every column of three.
std::optional<std::uint8_t> followedMoves(const compact::Frame& frame, compact::LiveView board) {
    std::uint8_t followed = 0;
    for (const puzzle::Direction direction :
         {puzzle::Direction::R, puzzle::Direction::D, puzzle::Direction::L, puzzle::Direction::U}) {
        const compact::Frame::Effect effect = frame.effect(board, direction);
        if (effect == compact::Frame::Effect::Refused) {
            continue;
        }
        const bool undone = direction == puzzle::Direction::R || direction == puzzle::Direction::D;
        if (undone || effect == compact::Frame::Effect::GivesBack) {
            return std::nullopt;
        }
        followed |= direction == puzzle::Direction::L ? 1U : 2U;
    }
    return followed;
}

}  // namespace

// Follows only L and U moves, and only from boards that admit neither R nor D and that no
// move gives back: the first board met that breaks this shows an infinite tree, and a queue
// that runs empty without one has exhausted a finite tree (fold_solution.hpp, claim 3). The
// boards are those of the root's frame, which holds their inert cells once
// (compact_board.hpp); the memory bound counts the frame, the root, the set, the moves each
// board of the set leads on by, and the moved board.
//
// All four moves of a board are tried as soon as the board is made, before it goes into the
// set, since any one of them can end the search: a move is tried without making its board,
// and only the L and U that change their board make it. The set keeps the moves that each of
// its boards leads on by, so that no board's moves are tried twice. The root's own moves are
// tried on the board as read, before the frame is made.
SearchOutcome searchCompact(const puzzle::FlatBoard& board, std::size_t memoryBound) {
    if (horizontalMovesShowACycle(board)) {
        return SearchFailure::NoSolution;
    }
    const compact::Frame::Layout layout = compact::Frame::Layout::of(board);
    if (verticalMovesShowACycle(board, layout)) {
        return SearchFailure::NoSolution;
    }
    const std::pair<compact::Frame, compact::LiveBoard> made = compact::Frame::of(board, layout);
    const compact::Frame& frame = made.first;
    const compact::LiveBoard& root = made.second;
    BoardSet met;
    // The moves that board n of the set leads on by, at index n.
    std::vector<std::uint8_t> follows;
    compact::LiveBoard moved;
    const auto heldBytes = [&] {
        return frame.bytes() + root.bytes() + met.bytes() + heapBytes(follows.capacity()) +
               moved.bytes();
    };
    // Makes the L and U that a board leads on by, tries the moves of each and puts it in the
    // set; false when one of them shows an infinite tree. `current` gives the board, looked
    // up afresh for every move: an insertion may move the boards of the set.
    const auto follow = [&](const auto& current, std::uint8_t followed) {
        for (const puzzle::Direction direction : {puzzle::Direction::L, puzzle::Direction::U}) {
            if ((followed & (direction == puzzle::Direction::L ? 1U : 2U)) == 0) {
                continue;
            }
            [[maybe_unused]] const bool changed = frame.move(current(), direction, moved);
            assert(changed);
            const std::optional<std::uint8_t> movedFollows = followedMoves(frame, moved.view());
            if (!movedFollows) {
                return false;
            }
            if (met.insert(moved.view()).isNew) {
                follows.push_back(*movedFollows);
            }
        }
        return true;
    };
    if (heldBytes() > memoryBound) {
        return SearchFailure::OutOfMemory;
    }
    const std::optional<std::uint8_t> rootFollows = followedMoves(frame, root.view());
    // L and U never lead back to a board they left (fold_solution.hpp, claim 3), so no board
    // leads to the root, and the set, which keeps boards met twice apart, does without it.
    if (!rootFollows || !follow([&] { return root.view(); }, *rootFollows)) {
        return SearchFailure::NoSolution;
    }
    for (std::uint32_t next = 0; next < met.size(); ++next) {
        if (heldBytes() > memoryBound) {
            return SearchFailure::OutOfMemory;
        }
        if (!follow([&] { return met.board(next); }, follows[next])) {
            return SearchFailure::NoSolution;
        }
    }
    return SearchFailure::QueueExhausted;
}

}  // namespace solver
