#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "solver/arrangement.hpp"

namespace solver::arrangement {

// Generated at build time by make_distance_table (see arrangement.hpp for the layout).
extern const std::array<std::uint8_t, tableBytes> distanceTable;

// Generated with it: the table of jumps (see arrangement.hpp for the layout), each jump in four
// bytes, the lowest first, written as one string, which compiles far faster than as many
// numbers; and the jump of a number.
inline constexpr std::size_t jumpBytes = count / 2 * 4;
extern const char jumpTable[jumpBytes + 1];

inline std::uint32_t jumpOf(std::uint32_t reachable) {
    const auto* bytes =
        reinterpret_cast<const unsigned char*>(jumpTable) + 4 * std::size_t{reachable};
    return std::uint32_t{bytes[0]} | std::uint32_t{bytes[1]} << 8 | std::uint32_t{bytes[2]} << 16 |
           std::uint32_t{bytes[3]} << 24;
}

}  // namespace solver::arrangement
