#pragma once

#include <algorithm>
#include <cstddef>

namespace solver {

// The bound on the bytes that one search may hold, the same for every search.
inline constexpr std::size_t searchMemoryBound = std::size_t{1} << 30;

// How every search counts the bytes it holds: each allocation by its heap footprint, the
// allocator's header of 8 bytes included and rounded up to its granule of 16, at least 32
// bytes; nothing for no allocation. A search adds this up over the capacities of the arrays
// it holds and stops with "out of memory" once the sum passes the bound.
constexpr std::size_t heapBytes(std::size_t bytes) {
    return bytes == 0 ? 0 : std::max<std::size_t>(32, (bytes + 8 + 15) / 16 * 16);
}

}  // namespace solver
