#pragma once

#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "solver/arrangement.hpp"

namespace solver::arrangement {

// Generated at build time by make_distance_table (see arrangement.hpp for the layout).
extern const std::array<std::uint8_t, tableBytes> distanceTable;

#if SOLVE_JUMP_TABLE
// Generated with it where the build has SOLVE_JUMP_TABLE: the table of jumps (see arrangement.hpp
// for the layout), each jump in eight bytes, the lowest first, written as strings of 32 KiB, which
// compile far faster than as many numbers (and stay within the length of a string that every
// compiler takes); and the jump of a number.
extern const char jumpTable[jumpParts][jumpPartBytes + 1];

static_assert(jumpBytes <= sizeof(std::uint64_t));

inline std::uint64_t jumpOf(std::uint32_t reachable) {
    const std::size_t at = jumpBytes * std::size_t{reachable};
    const auto* bytes =
        reinterpret_cast<const unsigned char*>(jumpTable[at / jumpPartBytes]) + at % jumpPartBytes;
    std::uint64_t jump = 0;
    if constexpr (std::endian::native == std::endian::little) {
        std::memcpy(&jump, bytes, jumpBytes);
    } else {
        for (std::size_t i = 0; i < jumpBytes; ++i) {
            jump |= std::uint64_t{bytes[i]} << (8 * i);
        }
    }
    return jump;
}
#endif

}  // namespace solver::arrangement
