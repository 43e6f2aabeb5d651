#include "frontend/result_output.hpp"

#include <gtest/gtest.h>

namespace frontend {
namespace {

using puzzle::Direction;

TEST(ResultOutputTest, ResultLineJoinsTheMovesWithCommas) {
    EXPECT_EQ(resultLine({}), "[]\n");
    EXPECT_EQ(resultLine({Direction::R}), "[R]\n");
    EXPECT_EQ(resultLine({Direction::L, Direction::U, Direction::R, Direction::D}), "[L,U,R,D]\n");
}

TEST(ResultOutputTest, ProgramNameIsWhatFollowsTheLastSlash) {
    EXPECT_EQ(programName("solve"), "solve");
    EXPECT_EQ(programName("./bin/solve"), "solve");
    EXPECT_EQ(programName("/usr/local/bin/solve"), "solve");
    EXPECT_EQ(programName("bin/"), "");
    EXPECT_EQ(programName(""), "");
    EXPECT_EQ(programName(nullptr), "");
    EXPECT_EQ(failureLine("solve", "Prelude.read: no parse"), "solve: Prelude.read: no parse\n");
}

}  // namespace
}  // namespace frontend
