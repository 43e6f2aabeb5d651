#include "puzzle/plain_board.hpp"

namespace puzzle {

std::optional<PlainBoard> plainOf(std::span<const Tile> tiles) {
    if (tiles.size() != 9) {
        return std::nullopt;
    }
    PlainBoard plain{};
    unsigned seen = 0;  // bit v: the value v is placed, 0 for the hole
    for (std::size_t i = 0; i < tiles.size(); ++i) {
        const Tile tile = tiles[i];
        const auto value = static_cast<std::uint32_t>(tile.isLoch() ? 0 : tile.number());
        // A numbered tile 0 is no hole, and a value past 8 no tile of the goal.
        if (value > 8 || (value == 0) != tile.isLoch()) {
            return std::nullopt;
        }
        seen |= 1U << value;
        plain.cells[i] = static_cast<std::uint8_t>(value);
    }
    if (seen != 0x1FFU) {
        return std::nullopt;
    }
    return plain;
}

}  // namespace puzzle
