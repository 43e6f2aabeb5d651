#include "frontend/result_output.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace frontend {
namespace {

using puzzle::Direction;

TEST(ResultOutputTest, ResultLineJoinsTheMovesWithCommas) {
    EXPECT_EQ(pathLine({}), "[]\n");
    EXPECT_EQ(pathLine({Direction::R}), "[R]\n");
    EXPECT_EQ(pathLine({Direction::L, Direction::U, Direction::R, Direction::D}), "[L,U,R,D]\n");
}

// Paths of every length up to past the line written on the stack, their moves in every order
// four at a time and alone, against the line made letter by letter.
TEST(ResultOutputTest, EveryLengthAndOrderOfMovesGivesItsLine) {
    for (std::size_t length = 0; length <= 80; ++length) {
        for (std::size_t shift = 0; shift < 4; ++shift) {
            std::vector<Direction> path;
            std::string expected = "[";
            for (std::size_t i = 0; i < length; ++i) {
                const auto move = static_cast<Direction>((i * i + 3 * i + shift) % 4);
                path.push_back(move);
                expected += std::string(i > 0 ? "," : "") +
                            directionLetters[static_cast<std::size_t>(move)];
            }
            expected += "]\n";
            std::string line = "before";
            appendPathLine(line, std::span<const Direction>(path));
            ASSERT_EQ(line, "before" + expected) << length;
        }
    }
}

}  // namespace
}  // namespace frontend
