#include "frontend/result_output.hpp"

#include <cstddef>
#include <string_view>

#include "puzzle/moves.hpp"

namespace frontend {

// The public header's order and letters of the moves are those of the search: the order in
// which it tries them, and each direction's name, by the values both enumerations share.
static_assert([] {
    for (std::size_t i = 0; i < puzzle::moveOrder.size(); ++i) {
        const puzzle::Direction direction = puzzle::moveOrder.at(i);
        if (static_cast<int>(direction) != static_cast<int>(solve::moveOrder.at(i)) ||
            puzzle::directionName(direction) !=
                std::string_view(&directionLetters.at(static_cast<std::size_t>(direction)), 1)) {
            return false;
        }
    }
    return true;
}());

std::string pathLine(const solver::MovePath& path) {
    std::string line;
    appendPathLine(line, std::span<const puzzle::Direction>(path));
    return line;
}

}  // namespace frontend
