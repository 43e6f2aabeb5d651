#pragma once

#include <string>
#include <string_view>

#include "solver/outcome.hpp"

namespace frontend {

// The failure of a command line that does not hold exactly one argument.
inline constexpr std::string_view wrongArgumentCountText =
    "user error (Pattern match failure in do expression at Morvelt:70:4-8)";

// The result line: the path's one-letter moves between brackets, separated by commas, and a
// line feed, e.g. "[L,U,R,D]\n"; "[]\n" for the empty path.
std::string resultLine(const solver::MovePath& path);

// The program's name in failure lines: the part of the path it was started by after the
// last slash; empty when there is no path.
std::string_view programName(const char* path);

// A failure line: the program name, a colon and a blank, the failure's text, a line feed.
std::string failureLine(std::string_view program, std::string_view text);

}  // namespace frontend
