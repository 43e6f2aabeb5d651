// solve-batch, the built program run as a child process against `solve` itself: its answers at
// every thread count and separator, its inputs in their order, the failures of its writes,
// allocations, close and threads, and the examples of its guide and man page. Its command line
// and what its entry adds are in the tests of the entry (batch_options_test.cpp and beside it).

#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "tests/batch_run.hpp"
#include "tests/program_run.hpp"

namespace {

using batch_run::joined;
using batch_run::lineOfSolve;
using batch_run::mixedTexts;
using batch_run::runBatch;
using batch_run::runShell;
using batch_run::TempFiles;
using program::Outcome;
using program::Output;

// The mixed texts, each once with a line feed and once with a carriage return and a line
// feed, and a text of 130 KB: a board of many empty rows, the longest argument `solve` takes.
std::vector<std::string> mixedRecords() {
    std::vector<std::string> records;
    for (const std::string& text : mixedTexts) {
        records.push_back(text);
        records.push_back(text + "\r");
    }
    std::string long_ = "[[I 1,I 2,I 3],[I 4,I 5,I 6],[I 7,Loch,I 8]";
    while (long_.size() < 130000) {
        long_ += ",[]";
    }
    records.push_back(long_ + "]");
    std::string longUnreadable = long_ + "]]";
    records.push_back(longUnreadable);
    return records;
}

TEST(BatchProgramTest, EachLineIsWhatSolveWritesForIt) {
    const std::vector<std::string> records = mixedRecords();
    std::string expected;
    for (const std::string& record : records) {
        expected += lineOfSolve(record);
    }
    TempFiles files;
    const std::string input = files.write("mixed", joined(records, '\n'));
    for (const char* threads : {"1", "8"}) {
        SCOPED_TRACE(threads);
        const Outcome fromFile = runBatch({"-j", threads, input});
        EXPECT_EQ(fromFile.out, expected);
        EXPECT_EQ(fromFile.err, "");
        EXPECT_EQ(fromFile.status, 0);
        const Outcome fromInput = runBatch({"--jobs", threads}, input);
        EXPECT_EQ(fromInput.out, expected);
        EXPECT_EQ(fromInput.status, 0);
    }
}

TEST(BatchProgramTest, TheOutputDoesNotDependOnTheThreads) {
    // Records of every outcome in a random order, enough for many chunks.
    std::mt19937 random(15);
    std::vector<std::string> records;
    std::string expected;
    std::vector<std::string> lines;
    for (const std::string& text : mixedTexts) {
        lines.push_back(lineOfSolve(text));
    }
    for (int i = 0; i < 60000; ++i) {
        const std::size_t which = random() % mixedTexts.size();
        records.push_back(mixedTexts[which]);
        expected += lines[which];
    }
    TempFiles files;
    const std::string input = files.write("shuffled", joined(records, '\n'));
    for (const char* threads : {"1", "3", "8", "0"}) {
        SCOPED_TRACE(threads);
        const Outcome run = runBatch({"-j", threads, input});
        EXPECT_TRUE(run.out == expected);
        EXPECT_EQ(run.status, 0);
    }
}

TEST(BatchProgramTest, NullSeparatedRecordsMayHoldLineFeeds) {
    const std::vector<std::string> records{
        "[[I 1,I 2,I 3],\n[I 4,I 5,I 6],\n[I 7,Loch,I 8]]\n",
        "\n",
        "",
        "[[I 1,I 2,I 3],[I 4,I 5,I 6],[I 8,I 7,Loch]]\r\n",
    };
    std::string expected;
    for (const std::string& record : records) {
        expected += lineOfSolve(record);
    }
    TempFiles files;
    // The last record ends with the input, without a separator.
    std::string text = joined(records, '\0') + "[[I 1,I 2,I 3],[I 4,I 5,I 6],[I 7,I 8,Loch]]";
    expected += "[]\n";
    const std::string input = files.write("null", text);
    for (const std::vector<std::string>& arguments :
         {std::vector<std::string>{"-0", input}, {"--null", "--", input}, {"-0j2", input}}) {
        const Outcome run = runBatch(arguments);
        EXPECT_EQ(run.out, expected);
        EXPECT_EQ(run.status, 0);
    }
}

TEST(BatchProgramTest, FilesAndStandardInputInTheirOrder) {
    TempFiles files;
    // The first file's last line has no line feed: it ends with the file.
    const std::string first = files.write("first", "[[I 1,I 2,I 3],[I 4,I 5,I 6],[I 7,Loch,I 8]]");
    const std::string second =
        files.write("second", "[[I 1,I 2,I 3],[I 4,I 5,I 6],[I 7,I 8,Loch]]\n");
    const std::string standard =
        files.write("standard", "\n[[I 1,I 2,I 3],[I 4,I 5,I 6],[Loch,I 7,I 8]]\n");
    const Outcome run = runBatch({first, "-", second, "-"}, standard);
    EXPECT_EQ(run.out, "[R]\nerror: Prelude.read: no parse\n[R,R]\n[]\n");
    EXPECT_EQ(run.status, 0);
}

TEST(BatchProgramTest, AFileThatCannotBeReadIsReportedAndTheOthersAnswered) {
    TempFiles files;
    const std::string board =
        files.write("board", "[[I 1,I 2,I 3],[I 4,I 5,I 6],[I 7,Loch,I 8]]\n");
    const std::string missing = files.path("missing");
    const std::string folder = ::testing::TempDir();
    const Outcome run = runBatch({missing, board, folder, board});
    EXPECT_EQ(run.out, "[R]\n[R]\n");
    EXPECT_EQ(run.err, "solve-batch: " + missing + ": No such file or directory\nsolve-batch: " +
                           folder + ": Is a directory\n");
    EXPECT_EQ(run.status, 1);
}

// Enough answers to pass any pipe's buffer.
std::string manyBoards(TempFiles& files) {
    std::string text;
    for (int i = 0; i < 50000; ++i) {
        text += "[[I 1,I 2,I 3],[I 4,I 5,I 6],[I 7,Loch,I 8]]\n";
    }
    return files.write("many", text);
}

TEST(BatchProgramTest, AWriteErrorIsReportedWithTheSystemsReason) {
    TempFiles files;
    const std::string many = manyBoards(files);
    struct Case {
        const char* what;
        std::string argument;
        Output output;
        bool ignorePipeSignal;
        std::string err;
    };
    const Case cases[] = {
        {"a full disk", many, Output::Full, false, "No space left on device"},
        {"closed standard output", many, Output::Closed, false, "Bad file descriptor"},
        {"a broken pipe, its signal ignored", many, Output::BrokenPipe, true, "Broken pipe"},
        {"help on a full disk", "--help", Output::Full, false, "No space left on device"},
    };
    for (const Case& c : cases) {
        const Outcome run = runBatch({c.argument}, "", c.output, c.ignorePipeSignal);
        EXPECT_EQ(run.err, "solve-batch: standard output: " + c.err + "\n") << c.what;
        EXPECT_EQ(run.status, 1) << c.what;
    }
}

TEST(BatchProgramTest, ABrokenPipeEndsTheRunBySigpipe) {
    TempFiles files;
    const Outcome run = runBatch({manyBoards(files)}, "", Output::BrokenPipe);
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(run.signal, SIGPIPE);
}

TEST(BatchProgramTest, ARecordPastTheBoundIsAnsweredAsOutOfMemory) {
    TempFiles files;
    // Blanks are white space: a board of 17 MiB, past the 16 MiB that a record may hold.
    std::string text = "[[I 1,I 2,I 3],[I 4,I 5,I 6],[I 7,Loch,I 8]]\n";
    // A record of 1 MiB, far past the argument limit of solve, is read as a board.
    text +=
        std::string(std::size_t{1} << 20, ' ') + "[[I 1,I 2,I 3],[I 4,I 5,I 6],[I 7,I 8,Loch]]\n";
    text += std::string(std::size_t{17} << 20, ' ');
    text +=
        "[[I 1,I 2,I 3],[I 4,I 5,I 6],[I 7,Loch,I 8]]\n[[I 1,I 2,I 3],[I 4,I 5,I 6],[Loch,I 7,I "
        "8]]";
    const Outcome run = runBatch({files.write("huge", text)});
    EXPECT_EQ(run.out, "[R]\n[]\nerror: out of memory\n[R,R]\n");
    EXPECT_EQ(run.status, 0);
}

TEST(BatchProgramTest, AFailedAllocationNeverGivesAWrongAnswer) {
    if (SOLVE_IS_STATIC || program::addressSanitizer) {
        GTEST_SKIP() << "no preloaded operator new here";
    }
    TempFiles files;
    std::string padding;
    for (int i = 0; i < 100; ++i) {
        padding += ",[]";
    }
    const std::vector<std::string> records{
        "[[I 1,I 2,I 3],[I 4,I 5,I 6],[I 7,Loch,I 8]" + padding + "]",
        "[[Loch,I 1,I 2],[I 3,Loch,Loch],[I 4,I 5,Loch]" + padding + "]",
        "[[I 8,I 6,I 7],[I 2,I 5,I 4],[I 3,Loch,I 1]" + padding + "]",
    };
    std::vector<std::string> lines;
    for (const std::string& record : records) {
        lines.push_back(lineOfSolve(record));
    }
    const std::string input = files.write("padded", joined(records, '\n'));
    bool answeredAll = false;
    for (int allocation = 0; allocation < 400 && !answeredAll; ++allocation) {
        ::setenv("SOLVE_TEST_FAILING_ALLOCATION", std::to_string(allocation).c_str(), 1);
        const Outcome run =
            runBatch({"-j", "2", input}, "", Output::Pipe, false, ALLOCATIONS_FAIL_LIBRARY);
        ::unsetenv("SOLVE_TEST_FAILING_ALLOCATION");
        SCOPED_TRACE(allocation);
        ASSERT_EQ(run.signal, 0);
        if (run.status == 1) {
            // Memory ran out outside the answers: said so, with no line of a wrong answer.
            EXPECT_EQ(run.err, "solve-batch: out of memory\n");
            EXPECT_TRUE(run.out.empty()) << run.out;
            continue;
        }
        ASSERT_EQ(run.status, 0);
        std::string expected;
        std::size_t at = 0;
        for (const std::string& line : lines) {
            const std::string got = run.out.substr(at, run.out.find('\n', at) + 1 - at);
            EXPECT_TRUE(got == line || got == "error: out of memory\n") << got;
            at += got.size();
        }
        EXPECT_EQ(at, run.out.size());
        answeredAll = run.out == lines[0] + lines[1] + lines[2];
    }
    EXPECT_TRUE(answeredAll);
}

TEST(BatchProgramTest, AFolderAsTheOnlyFailingFileIsStatusOne) {
    TempFiles files;
    const std::string board =
        files.write("board", "[[I 1,I 2,I 3],[I 4,I 5,I 6],[I 7,Loch,I 8]]\n");
    const std::string folder = ::testing::TempDir();
    for (const std::vector<std::string>& arguments :
         {std::vector<std::string>{folder}, {board, folder, board}}) {
        const Outcome run = runBatch(arguments);
        EXPECT_EQ(run.out, arguments.size() == 1 ? "" : "[R]\n[R]\n");
        // One message, naming the folder and the system's reason.
        EXPECT_TRUE(run.err.starts_with("solve-batch: ")) << run.err;
        EXPECT_TRUE(run.err.ends_with(": Is a directory\n")) << run.err;
        EXPECT_NE(run.err.find(folder.substr(0, folder.find_last_not_of('/') + 1)),
                  std::string::npos)
            << run.err;
        EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
        EXPECT_EQ(run.status, 1);
    }
}

// Boards of the three rows of three tiles with answers of many lengths, in a cycle whose length
// divides no chunk's records: answers shifted by a chunk, or by a line, read differently.
std::pair<std::string, std::string> cycledBoards(TempFiles& files, int records) {
    const std::vector<std::string> boards{
        "[[I 1,I 2,I 3],[I 4,I 5,I 6],[I 7,Loch,I 8]]",
        "[[I 1,I 2,I 3],[I 4,I 5,I 6],[I 8,I 7,Loch]]",
        "[[I 8,I 6,I 7],[I 2,I 5,I 4],[I 3,Loch,I 1]]",
        "[[I 1,I 2,I 3],[I 4,I 8,I 5],[I 7,I 6,Loch]]",
        "[[I 1,I 2,I 3],[I 4,I 5,I 6],[I 7,I 8,Loch]]",
        "[[I 6,I 4,I 7],[I 8,I 5,Loch],[I 3,I 2,I 1]]",
        "[[I 1,I 2,I 3],[I 4,I 5,I 6],[Loch,I 7,I 8]]",
    };
    std::vector<std::string> lines;
    for (const std::string& board : boards) {
        lines.push_back(lineOfSolve(board));
    }
    std::string text;
    std::string expected;
    for (int i = 0; i < records; ++i) {
        text += boards[static_cast<std::size_t>(i) % boards.size()] + "\n";
        expected += lines[static_cast<std::size_t>(i) % lines.size()];
    }
    return {files.write("cycled", text), expected};
}

TEST(BatchProgramTest, AnswersThatCannotBeStoredEndTheOutputOnAWholeAnswer) {
    if (SOLVE_IS_STATIC || program::addressSanitizer) {
        GTEST_SKIP() << "no preloaded operator new here";
    }
    TempFiles files;
    // Five chunks' worth of records, on one thread and on several.
    const auto [input, expected] = cycledBoards(files, 5 * 2048 + 77);
    for (const char* threads : {"1", "3"}) {
        bool answeredAll = false;
        int shortRuns = 0;
        for (int allocation = 0; allocation < 300 && !answeredAll; ++allocation) {
            ::setenv("SOLVE_TEST_FAILING_ALLOCATION", std::to_string(allocation).c_str(), 1);
            const Outcome run =
                runBatch({"-j", threads, input}, "", Output::Pipe, false, ALLOCATIONS_FAIL_LIBRARY);
            ::unsetenv("SOLVE_TEST_FAILING_ALLOCATION");
            SCOPED_TRACE(std::string(threads) + " threads, allocation " +
                         std::to_string(allocation));
            ASSERT_EQ(run.signal, 0);
            // Whole answers in input order, and nothing after the first that is missing.
            ASSERT_TRUE(expected.starts_with(run.out)) << run.out.size();
            EXPECT_TRUE(run.out.empty() || run.out.ends_with("\n"));
            answeredAll = run.out == expected;
            if (!answeredAll) {
                ++shortRuns;
                EXPECT_EQ(run.status, 1);
                EXPECT_EQ(run.err, "solve-batch: out of memory\n");
            } else {
                EXPECT_EQ(run.status, 0);
                EXPECT_EQ(run.err, "");
            }
        }
        EXPECT_TRUE(answeredAll) << threads;
        // Memory ran out at every step of the run: before the first chunk and after some.
        EXPECT_GT(shortRuns, 10) << threads;
    }
}

TEST(BatchProgramTest, AFailedCloseOfTheOutputIsStatusOne) {
    if (SOLVE_IS_STATIC) {
        GTEST_SKIP() << "no preloaded close here";
    }
    TempFiles files;
    const auto [input, expected] = cycledBoards(files, 3000);
    for (const std::vector<std::string>& arguments :
         {std::vector<std::string>{input}, {"-j", "1", input}, {"--version"}}) {
        const Outcome run = runBatch(arguments, "", Output::Pipe, false, CLOSE_FAILS_LIBRARY);
        if (arguments.size() > 1) {
            EXPECT_EQ(run.out, expected);
        }
        EXPECT_EQ(run.err, "solve-batch: standard output: Input/output error\n") << arguments[0];
        EXPECT_EQ(run.status, 1) << arguments[0];
    }
}

TEST(BatchProgramTest, ThreadsThatCannotStartLeaveTheWorkToTheOthers) {
    if (SOLVE_IS_STATIC) {
        GTEST_SKIP() << "no preloaded pthread_create here";
    }
    TempFiles files;
    // Many chunks, so that every thread asked for is wanted.
    const auto [input, expected] = cycledBoards(files, 20 * 2048);
    // The threads started: the one that waits for the signals that stop a run (without it, they
    // stop it as they would anyway), the first worker, then the writer, then the other workers.
    // With no worker at all, the reader answers: "0 of 4".
    const std::pair<int, int> cases[] = {{0, 0}, {1, 0}, {2, 1}, {3, 1}, {4, 2}, {5, 3}};
    for (const auto& [started, answering] : cases) {
        SCOPED_TRACE(started);
        ::setenv("SOLVE_TEST_THREADS_STARTED", std::to_string(started).c_str(), 1);
        const Outcome run =
            runBatch({"-j", "4", input}, "", Output::Pipe, false, THREADS_FAIL_LIBRARY);
        ::unsetenv("SOLVE_TEST_THREADS_STARTED");
        EXPECT_TRUE(run.out == expected) << run.out.size();
        EXPECT_EQ(run.err,
                  "solve-batch: cannot start a thread: Resource temporarily unavailable\n"
                  "solve-batch: carrying on with " +
                      std::to_string(answering) + " of 4 threads\n");
        EXPECT_EQ(run.status, 0);
    }
    // Every thread started: nothing said.
    ::setenv("SOLVE_TEST_THREADS_STARTED", "6", 1);
    const Outcome run = runBatch({"-j", "4", input}, "", Output::Pipe, false, THREADS_FAIL_LIBRARY);
    ::unsetenv("SOLVE_TEST_THREADS_STARTED");
    EXPECT_TRUE(run.out == expected);
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(run.status, 0);
}

TEST(BatchProgramTest, TheReadmesExampleWritesWhatItShows) {
    // The first code block of the section "Batch": a shell command line, then its output.
    std::ifstream readme(BATCH_GUIDE_PATH);
    ASSERT_TRUE(readme) << BATCH_GUIDE_PATH;
    std::string line;
    while (std::getline(readme, line) && line != "# Batch") {
    }
    while (std::getline(readme, line) && line != "```") {
    }
    ASSERT_TRUE(std::getline(readme, line));
    ASSERT_TRUE(line.starts_with("$ ")) << line;
    const std::string command = line.substr(2);
    std::string shown;
    while (std::getline(readme, line) && line != "```") {
        shown += line + "\n";
    }
    const Outcome run = runShell(command);
    EXPECT_EQ(run.out, shown) << command;
    EXPECT_EQ(run.status, 0);
}

// The man page's examples, each a command line and the lines it writes, run in a folder that
// holds the files they name.
TEST(BatchProgramTest, TheManPagesExamplesWriteWhatTheyShow) {
    std::ifstream page(MAN_PAGE_PATH);
    ASSERT_TRUE(page) << MAN_PAGE_PATH;
    // The roff escapes of the examples: \(aq is ', \e is \ and \- is -.
    const auto plain = [](std::string line) {
        for (const auto& [escape, character] :
             {std::pair<std::string_view, std::string_view>{"\\(aq", "'"},
              {"\\e", "\\"},
              {"\\-", "-"}}) {
            for (std::size_t at = line.find(escape); at != std::string::npos;
                 at = line.find(escape, at + character.size())) {
                line.replace(at, escape.size(), character);
            }
        }
        return line;
    };
    std::string line;
    while (std::getline(page, line) && line != ".SH EXAMPLES") {
    }
    ASSERT_TRUE(std::getline(page, line) && line == ".nf") << line;
    std::vector<std::pair<std::string, std::string>> examples;
    while (std::getline(page, line) && line != ".fi") {
        if (line.starts_with("$ ")) {
            examples.emplace_back(plain(line.substr(2)), "");
        } else {
            ASSERT_FALSE(examples.empty()) << line;
            examples.back().second += plain(line) + "\n";
        }
    }
    ASSERT_GE(examples.size(), 3U);

    char folderTemplate[] = "/tmp/solve-batch-examples-XXXXXX";
    ASSERT_NE(::mkdtemp(folderTemplate), nullptr);
    const std::string folder = folderTemplate;
    const std::string board = "[[I 1,I 2,I 3],[I 4,I 5,I 6],[I 7,Loch,I 8]]";
    std::ofstream(folder + "/boards.txt") << board << "\n[[I 1,I 2]]\n";
    std::ofstream(folder + "/first.board") << "[[I 1,I 2,I 3],\n [I 4,I 5,I 6],\n [I 7,I 8,Loch]]";
    std::ofstream(folder + "/second.board") << board;
    for (const auto& [command, shown] : examples) {
        const Outcome run = runShell("cd '" + folder + "' && " + command);
        EXPECT_EQ(run.out, shown) << command;
        EXPECT_EQ(run.err, "") << command;
        EXPECT_EQ(run.status, 0) << command;
    }
    std::ifstream answers(folder + "/answers.txt");
    std::stringstream written;
    written << answers.rdbuf();
    EXPECT_EQ(written.str(),
              "[R]\nerror: no solution: the goal board cannot be reached from this board\n");
    std::system(("rm -rf '" + folder + "'").c_str());
}

}  // namespace
