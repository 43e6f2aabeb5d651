#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "puzzle/board.hpp"
#include "solver/search_queue.hpp"

namespace solver {

// How a search that found no path ended.
enum class SearchFailureKind : std::uint8_t {
    // Every node of the game tree was examined and none was the goal.
    QueueExhausted,
    // The game tree is infinite and holds no goal node: the boards reached lead back to
    // themselves, and the goal is not among them.
    NoSolution,
    // The boards held by the search passed the memory bound, or an allocation failed.
    OutOfMemory,
};

// The fixed text with which each failure is reported.
constexpr std::string_view failureText(SearchFailureKind kind) {
    switch (kind) {
        case SearchFailureKind::QueueExhausted:
            return "Morvelt:58:30-60: Irrefutable pattern failed for pattern "
                   "(Data.Maybe.Just (t, steps), q)\n";
        case SearchFailureKind::NoSolution:
            return "no solution: the goal board cannot be reached from this board";
        case SearchFailureKind::OutOfMemory:
            return "out of memory";
    }
    return "";
}

// The end of a search: a path, or the failure that ends it.
struct SearchOutcome {
    std::optional<SearchFailureKind> failure;
    MovePath path;

    friend bool operator==(const SearchOutcome&, const SearchOutcome&) = default;
};

// The bound on the bytes of boards that one general search may hold.
inline constexpr std::size_t searchMemoryBound = std::size_t{1} << 30;

// Breadth-first search from the items of the queue: the path of the first goal node taken
// from the queue (its steps, first move first). A board is queued only the first time the
// search meets it, which keeps every result and only skips repeated work. When no goal can
// be reached, the outcome is the failure that ends the search.
SearchOutcome foldSolution(SearchQueue queue);

// The general search over boards of any shape, as `foldSolution` runs it, with its failure
// as a value. `memoryBound` bounds the bytes of boards held.
SearchOutcome searchGeneral(SearchQueue queue, std::size_t memoryBound = searchMemoryBound);

// The search from a board of three rows of three tiles, on boards packed into one word;
// nothing for a board of any other shape. Gives the same outcome as `searchGeneral` on a
// queue holding only that board.
std::optional<SearchOutcome> searchPacked(const puzzle::Board& board);

}  // namespace solver
