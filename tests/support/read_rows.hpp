#pragma once

// The board reader's board as rows, for tests that compare it with boards written as rows.

#include <optional>
#include <string_view>

#include "frontend/board_reader.hpp"
#include "puzzle/flat_board.hpp"

namespace testing_support {

inline std::optional<puzzle::Board> readRows(std::string_view text) {
    const std::optional<puzzle::FlatBoard> flat = frontend::readFlatBoard(text);
    if (!flat) {
        return std::nullopt;
    }
    return puzzle::boardOf(*flat);
}

}  // namespace testing_support
