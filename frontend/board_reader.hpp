#pragma once

#include <optional>
#include <string_view>

#include "puzzle/board.hpp"
#include "puzzle/flat_board.hpp"
#include "puzzle/plain_board.hpp"

namespace frontend {

// Reads a board from its text, one character per byte: a bracketed, comma-separated list
// of rows, each a bracketed, comma-separated list of tiles, each `Loch` or `I` and an
// integer, with white space between tokens and balanced parentheses around the board, a
// row, a tile or a number. Nothing when the text is anything else: the failure whose text
// is `texts::unreadableBoard`. Three rows of three that hold the hole and the tiles 1 to 8
// once each come as a plain board, whatever the notation, and those of the board writer's
// form without an allocation; any other board comes laid out flat: two arrays that grow
// with the text, and no allocation per row.
std::optional<puzzle::ReadBoard> readBoard(std::string_view text);

// The first step of `readBoard`: the text of a plain board exactly as the board writer writes
// it (three rows of three, each tile `Loch` or `I` and one digit 1 to 8, the hole and the
// tiles 1 to 8 once each), read as that board; nothing for any other text, which `readBoard`
// reads in its other ways. For the callers that answer a plain board in place.
std::optional<puzzle::PlainBoard> readWrittenPlainBoard(std::string_view text);

// The same, written into `plain`, whose cells the caller then reads where they were stored:
// true when the text is such a board; otherwise false, with `plain` holding any cells.
bool readWrittenPlainBoard(std::string_view text, puzzle::PlainBoard& plain);

// The board of `readBoard`, laid out flat whichever form it came in.
std::optional<puzzle::FlatBoard> readFlatBoard(std::string_view text);

}  // namespace frontend
