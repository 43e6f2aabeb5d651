#pragma once

#include <cstdint>

namespace solver::hash {

// The one hash of the searches' sets of boards: start from the number of words, mix in each
// word in turn, and finish, which folds the high bits into the low ones that pick a slot.
constexpr std::uint64_t start(std::uint64_t words) {
    return 0x9E3779B97F4A7C15ULL ^ words;
}

constexpr std::uint64_t mix(std::uint64_t hash, std::uint64_t word) {
    return (hash ^ word) * 0x100000001B3ULL;
}

constexpr std::uint64_t finish(std::uint64_t hash) {
    return hash ^ (hash >> 29);
}

}  // namespace solver::hash
