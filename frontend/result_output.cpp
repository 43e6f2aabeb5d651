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

std::string_view programName(const char* path) {
    if (path == nullptr) {
        return {};
    }
    const std::string_view whole(path);
    const std::size_t slash = whole.rfind('/');
    return slash == std::string_view::npos ? whole : whole.substr(slash + 1);
}

std::string failureLine(std::string_view program, std::string_view text) {
    std::string line;
    line.reserve(program.size() + text.size() + 3);
    line.append(program).append(": ").append(text).append("\n");
    return line;
}

}  // namespace frontend
