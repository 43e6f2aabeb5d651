/*
 * Builds the text in one string passed by reference down to rows and tiles, the outer levels
 * adding brackets and commas.
 */
#include "frontend/board_writer.hpp"

#include <cstddef>

namespace frontend {

namespace {

void appendTile(std::string& text, puzzle::Tile tile) {
    if (tile.isLoch()) {
        text += "Loch";
    } else {
        text += "I ";
        text += std::to_string(tile.number());
    }
}

void appendRow(std::string& text, const puzzle::Row& row) {
    text += '[';
    for (std::size_t t = 0; t < row.size(); ++t) {
        // The comma goes before each tile but the first, so an empty row gives [] and no comma
        // trails.
        if (t > 0) {
            text += ',';
        }
        appendTile(text, row[t]);
    }
    text += ']';
}

}  // namespace

std::string writeBoard(const puzzle::Board& board) {
    std::string text = "[";
    for (std::size_t r = 0; r < board.size(); ++r) {
        if (r > 0) {
            text += ',';
        }
        appendRow(text, board[r]);
    }
    return text + "]";
}

}  // namespace frontend
