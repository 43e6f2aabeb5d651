#pragma once

#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

#include "puzzle/board.hpp"

namespace frontend {

// The one text with which every unreadable board text is refused.
inline constexpr std::string_view unreadableBoardText = "Prelude.read: no parse";

// A board text that is not a board; `what()` is the fixed refusal text.
class ReadFailure : public std::runtime_error {
  public:
    ReadFailure() : std::runtime_error(std::string(unreadableBoardText)) {}
};

// Reads a board from its text, one character per byte: a bracketed, comma-separated list
// of rows, each a bracketed, comma-separated list of tiles, each `Loch` or `I` and an
// integer, with white space between tokens and balanced parentheses around the board, a
// row, a tile or a number. Nothing when the text is anything else.
std::optional<puzzle::Board> parseBoard(std::string_view text);

// The same, throwing ReadFailure for an unreadable text.
puzzle::Board readBoard(std::string_view text);

}  // namespace frontend
