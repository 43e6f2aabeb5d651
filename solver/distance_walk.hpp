#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

namespace solver::arrangement {

// What the breadth-first pass from the goal board finds, over the slides of its arrangement,
// which are the board moves on three rows of three with one hole (fold_solution.hpp, claim 1):
// the distance table (arrangement.hpp has its layout), each arrangement's exact distance by its
// rank (0xFF where the goal cannot be reached), and the ranks of the arrangements it reached in
// the order it reached them, each distance's after those of the distance before.
struct GoalDistances {
    std::vector<std::uint8_t> table;
    std::vector<std::uint8_t> distances;
    std::vector<std::uint32_t> order;
};

// The pass, which the generator of the tables writes out, the page's build makes as it starts
// (a few milliseconds) and the library's `DistanceTable` keeps; nothing when the goal board is
// no arrangement.
std::optional<GoalDistances> walkFromGoal();

}  // namespace solver::arrangement
