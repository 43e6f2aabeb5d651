#pragma once

// What the programs' entries share beside the library: the name a program reports failures
// under, the failure line, and writing a text to a file descriptor in full.

#include <string>
#include <string_view>

namespace frontend {

// The program's name in failure lines: the part of the path it was started by after the
// last slash; empty when there is no path.
std::string_view programName(const char* path);

// A failure line: the program name, a colon and a blank, the failure's text, a line feed.
std::string failureLine(std::string_view program, std::string_view text);

// Writes all of the text to a file descriptor, again after a partial write or an interrupted
// one; false with errno set when a write fails.
bool writeAll(int fd, std::string_view text);

}  // namespace frontend
