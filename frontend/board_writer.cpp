#include "frontend/board_writer.hpp"

namespace frontend {

std::string writeBoard(const puzzle::Board& board) {
    std::string text = "[";
    for (std::size_t r = 0; r < board.size(); ++r) {
        text += r == 0 ? "[" : ",[";
        for (std::size_t t = 0; t < board[r].size(); ++t) {
            const puzzle::Tile tile = board[r][t];
            text += t == 0 ? "" : ",";
            text += tile.isLoch() ? "Loch" : "I " + std::to_string(tile.number());
        }
        text += "]";
    }
    return text + "]";
}

}  // namespace frontend
