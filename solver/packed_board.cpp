/*
 * Converts three-by-three boards to single words and back, and moves them in packed form. A Coding
 * is built from one board and numbers its tiles; pack and unpack then translate through that
 * numbering, so a word has meaning only with the coding that packed it. Moves need no coding,
 * since they look only at which cells are holes.
 */
#include "solver/packed_board.hpp"

#include <algorithm>

namespace solver::packed {

std::optional<Word> move(Word word, puzzle::Direction direction) {
    return move(word, holeMask(word), direction);
}

std::optional<Coding> Coding::of(const puzzle::Board& board) {
    if (!puzzle::isThreeByThree(board)) {
        return std::nullopt;
    }
    Coding coding;
    for (const puzzle::Row& row : board) {
        for (const puzzle::Tile tile : row) {
            if (!coding.codeOf(tile)) {
                // Codes follow first appearance in reading order; nine cells hold at most nine
                // distinct numbers, so numbers_ has room.
                coding.numbers_[static_cast<std::size_t>(coding.count_++)] = tile.number();
            }
        }
    }
    std::array<int, cellCount + 1> multiplicity{};  // by code
    for (const puzzle::Row& row : board) {
        for (const puzzle::Tile tile : row) {
            ++multiplicity[*coding.codeOf(tile)];
        }
    }
    // 9! divided by the factorial of each multiplicity.
    std::size_t arrangements = rankCount;
    // Two holes and seven distinct tiles give 362880 / 2 = 181440.
    for (const int m : multiplicity) {
        for (int f = 2; f <= m; ++f) {
            arrangements /= static_cast<std::size_t>(f);
        }
    }
    coding.arrangements_ = arrangements;
    // Cells of one code get consecutive labels: code k's first label is the number of
    // cells of lower codes.
    int label = 0;
    // Multiplicities 2, 1, 6 give first labels 0, 2, 3; rank counts up from these.
    for (std::size_t code = 0; code < multiplicity.size(); ++code) {
        coding.firstLabel_[code] = static_cast<std::uint8_t>(label);
        label += multiplicity[code];
    }
    return coding;
}

std::optional<unsigned> Coding::codeOf(puzzle::Tile tile) const {
    if (tile.isLoch()) {
        return 0;
    }
    // The search stops at count_, since the unused zeros behind it would match a tile numbered 0.
    const auto end = numbers_.begin() + count_;
    const auto found = std::find(numbers_.begin(), end, tile.number());
    if (found == end) {
        return std::nullopt;
    }
    return static_cast<unsigned>(found - numbers_.begin()) + 1;
}

std::optional<Word> Coding::pack(const puzzle::Board& board) const {
    if (!puzzle::isThreeByThree(board)) {
        return std::nullopt;
    }
    Word word = 0;
    int cell = 0;
    for (const puzzle::Row& row : board) {
        for (const puzzle::Tile tile : row) {
            const std::optional<unsigned> code = codeOf(tile);
            if (!code) {
                return std::nullopt;
            }
            word |= Word{*code} << (4 * cell);
            ++cell;
        }
    }
    return word;
}

puzzle::Board Coding::unpack(Word word) const {
    puzzle::Board board(3, puzzle::Row(3));
    // Every code must be at most count_: a higher one has no number assigned, and above 9 it would
    // index past numbers_.
    for (int cell = 0; cell < cellCount; ++cell) {
        const unsigned code = codeAt(word, cell);
        board[static_cast<std::size_t>(cell / 3)][static_cast<std::size_t>(cell % 3)] =
            code == 0 ? puzzle::Loch : puzzle::I(numbers_[code - 1]);
    }
    return board;
}

}  // namespace solver::packed
