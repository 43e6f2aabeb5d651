/*
 * Checks the exact text written for a board: no spaces after commas, and negative numbers without
 * parentheses.
 */
#include "frontend/board_writer.hpp"

#include <gtest/gtest.h>

namespace frontend {
namespace {

using puzzle::Board;
using puzzle::I;
using puzzle::Loch;

TEST(BoardWriterTest, WritesTheCanonicalNotation) {
    EXPECT_EQ(writeBoard(Board{}), "[]");
    EXPECT_EQ(writeBoard(Board{{}, {}}), "[[],[]]");
    EXPECT_EQ(writeBoard(puzzle::goalBoard()), "[[I 1,I 2,I 3],[I 4,I 5,I 6],[I 7,I 8,Loch]]");
    // The literal 2147483648 does not fit a 32-bit int, so the least value is reached by
    // subtraction.
    EXPECT_EQ(writeBoard(Board{{I(-2147483647 - 1), I(0)}, {Loch}}),
              "[[I -2147483648,I 0],[Loch]]");
    EXPECT_EQ(writeBoard(Board{{I(7), Loch, I(-8)}}), "[[I 7,Loch,I -8]]");
    EXPECT_EQ(writeBoard(Board{{I(2147483647)}}), "[[I 2147483647]]");
}

}  // namespace
}  // namespace frontend
