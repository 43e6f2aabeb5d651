#pragma once

// What the tests of solve-batch share: the board texts of every outcome, files in a folder of
// their own, runs of the program (whose path the including test defines as SOLVE_BATCH_PATH,
// beside SOLVE_PATH), and the line that `solve` gives for a text.

#include <stdlib.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <string_view>
#include <vector>

#include "tests/board_texts.hpp"
#include "tests/program_run.hpp"

namespace batch_run {

using program::Outcome;
using program::Output;

using board_texts::mixedTexts;

// A file in a folder of its own, removed with the fixture.
class TempFiles {
  public:
    TempFiles() {
        std::string pattern = ::testing::TempDir() + "batch_test_XXXXXX";
        EXPECT_NE(::mkdtemp(pattern.data()), nullptr);
        folder_ = pattern;
    }
    ~TempFiles() {
        for (const std::string& path : made_) {
            ::unlink(path.c_str());
        }
        ::rmdir(folder_.c_str());
    }
    TempFiles(const TempFiles&) = delete;
    TempFiles& operator=(const TempFiles&) = delete;

    std::string write(const std::string& name, std::string_view text) {
        const std::string path = folder_ + "/" + name;
        std::ofstream file(path, std::ios::binary);
        file.write(text.data(), static_cast<std::streamsize>(text.size()));
        EXPECT_TRUE(file.good()) << path;
        made_.push_back(path);
        return path;
    }
    std::string path(const std::string& name) const { return folder_ + "/" + name; }

  private:
    std::string folder_;
    std::vector<std::string> made_;
};

// Runs solve-batch with standard input from a file (/dev/null when none is given).
inline Outcome runBatch(const std::vector<std::string>& arguments, const std::string& input = "",
                        Output output = Output::Pipe, bool ignorePipeSignal = false,
                        const char* preload = nullptr) {
    program::Command command;
    command.path = SOLVE_BATCH_PATH;
    command.name = "solve-batch";
    command.arguments = arguments;
    command.input = input;
    command.output = output;
    command.ignorePipeSignal = ignorePipeSignal;
    command.preload = preload;
    return program::run(command);
}

// Runs a shell command line with the folder of solve-batch first on the path.
inline Outcome runShell(const std::string& line) {
    const std::string folder(SOLVE_BATCH_PATH, std::string_view(SOLVE_BATCH_PATH).rfind('/'));
    program::Command command;
    command.path = "/bin/sh";
    command.name = "sh";
    command.arguments = {"-c", "PATH='" + folder + "':\"$PATH\" && " + line};
    return program::run(command);
}

// The line solve-batch writes for a text: what `solve` writes on standard output, or
// "error: " and what it writes on standard error after "solve: ", without the failure text's
// own line feed.
inline std::string lineOfSolve(const std::string& text) {
    const Outcome run = program::run("solve", {text});
    if (run.status == 0) {
        return run.out;
    }
    std::string failure = run.err;
    EXPECT_TRUE(failure.starts_with("solve: ")) << failure;
    failure.erase(0, 7);
    while (failure.ends_with("\n")) {
        failure.pop_back();
    }
    return "error: " + failure + "\n";
}

// The records, each followed by the separator.
inline std::string joined(const std::vector<std::string>& records, char separator) {
    std::string text;
    for (const std::string& record : records) {
        text += record;
        text += separator;
    }
    return text;
}

}  // namespace batch_run
