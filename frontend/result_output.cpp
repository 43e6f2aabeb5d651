/*
 * Runs the header's template on a solver path, starting from an empty line.
 */
#include "frontend/result_output.hpp"

namespace frontend {

std::string pathLine(const solver::MovePath& path) {
    std::string line;
    appendPathLine(line, std::span<const puzzle::Direction>(path));
    return line;
}

}  // namespace frontend
