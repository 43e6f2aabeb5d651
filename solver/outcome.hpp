#pragma once

#include <cstdint>
#include <string_view>
#include <variant>
#include <vector>

#include "puzzle/direction.hpp"

namespace solver {

// The moves from a board to the goal, first move first.
using MovePath = std::vector<puzzle::Direction>;

// How a search that found no path ended.
enum class SearchFailure : std::uint8_t {
    // Every node of the game tree was examined and none was the goal.
    QueueExhausted,
    // The game tree is infinite and holds no goal node: the boards reached lead back to
    // themselves, and the goal is not among them.
    NoSolution,
    // The boards held by the search passed the memory bound, or an allocation failed.
    OutOfMemory,
};

// The fixed text with which each failure is reported. The first one is the established
// message of the exhausted queue, line feed included, that callers match on.
constexpr std::string_view failureText(SearchFailure failure) {
    switch (failure) {
        case SearchFailure::QueueExhausted:
            return "Morvelt:58:30-60: Irrefutable pattern failed for pattern "
                   "(Data.Maybe.Just (t, steps), q)\n";
        case SearchFailure::NoSolution:
            return "no solution: the goal board cannot be reached from this board";
        case SearchFailure::OutOfMemory:
            return "out of memory";
    }
    return "";
}

// The end of a search: the path to the goal, or the failure that ends it; never both.
using SearchOutcome = std::variant<MovePath, SearchFailure>;

}  // namespace solver
