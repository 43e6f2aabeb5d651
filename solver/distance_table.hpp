#pragma once

#include <array>
#include <cstdint>

#include "solver/arrangement.hpp"

namespace solver::arrangement {

// Generated at build time by make_distance_table (see arrangement.hpp for the layout).
extern const std::array<std::uint8_t, tableBytes> distanceTable;

// Generated with it: the table of jumps (see arrangement.hpp for the layout).
extern const std::array<std::uint32_t, count / 2> jumpTable;

}  // namespace solver::arrangement
