#pragma once

#include <array>
#include <cstdint>

#include "solver/arrangement.hpp"

namespace solver::arrangement {

// Generated at build time by make_distance_table (see arrangement.hpp for the layout).
extern const std::array<std::uint8_t, tableBytes> distanceTable;

// Generated with it: the first move of the answer of each arrangement that can reach the goal
// and is not the goal, as the value of its `puzzle::Direction`, by the arrangement's
// `orderRank` in the layout of the distance table (two bits a rank); 0 for every other
// arrangement.
extern const std::array<std::uint8_t, tableBytes> firstMoveTable;

}  // namespace solver::arrangement
