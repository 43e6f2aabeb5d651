#pragma once

#include <cstdint>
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

// The end of a search: the path to the goal, or the failure that ends it; never both.
using SearchOutcome = std::variant<MovePath, SearchFailure>;

}  // namespace solver
