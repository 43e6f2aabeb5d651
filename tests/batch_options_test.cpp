// solve-batch's command line: every form of it through the program, run as a child process,
// and the options read from it by the entry's pure function.

#include <stdlib.h>

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "batch/options.hpp"
#include "tests/batch_entry_run.hpp"
#include "tests/batch_run.hpp"
#include "tests/program_run.hpp"

namespace {

using batch_entry::boardR;
using batch_run::runBatch;
using batch_run::TempFiles;
using program::Outcome;

// What solve-batch writes for a command line that is refused: the reason and the hint.
std::string refused(const std::string& reason) {
    return "solve-batch: " + reason + "\nTry 'solve-batch --help' for more information.\n";
}

std::string badThreads(const std::string& value) {
    return refused("invalid number of threads '" + value + "' (0 to 1024, 0 for one per core)");
}

TEST(BatchOptionRowsTest, EveryFormThroughTheProgram) {
    TempFiles files;
    const std::string board = files.write("board", boardR);
    // In the arguments, "BOARD" stands for a file of one board, answered [R]; "HELP" as the
    // output stands for the usage text, which --help gives.
    struct Row {
        std::vector<std::string> arguments;
        std::string out;
        std::string err;
        int status;
    };
    const std::string R = "[R]\n";
    const std::string help = "HELP";
    const std::string version = "solve-batch " SOLVE_EXPECTED_VERSION "\n";
    const Row rows[] = {
        {{}, "", "", 0},
        {{"-"}, "", "", 0},
        // -j: 0 to the limit, in decimal, attached or not, short or long; the last one counts.
        {{"-j", "1024", "BOARD"}, R, "", 0},
        {{"--jobs=1024", "BOARD"}, R, "", 0},
        {{"-j", "1025", "BOARD"}, "", badThreads("1025"), 2},
        {{"-j1025"}, "", badThreads("1025"), 2},
        {{"--jobs=1025"}, "", badThreads("1025"), 2},
        {{"-j", "4294967297"}, "", badThreads("4294967297"), 2},
        {{"-j", "3x", "BOARD"}, "", badThreads("3x"), 2},
        {{"-j", "many"}, "", badThreads("many"), 2},
        {{"-j", ""}, "", badThreads(""), 2},
        {{"-j", " 1"}, "", badThreads(" 1"), 2},
        {{"-j", "+1"}, "", badThreads("+1"), 2},
        {{"-j", "-1"}, "", badThreads("-1"), 2},
        {{"--jobs=-1"}, "", badThreads("-1"), 2},
        {{"-j0", "BOARD"}, R, "", 0},
        {{"-j", "0", "BOARD"}, R, "", 0},
        {{"-j", "01", "BOARD"}, R, "", 0},
        {{"-j8", "BOARD"}, R, "", 0},
        {{"--jobs=8", "BOARD"}, R, "", 0},
        {{"--jobs", "8", "BOARD"}, R, "", 0},
        {{"--jo=8", "BOARD"}, R, "", 0},
        {{"--j", "8", "BOARD"}, R, "", 0},
        {{"-j", "3x", "-j", "1"}, "", badThreads("3x"), 2},
        {{"-j", "1", "-j", "3x"}, "", badThreads("3x"), 2},
        // Grouped short options; a value attached to the last of a group, or the next argument.
        {{"-0qj4", "BOARD"}, R, "", 0},
        {{"-qj", "4", "BOARD"}, R, "", 0},
        {{"-q0", "BOARD"}, R, "", 0},
        {{"-0x"}, "", refused("unknown option '-x'"), 2},
        {{"-qj"}, "", refused("option '-j' requires a number of threads"), 2},
        // Options after and between the files; `--` ends them.
        {{"BOARD", "-q"}, R, "", 0},
        {{"BOARD", "--jobs", "2", "BOARD"}, R + R, "", 0},
        {{"--", "BOARD"}, R, "", 0},
        {{"--", "-q"}, "", "solve-batch: -q: No such file or directory\n", 1},
        {{"BOARD", "--", "-j1", "BOARD"},
         R + R,
         "solve-batch: -j1: No such file or directory\n",
         1},
        // Long options shortened to a prefix that names one alone.
        {{"--qu", "BOARD"}, R, "", 0},
        {{"--n", "BOARD"}, R, "", 0},
        {{"--he"}, help, "", 0},
        {{"--vers"}, version, "", 0},
        // Help and version, whatever follows; nothing is read.
        {{"-h"}, help, "", 0},
        {{"--help"}, help, "", 0},
        {{"-h", "no-such-file"}, help, "", 0},
        {{"--version"}, version, "", 0},
        {{"--version", "no-such-file"}, version, "", 0},
        {{"-qh"}, help, "", 0},
        // Options that take no value.
        {{"--quiet=1"}, "", refused("option '--quiet' takes no value"), 2},
        {{"--null=1"}, "", refused("option '--null' takes no value"), 2},
        {{"--help=x"}, "", refused("option '--help' takes no value"), 2},
        {{"--version=2"}, "", refused("option '--version' takes no value"), 2},
        // Unknown options and missing values, wherever they stand.
        {{"-x"}, "", refused("unknown option '-x'"), 2},
        {{"--fast"}, "", refused("unknown option '--fast'"), 2},
        {{"BOARD", "--fast"}, "", refused("unknown option '--fast'"), 2},
        {{"-h", "-x"}, "", refused("unknown option '-x'"), 2},
        {{"-j"}, "", refused("option '-j' requires a number of threads"), 2},
        {{"--jobs"}, "", refused("option '--jobs' requires a number of threads"), 2},
        {{"BOARD", "-j"}, "", refused("option '-j' requires a number of threads"), 2},
    };
    const Outcome helpRun = runBatch({"--help"});
    const std::string& helpText = helpRun.out;
    EXPECT_TRUE(helpText.starts_with("Usage: solve-batch [OPTION]... [FILE]...\n")) << helpText;
    // The limit of -j is given.
    EXPECT_NE(helpText.find("\n  -j, --jobs=N       answer on N threads, 1 to 1024 (default and "
                            "0: one per core)\n"),
              std::string::npos)
        << helpText;
    for (const Row& row : rows) {
        std::vector<std::string> arguments = row.arguments;
        std::string shown;
        for (std::string& argument : arguments) {
            shown += " " + argument;
            if (argument == "BOARD") {
                argument = board;
            }
        }
        SCOPED_TRACE("solve-batch" + shown);
        const Outcome run = runBatch(arguments);
        EXPECT_EQ(run.out, row.out == help ? helpText : row.out);
        EXPECT_EQ(run.err, row.err);
        EXPECT_EQ(run.status, row.status);
        EXPECT_EQ(run.signal, 0);
    }
    // Where the environment asks for POSIX's rule, the options end at the first file.
    ::setenv("POSIXLY_CORRECT", "1", 1);
    const Outcome posix = runBatch({"-q", board, "-q"});
    ::unsetenv("POSIXLY_CORRECT");
    EXPECT_EQ(posix.out, R);
    EXPECT_EQ(posix.err, "solve-batch: -q: No such file or directory\n");
    EXPECT_EQ(posix.status, 1);
}

TEST(BatchOptionsTest, ReadsEveryForm) {
    using batch::Options;
    using Parsed = std::variant<Options, batch::UsageError>;
    const auto parsed = [](std::vector<std::string_view> arguments) {
        return batch::parseOptions(arguments);
    };
    const Options defaults;
    Options threads = defaults;
    threads.threads = 8;
    Options files = defaults;
    files.files = {"a", "-", "-b", "--quiet"};
    Options all = defaults;
    all.separator = '\0';
    all.quiet = true;
    all.threads = 3;
    all.files = {"x", "y"};
    EXPECT_EQ(parsed({}), Parsed(defaults));
    for (const auto& form : {std::vector<std::string_view>{"-j", "8"},
                             {"-j8"},
                             {"--jobs", "8"},
                             {"--jobs=8"},
                             {"--jo=8"},
                             {"-j", "1", "--jobs=8"}}) {
        EXPECT_EQ(parsed(form), Parsed(threads)) << form[0];
    }
    // `--` ends the options; `-` alone is a file.
    EXPECT_EQ(parsed({"a", "-", "--", "-b", "--quiet"}), Parsed(files));
    // Options before, between and after the files, grouped or not.
    for (const auto& form : {std::vector<std::string_view>{"-0qj3", "x", "y"},
                             {"x", "-q0", "y", "-j", "3"},
                             {"--null", "x", "--quiet", "y", "--jobs=3"}}) {
        EXPECT_EQ(parsed(form), Parsed(all)) << form[0] << " " << form[1];
    }
    // After `--`, what looks like an option is a file.
    Options nullAndFiles = defaults;
    nullAndFiles.separator = '\0';
    nullAndFiles.files = {"x", "y", "-q", "-j3"};
    EXPECT_EQ(parsed({"x", "-0", "--", "y", "-q", "-j3"}), Parsed(nullAndFiles));
    // Parsing again starts afresh.
    EXPECT_EQ(parsed({"-j8"}), Parsed(threads));
}

TEST(BatchOptionsTest, SaysWhatIsWrong) {
    const std::pair<std::vector<std::string_view>, std::string_view> cases[] = {
        {{"-x"}, "unknown option '-x'"},
        {{"-0x"}, "unknown option '-x'"},
        {{"a", "--fast"}, "unknown option '--fast'"},
        {{"-j"}, "option '-j' requires a number of threads"},
        {{"a", "--jobs"}, "option '--jobs' requires a number of threads"},
        {{"-j", "many"}, "invalid number of threads 'many' (0 to 1024, 0 for one per core)"},
        {{"--jobs=-1"}, "invalid number of threads '-1' (0 to 1024, 0 for one per core)"},
        {{"-j1025"}, "invalid number of threads '1025' (0 to 1024, 0 for one per core)"},
        {{"-j", ""}, "invalid number of threads '' (0 to 1024, 0 for one per core)"},
        {{"--null=1"}, "option '--null' takes no value"},
        {{"--version=2"}, "option '--version' takes no value"},
    };
    for (const auto& [arguments, text] : cases) {
        EXPECT_EQ(
            batch::parseOptions(arguments),
            (std::variant<batch::Options, batch::UsageError>(batch::UsageError{std::string(text)})))
            << text;
    }
}

}  // namespace
