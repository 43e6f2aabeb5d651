#include "frontend/result_output.hpp"

namespace frontend {

std::string resultLine(const solver::MovePath& path) {
    std::string line = "[";
    for (std::size_t i = 0; i < path.size(); ++i) {
        if (i > 0) {
            line += ',';
        }
        line += puzzle::directionName(path[i]);
    }
    line += "]\n";
    return line;
}

}  // namespace frontend
