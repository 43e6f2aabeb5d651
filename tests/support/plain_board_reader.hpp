#pragma once

// A second board reader, written plainly for the tests to check the program's reader
// against: the whole text is split into tokens first, the tokens are read by recursive
// descent, one function per symbol of the notation, and every literal is worked out as an
// exact integer before it is reduced modulo 2 to the power 32. Nothing here is shared with
// the program's reader, and nothing here cares about speed.

#include <cstddef>
#include <string_view>

#include "puzzle/board.hpp"

namespace plain {

enum class Outcome {
    // The text is a board.
    Read,
    // The text is not a board.
    Refused,
    // The text nests parentheses or minus signs deeper than the reader was allowed to
    // recurse; it says nothing about the text.
    TooDeep,
};

struct Reading {
    Outcome outcome = Outcome::Refused;
    // The board read; empty unless the outcome is `Read`.
    puzzle::Board board;
};

// Nesting levels (a pair of parentheses or a minus sign each) that the reader recurses into
// before it gives up with `TooDeep`: far less than would exhaust the stack, even under the
// sanitizers.
inline constexpr std::size_t defaultDepthLimit = 1000;

Reading readBoard(std::string_view text, std::size_t depthLimit = defaultDepthLimit);

}  // namespace plain
