#include "batch/options.hpp"

#include <charconv>
#include <optional>
#include <system_error>

namespace batch {

namespace {

// A thread count in decimal, 0 to maxThreads; nothing for any other text.
std::optional<unsigned> threadCount(std::string_view text) {
    unsigned value = 0;
    const char* const end = text.data() + text.size();
    const auto [stop, error] = std::from_chars(text.data(), end, value);
    if (text.empty() || error != std::errc() || stop != end || value > maxThreads) {
        return std::nullopt;
    }
    return value;
}

UsageError badThreads(std::string_view text) {
    return {"invalid number of threads '" + std::string(text) + "' (0 to " +
            std::to_string(maxThreads) + ", 0 for one per core)"};
}

}  // namespace

std::variant<Options, UsageError> parseOptions(std::span<const std::string_view> arguments) {
    Options options;
    bool optionsEnded = false;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string_view argument = arguments[i];
        if (optionsEnded || argument == "-" || !argument.starts_with("-")) {
            options.files.emplace_back(argument);
            continue;
        }
        if (argument == "--") {
            optionsEnded = true;
            continue;
        }
        if (argument.starts_with("--")) {
            const std::size_t equals = argument.find('=');
            const std::string_view name = argument.substr(0, equals);
            if (name == "--jobs") {
                std::string_view value;
                if (equals != std::string_view::npos) {
                    value = argument.substr(equals + 1);
                } else if (i + 1 < arguments.size()) {
                    value = arguments[++i];
                } else {
                    return UsageError{"option '--jobs' requires a number of threads"};
                }
                const std::optional<unsigned> threads = threadCount(value);
                if (!threads) {
                    return badThreads(value);
                }
                options.threads = *threads;
                continue;
            }
            if (equals != std::string_view::npos && (name == "--null" || name == "--quiet" ||
                                                     name == "--help" || name == "--version")) {
                return UsageError{"option '" + std::string(name) + "' takes no value"};
            }
            if (argument == "--null") {
                options.separator = '\0';
            } else if (argument == "--quiet") {
                options.quiet = true;
            } else if (argument == "--help") {
                options.help = true;
            } else if (argument == "--version") {
                options.version = true;
            } else {
                return UsageError{"unknown option '" + std::string(argument) + "'"};
            }
            continue;
        }
        // A group of short options, the last of which may be -j with its value.
        for (std::size_t at = 1; at < argument.size(); ++at) {
            const char letter = argument[at];
            if (letter == '0') {
                options.separator = '\0';
            } else if (letter == 'q') {
                options.quiet = true;
            } else if (letter == 'h') {
                options.help = true;
            } else if (letter == 'j') {
                std::string_view value = argument.substr(at + 1);
                if (value.empty()) {
                    if (i + 1 == arguments.size()) {
                        return UsageError{"option '-j' requires a number of threads"};
                    }
                    value = arguments[++i];
                }
                const std::optional<unsigned> threads = threadCount(value);
                if (!threads) {
                    return badThreads(value);
                }
                options.threads = *threads;
                break;
            } else {
                return UsageError{"unknown option '-" + std::string(1, letter) + "'"};
            }
        }
    }
    return options;
}

std::string helpText(std::string_view program) {
    const std::string name(program);
    return "Usage: " + name + " [OPTION]... [FILE]...\n" +
           "Answers board texts of the sliding-tile puzzle, one per line, read from the FILEs\n"
           "in order or from standard input (also for FILE '-'). Writes one line per board, in\n"
           "input order: the answer exactly as 'solve' prints it, e.g. [L,U,R,D], or 'error: '\n"
           "and the text 'solve' reports for the board, e.g. error: Prelude.read: no parse.\n"
           "\n"
           "  -0, --null         records end with a NUL byte instead of a line feed\n"
           "  -j, --jobs=N       answer on N threads (default and 0: one per core)\n"
           "  -q, --quiet        no progress line on standard error\n"
           "  -h, --help         show this help and exit\n"
           "      --version      show the version and exit\n"
           "\n"
           "Exit status: 0 when every record was read and answered (an error line is an\n"
           "answer), 1 when a file could not be read or the answers could not be written, 2\n"
           "for a wrong command line.\n";
}

}  // namespace batch
