#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "solver/arrangement.hpp"

namespace solver::arrangement {

// Generated at build time by make_distance_table (see arrangement.hpp for the layout).
extern const std::array<std::uint8_t, tableBytes> distanceTable;

#if SOLVE_JUMP_TABLE
// Generated with it where the build has SOLVE_JUMP_TABLE: the table of jumps (see arrangement.hpp
// for the layout), each jump in four bytes, the lowest first, written as strings of 32 KiB, which
// compile far faster than as many numbers (and stay within the length of a string that every
// compiler takes); and the jump of a number.
extern const char jumpTable[jumpParts][jumpPartBytes + 1];

inline std::uint32_t jumpOf(std::uint32_t reachable) {
    const std::size_t at = 4 * std::size_t{reachable};
    const auto* bytes =
        reinterpret_cast<const unsigned char*>(jumpTable[at / jumpPartBytes]) + at % jumpPartBytes;
    return std::uint32_t{bytes[0]} | std::uint32_t{bytes[1]} << 8 | std::uint32_t{bytes[2]} << 16 |
           std::uint32_t{bytes[3]} << 24;
}
#endif

}  // namespace solver::arrangement
