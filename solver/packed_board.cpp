#include "solver/packed_board.hpp"

#include <algorithm>

namespace solver::packed {

std::optional<Word> move(Word word, puzzle::Direction direction) {
    return move(word, holeMask(word), direction);
}

namespace {

bool isThreeByThree(const puzzle::Board& board) {
    return board.size() == 3 && std::all_of(board.begin(), board.end(),
                                            [](const puzzle::Row& row) { return row.size() == 3; });
}

}  // namespace

std::optional<Coding> Coding::of(const puzzle::Board& board) {
    if (!isThreeByThree(board)) {
        return std::nullopt;
    }
    Coding coding;
    std::array<int, cellCount + 1> multiplicity{};  // by code
    for (const puzzle::Row& row : board) {
        for (const puzzle::Tile tile : row) {
            int code = 0;
            if (!tile.isLoch()) {
                const auto end = coding.numbers_.begin() + coding.count_;
                const auto found = std::find(coding.numbers_.begin(), end, tile.number());
                if (found == end) {
                    coding.numbers_[static_cast<std::size_t>(coding.count_++)] = tile.number();
                }
                code = static_cast<int>(found - coding.numbers_.begin()) + 1;
            }
            ++multiplicity[static_cast<std::size_t>(code)];
        }
    }
    // 9! divided by the factorial of each multiplicity.
    std::size_t arrangements = 362880;
    for (const int m : multiplicity) {
        for (int f = 2; f <= m; ++f) {
            arrangements /= static_cast<std::size_t>(f);
        }
    }
    coding.arrangements_ = arrangements;
    // Cells of one code get consecutive labels: code k's first label is the number of
    // cells of lower codes.
    int label = 0;
    for (std::size_t code = 0; code < multiplicity.size(); ++code) {
        coding.firstLabel_[code] = static_cast<std::uint8_t>(label);
        label += multiplicity[code];
    }
    return coding;
}

std::optional<Word> Coding::pack(const puzzle::Board& board) const {
    if (!isThreeByThree(board)) {
        return std::nullopt;
    }
    Word word = 0;
    int cell = 0;
    for (const puzzle::Row& row : board) {
        for (const puzzle::Tile tile : row) {
            if (!tile.isLoch()) {
                const auto end = numbers_.begin() + count_;
                const auto found = std::find(numbers_.begin(), end, tile.number());
                if (found == end) {
                    return std::nullopt;
                }
                word |= Word(found - numbers_.begin() + 1) << (4 * cell);
            }
            ++cell;
        }
    }
    return word;
}

puzzle::Board Coding::unpack(Word word) const {
    puzzle::Board board(3, puzzle::Row(3));
    for (int cell = 0; cell < cellCount; ++cell) {
        const unsigned code = codeAt(word, cell);
        board[static_cast<std::size_t>(cell / 3)][static_cast<std::size_t>(cell % 3)] =
            code == 0 ? puzzle::Loch : puzzle::I(numbers_[code - 1]);
    }
    return board;
}

}  // namespace solver::packed
