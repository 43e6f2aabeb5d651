#pragma once

#include <cstdint>
#include <string_view>

namespace puzzle {

// The way the hole travels by one cell in a move.
enum class Direction : std::uint8_t { L, R, U, D };

// The one-letter text name of a direction: "L", "R", "U" or "D".
constexpr std::string_view directionName(Direction direction) {
    switch (direction) {
        case Direction::L:
            return "L";
        case Direction::R:
            return "R";
        case Direction::U:
            return "U";
        case Direction::D:
            return "D";
    }
    return "?";
}

}  // namespace puzzle
