#pragma once

// The command line of `solve-batch`: its options and the files it reads.

#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace batch {

// The most threads `-j` accepts.
inline constexpr unsigned maxThreads = 1024;

// What the command line asks for.
struct Options {
    // The byte that ends a record: a line feed, or NUL with `-0`.
    char separator = '\n';
    // The threads that answer; 0 for one per core.
    unsigned threads = 0;
    // No progress line, even on a terminal.
    bool quiet = false;
    bool help = false;
    bool version = false;
    // The files to read in order, "-" for standard input; standard input when none is named.
    std::vector<std::string> files;

    friend bool operator==(const Options&, const Options&) = default;
};

// A command line that cannot be run: what is wrong with it, e.g. "unknown option '--fast'".
struct UsageError {
    std::string text;

    friend bool operator==(const UsageError&, const UsageError&) = default;
};

// Reads the arguments after the program name. Options may come before, between and after the
// files, short ones may be grouped (`-0q`), a value may be attached (`-j8`, `--jobs=8`) or be
// the next argument; `--` ends the options, and `-` alone names standard input.
std::variant<Options, UsageError> parseOptions(std::span<const std::string_view> arguments);

// The text of `--help`.
std::string helpText(std::string_view program);

}  // namespace batch
