#pragma once

// Every fixed text with which the programs and the library report a failure, in one place.
// Callers match these byte for byte, source positions and all, so they are never reworded,
// translated or extended with details of the board.

#include <string_view>

namespace texts {

// A command line of `solve` that does not hold exactly one argument.
inline constexpr std::string_view wrongArgumentCount =
    "user error (Pattern match failure in do expression at Morvelt:70:4-8)";

// A text that is not a board in the notation.
inline constexpr std::string_view unreadableBoard = "Prelude.read: no parse";

// Every node of the game tree was examined and none was the goal. The line feed belongs to
// the text, so that an empty line follows the report.
inline constexpr std::string_view queueExhausted =
    "Morvelt:58:30-60: Irrefutable pattern failed for pattern (Data.Maybe.Just (t, steps), q)\n";

// The game tree is infinite and holds no goal.
inline constexpr std::string_view noSolution =
    "no solution: the goal board cannot be reached from this board";

// The search would pass its memory bound, or an allocation failed.
inline constexpr std::string_view outOfMemory = "out of memory";

// A move of a path that the board at hand refuses (the library's `boardsAlong`).
inline constexpr std::string_view refusedMove =
    "refused move: the board does not admit a move of the path";

// A distance at which no board lies (the library's `boardAtDistance`).
inline constexpr std::string_view noSuchDistance =
    "no such distance: no board is that many moves from the goal";

// The start of the report of a result line that could not be written; the system's reason
// follows.
inline constexpr std::string_view writeError = "write error: ";

}  // namespace texts
