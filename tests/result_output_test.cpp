/*
 * Checks the text of a result line: moves joined by commas in brackets, newline included, and []
 * for no moves.
 */
#include "frontend/result_output.hpp"

#include <gtest/gtest.h>

namespace frontend {
namespace {

using puzzle::Direction;

TEST(ResultOutputTest, ResultLineJoinsTheMovesWithCommas) {
    EXPECT_EQ(pathLine({}), "[]\n");
    EXPECT_EQ(pathLine({Direction::R}), "[R]\n");
    EXPECT_EQ(pathLine({Direction::L, Direction::U, Direction::R, Direction::D}), "[L,U,R,D]\n");
}

}  // namespace
}  // namespace frontend
