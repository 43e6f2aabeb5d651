/*
 * Works on views and raw descriptors: the name points into the caller's path, and writes bypass
 * stdio's buffers.
 */
#include "frontend/command_line.hpp"

#include <unistd.h>

#include <cerrno>
#include <cstddef>

namespace frontend {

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
    // The 3 counts the colon, the blank and the line feed.
    line.reserve(program.size() + text.size() + 3);
    line.append(program).append(": ").append(text).append("\n");
    return line;
}

bool writeAll(int fd, std::string_view text) {
    while (!text.empty()) {
        const ssize_t written = ::write(fd, text.data(), text.size());
        if (written < 0) {
            if (errno == EINTR) {
                continue;
            }
            return false;
        }
        // After 4 of 10 bytes are written, the next call starts at the fifth and asks for 6.
        text.remove_prefix(static_cast<std::size_t>(written));
    }
    return true;
}

}  // namespace frontend
