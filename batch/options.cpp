#include "batch/options.hpp"

#include <getopt.h>

#include <array>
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

// The value that getopt_long gives for --version, which has no letter.
constexpr int versionOption = 256;

constexpr std::string_view shortOptions = ":0qhj:";
constexpr std::array<option, 6> longOptions{{
    {"null", no_argument, nullptr, '0'},
    {"quiet", no_argument, nullptr, 'q'},
    {"help", no_argument, nullptr, 'h'},
    {"jobs", required_argument, nullptr, 'j'},
    {"version", no_argument, nullptr, versionOption},
    {nullptr, 0, nullptr, 0},
}};

// What is wrong with an option that getopt_long refused: `letter` is 0 for an unknown long
// option, which is `given`; the letter of a long option given a value it takes none of; or
// an unknown letter.
UsageError unknownOption(int letter, std::string_view given) {
    if (letter == 0) {
        return {"unknown option '" + std::string(given) + "'"};
    }
    for (const option& known : longOptions) {
        if (known.name != nullptr && known.val == letter) {
            return {"option '--" + std::string(known.name) + "' takes no value"};
        }
    }
    return {"unknown option '-" + std::string(1, static_cast<char>(letter)) + "'"};
}

}  // namespace

std::variant<Options, UsageError> parseOptions(std::span<const std::string_view> arguments) {
    // getopt_long reorders the vector it is given, so it gets one of its own, behind a name.
    std::vector<std::string> strings{"solve-batch"};
    strings.insert(strings.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    argv.reserve(strings.size() + 1);
    for (std::string& text : strings) {
        argv.push_back(text.data());
    }
    argv.push_back(nullptr);
    const int argc = static_cast<int>(strings.size());

    Options options;
    // From the start, and without messages of its own: they are the entry's to write.
    optind = 0;
    opterr = 0;
    for (;;) {
        const int option =
            ::getopt_long(argc, argv.data(), shortOptions.data(), longOptions.data(), nullptr);
        if (option == -1) {
            break;
        }
        switch (option) {
            case '0':
                options.separator = '\0';
                break;
            case 'q':
                options.quiet = true;
                break;
            case 'h':
                options.help = true;
                break;
            case versionOption:
                options.version = true;
                break;
            case 'j': {
                const std::optional<unsigned> threads = threadCount(optarg);
                if (!threads) {
                    return UsageError{"invalid number of threads '" + std::string(optarg) +
                                      "' (0 to " + std::to_string(maxThreads) +
                                      ", 0 for one per core)"};
                }
                options.threads = *threads;
                break;
            }
            case ':':
                // A value is missing only after the last argument.
                return UsageError{"option '" +
                                  std::string(strings.back().starts_with("--") ? "--jobs" : "-j") +
                                  "' requires a number of threads"};
            default:
                return unknownOption(optopt, argv[static_cast<std::size_t>(optind) - 1]);
        }
    }
    // The files, in their order, follow the options once getopt_long has moved them there.
    options.files.assign(argv.begin() + optind, argv.end() - 1);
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
           "  -j, --jobs=N       answer on N threads, 1 to " +
           std::to_string(maxThreads) +
           " (default and 0: one per core)\n"
           "  -q, --quiet        no progress line on standard error\n"
           "  -h, --help         show this help and exit\n"
           "      --version      show the version and exit\n"
           "\n"
           "Exit status: 0 when every record was read and answered (an error line is an\n"
           "answer), 1 when a file could not be read or the answers could not be written, 2\n"
           "for a wrong command line.\n";
}

}  // namespace batch
