#pragma once

// What a compact frame's board stands for, for the tests that compare the compact moves with
// the board moves.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <span>
#include <utility>
#include <vector>

#include "puzzle/board.hpp"
#include "puzzle/flat_board.hpp"
#include "solver/compact_board.hpp"

namespace solver::compact {

struct FrameInspection {
    // The whole board that `board` stands for, given the root the frame was made of (without
    // its empty rows).
    static puzzle::Board wholeBoard(const Frame& frame, const puzzle::FlatBoard& root,
                                    LiveView board) {
        std::vector<puzzle::Row> columns;
        for (const std::span<const puzzle::Tile> row : puzzle::rowsOf(root)) {
            columns.resize(std::max(columns.size(), row.size()));
            for (std::size_t j = 0; j < row.size(); ++j) {
                columns[j].push_back(row[j]);
            }
        }
        for (std::size_t i = 0; i < board.cells().size(); ++i) {
            const auto [column, rank] =
                frame.layout_.columnAndRank(frame.livePlaces_.empty() ? i : frame.livePlaces_[i]);
            const Cell cell = board.cells()[i];
            columns[column][rank] =
                cell == frame.hole_ ? puzzle::Loch : puzzle::I(static_cast<std::int32_t>(cell));
        }
        puzzle::Board whole;
        if (board.shape() == Shape::AsGiven) {
            std::vector<std::size_t> rank(columns.size(), 0);
            for (const std::span<const puzzle::Tile> row : puzzle::rowsOf(root)) {
                if (row.empty()) {
                    continue;
                }
                puzzle::Row& rebuilt = whole.emplace_back();
                for (std::size_t j = 0; j < row.size(); ++j) {
                    rebuilt.push_back(columns[j][rank[j]++]);
                }
            }
            return whole;
        }
        // Columns are longest first, so row k holds rank k of the first columns longer than k.
        for (std::size_t k = 0; !columns.empty() && k < columns[0].size(); ++k) {
            puzzle::Row& row = whole.emplace_back();
            for (std::size_t j = 0; j < columns.size() && k < columns[j].size(); ++j) {
                row.push_back(columns[j][k]);
            }
        }
        return whole;
    }
};

// The frame of the boards reachable from `root` and the root as a board of it.
inline std::pair<Frame, LiveBoard> frameOf(const puzzle::FlatBoard& root) {
    return Frame::of(root, Frame::Layout::of(root));
}

// The whole board that `board` of the frame stands for.
inline puzzle::Board wholeBoard(const Frame& frame, const puzzle::FlatBoard& root, LiveView board) {
    return FrameInspection::wholeBoard(frame, root, board);
}

}  // namespace solver::compact
