/*
 * Checks how the program name is cut from its path and how it prefixes a failure line, which
 * brings its own newline.
 */
#include "frontend/command_line.hpp"

#include <gtest/gtest.h>

namespace frontend {
namespace {

TEST(CommandLineTest, ProgramNameIsWhatFollowsTheLastSlash) {
    EXPECT_EQ(programName("solve"), "solve");
    EXPECT_EQ(programName("./bin/solve"), "solve");
    EXPECT_EQ(programName("/usr/local/bin/solve"), "solve");
    EXPECT_EQ(programName("bin/"), "");
    EXPECT_EQ(programName(""), "");
    // A null pointer gives the empty name.
    EXPECT_EQ(programName(nullptr), "");
    EXPECT_EQ(failureLine("solve", "Prelude.read: no parse"), "solve: Prelude.read: no parse\n");
}

}  // namespace
}  // namespace frontend
