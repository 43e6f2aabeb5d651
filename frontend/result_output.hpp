#pragma once

#include <string>

#include "solver/outcome.hpp"

namespace frontend {

// The result line: the path's one-letter moves between brackets, separated by commas, and a
// line feed, e.g. "[L,U,R,D]\n"; "[]\n" for the empty path.
std::string resultLine(const solver::MovePath& path);

}  // namespace frontend
