// solve-batch: its pipeline at every bound against the plain answer of each record, and the
// built program run as a child process against `solve` itself; and the library's solveTexts
// against solveText. Its command line and what its entry adds are in batch_entry_test.cpp.

#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <numeric>
#include <optional>
#include <ostream>
#include <random>
#include <span>
#include <sstream>
#include <string>
#include <string_view>
#include <thread>
#include <utility>
#include <variant>
#include <vector>

#include "batch/options.hpp"
#include "batch/pipeline.hpp"
#include "batch/records.hpp"
#include "batch/writer.hpp"
#include "solve/solve.hpp"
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

// The line solve-batch writes for one record, made from the library's own calls.
void appendPlainLine(std::string& lines, std::string_view text) {
    const solve::Result<solve::Path> outcome = solve::solveText(text);
    EXPECT_TRUE(outcome ? solve::appendPathLine(lines, *outcome)
                        : solve::appendFailureLine(lines, "error", outcome.error()));
}

// A source that hands out its text in pieces of the sizes given, in turn.
class PiecesSource final : public batch::Source {
  public:
    PiecesSource(std::string_view text, std::vector<std::size_t> sizes)
        : text_(text), sizes_(std::move(sizes)) {}
    Read read(std::span<char> buffer) override {
        const std::size_t size =
            std::min({buffer.size(), text_.size(), sizes_[turn_++ % sizes_.size()]});
        std::copy_n(text_.begin(), size, buffer.begin());
        text_.remove_prefix(size);
        return {size, 0};
    }

  private:
    std::string_view text_;
    std::vector<std::size_t> sizes_;
    std::size_t turn_ = 0;
};

class StringSink final : public batch::Sink {
  public:
    int write(std::string_view bytes, std::uint64_t /*records*/) override {
        text += bytes;
        return 0;
    }
    void progress(std::uint64_t, double) override {}
    std::string text;
};

// The lines of the records cut from a text, one by one: the plain reference of the pipeline.
std::string plainLines(std::string_view text, char separator, std::size_t recordBytes) {
    std::string lines;
    while (!text.empty()) {
        const std::size_t end = std::min(text.find(separator), text.size());
        if (end > recordBytes) {
            lines += "error: out of memory\n";
        } else {
            appendPlainLine(lines, text.substr(0, end));
        }
        text.remove_prefix(std::min(end + 1, text.size()));
    }
    return lines;
}

// A chunk as the record cutter gives it: the texts of its records, or one oversized record.
struct CutChunk {
    std::vector<std::string> records;
    bool oversized = false;

    friend bool operator==(const CutChunk&, const CutChunk&) = default;
    friend std::ostream& operator<<(std::ostream& out, const CutChunk& chunk) {
        out << (chunk.oversized ? "oversized" : "{");
        for (const std::string& record : chunk.records) {
            out << "'" << record << "' ";
        }
        return out << (chunk.oversized ? "" : "}");
    }
};

// The chunks cut from a text read in pieces of the sizes given, in turn, each checked against
// the bounds of a chunk.
std::vector<CutChunk> cutInPieces(std::string_view text, char separator, batch::CutLimits limits,
                                  const std::vector<std::size_t>& sizes) {
    batch::RecordCutter cutter(separator, limits);
    std::vector<CutChunk> chunks;
    batch::Buffer buffer;
    const auto take = [&] {
        while (const std::optional<batch::Records> records = cutter.next(buffer)) {
            EXPECT_GE(records->count, 1U);
            if (records->oversized) {
                EXPECT_EQ(records->count, 1U);
                EXPECT_TRUE(buffer.empty());
                chunks.push_back({{}, true});
                continue;
            }
            EXPECT_LE(records->count, limits.chunkRecords);
            EXPECT_TRUE(records->count == 1 || records->bytes <= limits.chunkBytes)
                << records->bytes;
            EXPECT_LE(records->bytes, buffer.size());
            std::string_view bytes(buffer.data(), records->bytes);
            CutChunk chunk;
            while (!bytes.empty()) {
                const std::size_t end = bytes.find(separator);
                EXPECT_NE(end, std::string_view::npos);
                chunk.records.emplace_back(bytes.substr(0, end));
                bytes.remove_prefix(std::min(end + 1, bytes.size()));
            }
            EXPECT_EQ(chunk.records.size(), records->count);
            chunks.push_back(std::move(chunk));
        }
    };
    for (std::size_t turn = 0;; ++turn) {
        take();
        const std::span<char> room = cutter.room();
        EXPECT_GT(room.size(), 0U);
        EXPECT_LE(room.size(), limits.chunkBytes);
        const std::size_t size = std::min({room.size(), text.size(), sizes[turn % sizes.size()]});
        if (size == 0) {
            cutter.end();
            take();
            break;
        }
        std::copy_n(text.begin(), size, room.begin());
        cutter.added(size);
        text.remove_prefix(size);
    }
    EXPECT_TRUE(cutter.empty());
    return chunks;
}

// The records of a text read plainly, one after the other, each in a chunk of its own.
std::vector<CutChunk> plainRecords(std::string_view text, char separator, std::size_t recordBytes) {
    std::vector<CutChunk> records;
    while (!text.empty()) {
        const std::size_t end = std::min(text.find(separator), text.size());
        if (end > recordBytes) {
            records.push_back({{}, true});
        } else {
            records.push_back({{std::string(text.substr(0, end))}, false});
        }
        text.remove_prefix(std::min(end + 1, text.size()));
    }
    return records;
}

// The chunks, a record each.
std::vector<CutChunk> oneByOne(const std::vector<CutChunk>& chunks) {
    std::vector<CutChunk> records;
    for (const CutChunk& chunk : chunks) {
        if (chunk.oversized) {
            records.push_back(chunk);
        }
        for (const std::string& record : chunk.records) {
            records.push_back({{record}, false});
        }
    }
    return records;
}

TEST(RecordCutterTest, CutsWholeRecordsWithinTheBounds) {
    const CutChunk oversized{{}, true};
    struct Case {
        std::string_view text;
        char separator;
        batch::CutLimits limits;
        std::vector<std::size_t> pieces;
        std::vector<CutChunk> chunks;
    };
    const std::size_t whole = 1000;
    const Case cases[] = {
        {"", '\n', {64, 8, 64}, {whole}, {}},
        // A last record without its separator ends with the input.
        {"a", '\n', {64, 8, 64}, {whole}, {{{"a"}}}},
        {"a\nb", '\n', {64, 8, 64}, {whole}, {{{"a"}}, {{"b"}}}},
        {"ab\ncd\n", '\n', {64, 8, 64}, {whole}, {{{"ab", "cd"}}}},
        // A chunk of exactly its bytes, and one byte short of them.
        {"ab\ncd\nef\n", '\n', {6, 8, 64}, {whole}, {{{"ab", "cd"}}, {{"ef"}}}},
        {"ab\ncd\nef\n", '\n', {5, 8, 64}, {whole}, {{{"ab"}}, {{"cd"}}, {{"ef"}}}},
        // Its records.
        {"\n\n\n", '\n', {64, 2, 64}, {whole}, {{{"", ""}}, {{""}}}},
        // The start of a record read in one piece, its end in the next.
        {"ab\ncd\nef\n", '\n', {64, 8, 64}, {4, whole}, {{{"ab"}}, {{"cd", "ef"}}}},
        // A record longer than a chunk makes a chunk of its own.
        {"abcdefgh\nij\n", '\n', {4, 8, 64}, {whole}, {{{"abcdefgh"}}, {{"ij"}}}},
        // A record of the most bytes held, and of one more, which is skipped to its end.
        {"abc\n", '\n', {64, 8, 3}, {whole}, {{{"abc"}}}},
        {"abcd\nxy\n", '\n', {64, 8, 3}, {whole}, {oversized, {{"xy"}}}},
        {"abcdefgh", '\n', {2, 8, 3}, {whole}, {oversized}},
        {"abcdefgh\nxy\nz", '\n', {2, 8, 3}, {whole}, {oversized, {{"xy"}}, {{"z"}}}},
        {"x\nabcdefgh\nxy\n", '\n', {64, 8, 3}, {3, 1}, {{{"x"}}, oversized, {{"xy"}}}},
        // Records end at NUL and may hold line feeds.
        {std::string_view("a\0b\n\0", 5), '\0', {64, 8, 64}, {whole}, {{{"a", "b\n"}}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.text) + " " + std::to_string(c.limits.chunkBytes));
        EXPECT_EQ(cutInPieces(c.text, c.separator, c.limits, c.pieces), c.chunks);
        EXPECT_EQ(oneByOne(c.chunks), plainRecords(c.text, c.separator, c.limits.recordBytes));
    }
}

TEST(RecordCutterTest, GivesThePlainRecordsAtEveryBound) {
    std::mt19937 random(24);
    for (int round = 0; round < 40; ++round) {
        const char separator = round % 2 == 0 ? '\n' : '\0';
        std::string text;
        const int records = static_cast<int>(random() % 12);
        for (int i = 0; i < records; ++i) {
            text += std::string(random() % 14, 'a' + static_cast<char>(i % 26));
            if (i + 1 < records || random() % 2 == 0) {
                text += separator;
            }
        }
        std::vector<std::size_t> pieces;
        for (int i = 0; i < 3; ++i) {
            pieces.push_back(1 + random() % 20);
        }
        for (std::size_t chunkBytes = 1; chunkBytes <= 24; ++chunkBytes) {
            for (std::size_t chunkRecords = 1; chunkRecords <= 4; ++chunkRecords) {
                for (std::size_t recordBytes = 1; recordBytes <= 15; ++recordBytes) {
                    SCOPED_TRACE(text);
                    SCOPED_TRACE(std::to_string(chunkBytes) + " " + std::to_string(chunkRecords) +
                                 " " + std::to_string(recordBytes));
                    const std::vector<CutChunk> chunks = cutInPieces(
                        text, separator, {chunkBytes, chunkRecords, recordBytes}, pieces);
                    ASSERT_EQ(oneByOne(chunks), plainRecords(text, separator, recordBytes));
                }
            }
        }
    }
}

TEST(BatchPipelineTest, CutsRecordsAtEveryBoundLikeThePlainReading) {
    std::mt19937 random(1);
    for (int round = 0; round < 300; ++round) {
        SCOPED_TRACE(round);
        const char separator = round % 2 == 0 ? '\n' : '\0';
        // Records from the mixed texts and runs of blanks of every length, which are unread
        // white space around a board.
        std::string text;
        const int records = static_cast<int>(random() % 40);
        for (int i = 0; i < records; ++i) {
            const std::string& board = mixedTexts[random() % mixedTexts.size()];
            text += std::string(random() % 3 == 0 ? random() % 200 : 0, ' ') + board;
            if (i + 1 < records || random() % 2 == 0) {
                text += separator;
            }
        }
        batch::Limits limits;
        limits.chunkBytes = 1 + random() % 100;
        limits.chunkRecords = 1 + random() % 5;
        limits.recordBytes = 1 + random() % 150;
        limits.chunksPerThread = 1 + random() % 3;
        limits.bytesInFlight = 1 + random() % 300;
        std::vector<std::size_t> sizes;
        for (int i = 0; i < 4; ++i) {
            sizes.push_back(1 + random() % 120);
        }
        StringSink sink;
        batch::Pipeline pipeline(separator, 1 + random() % 4, sink, limits);
        PiecesSource source(text, sizes);
        EXPECT_EQ(pipeline.feed(source), 0);
        const batch::Summary summary = pipeline.finish();
        EXPECT_EQ(sink.text, plainLines(text, separator, limits.recordBytes));
        EXPECT_EQ(summary.records,
                  static_cast<std::uint64_t>(std::count(sink.text.begin(), sink.text.end(), '\n')));
        EXPECT_EQ(summary.writeError, 0);
    }
}

// A sink that notes, at each progress call, the records it was told of and the answer lines
// written by then; the write numbered `failAt` (from 1) fails with EIO, and every write after
// a failure is counted.
class NotingSink final : public batch::Sink {
  public:
    explicit NotingSink(std::size_t failAt = 0) : failAt_(failAt) {}
    int write(std::string_view bytes, std::uint64_t records) override {
        ++writes;
        if (failed) {
            ++writesAfterFailure;
        }
        if (writes == failAt_) {
            failed = true;
        }
        if (failed) {
            return EIO;
        }
        text += bytes;
        recordsTold += records;
        return 0;
    }
    void progress(std::uint64_t records, double /*seconds*/) override {
        progressed.emplace_back(records,
                                static_cast<std::uint64_t>(std::ranges::count(text, '\n')));
    }
    std::string text;
    std::size_t writes = 0;
    std::size_t writesAfterFailure = 0;
    std::uint64_t recordsTold = 0;
    bool failed = false;
    std::vector<std::pair<std::uint64_t, std::uint64_t>> progressed;

  private:
    const std::size_t failAt_;
};

TEST(BatchPipelineTest, CountsEveryRecordWrittenInRunsOfSeparatorsAtTheChunksOwnBounds) {
    // Runs of empty records of every length up to a chunk's records, among boards: the count
    // of a chunk's records must not wrap on a run of separators, however long.
    std::mt19937 random(7);
    for (int round = 0; round < 8; ++round) {
        SCOPED_TRACE(round);
        const char separator = round % 2 == 0 ? '\n' : '\0';
        std::string text;
        while (text.size() < 60000) {
            if (random() % 2 == 0) {
                text += std::string(random() % 2100, separator);
            } else {
                // Boards quick to answer: the counting is what is tested.
                text += mixedTexts[random() % 2] + separator;
            }
        }
        batch::Limits limits;
        limits.progressSeconds = 0;
        NotingSink sink;
        batch::Pipeline pipeline(separator, 1 + random() % 3, sink, limits);
        PiecesSource source(text, {1 + random() % 70000, 65536});
        EXPECT_EQ(pipeline.feed(source), 0);
        const batch::Summary summary = pipeline.finish();
        const std::string plain = plainLines(text, separator, limits.recordBytes);
        ASSERT_EQ(sink.text, plain);
        const auto lines = static_cast<std::uint64_t>(std::ranges::count(plain, '\n'));
        EXPECT_EQ(summary.records, lines);
        EXPECT_EQ(sink.recordsTold, lines);
        // Each progress call counts exactly the lines written before it.
        ASSERT_FALSE(sink.progressed.empty());
        for (const auto& [told, written] : sink.progressed) {
            EXPECT_EQ(told, written);
        }
    }
}

TEST(BatchWriterTest, AfterAFailedWriteNothingMoreIsWrittenAndTheFailureStays) {
    // Each chunk is a line of its own; the write numbered `failAt` fails.
    for (std::size_t failAt = 1; failAt <= 4; ++failAt) {
        SCOPED_TRACE(failAt);
        NotingSink sink(failAt);
        batch::Writer writer(sink, 0);
        for (std::size_t chunk = 1; chunk <= 6; ++chunk) {
            const bool written = writer.write(std::to_string(chunk) + "\n", 1, false);
            EXPECT_EQ(written, chunk < failAt) << chunk;
            EXPECT_EQ(writer.failed(), chunk >= failAt) << chunk;
        }
        writer.outOfMemory();
        const batch::Summary summary = writer.summary();
        EXPECT_EQ(sink.writes, failAt);
        EXPECT_EQ(sink.writesAfterFailure, 0U);
        EXPECT_EQ(summary.writeError, EIO);
        EXPECT_FALSE(summary.outOfMemory);
        // The chunk whose write failed is not among those written.
        EXPECT_EQ(summary.records, failAt - 1);
        for (const auto& [told, written] : sink.progressed) {
            EXPECT_EQ(told, written);
        }
    }
}

TEST(BatchPipelineTest, AFailedWriteEndsTheWritingAtTheChunksBeforeIt) {
    std::string text;
    for (int i = 0; i < 3000; ++i) {
        text += mixedTexts[static_cast<std::size_t>(i) % mixedTexts.size()] + "\n";
    }
    batch::Limits limits;
    limits.chunkRecords = 50;
    limits.progressSeconds = 0;
    for (const unsigned threads : {1U, 4U}) {
        for (const std::size_t failAt : {std::size_t{1}, std::size_t{2}, std::size_t{17}}) {
            SCOPED_TRACE(std::to_string(threads) + " threads, write " + std::to_string(failAt));
            NotingSink sink(failAt);
            batch::Pipeline pipeline('\n', threads, sink, limits);
            PiecesSource source(text, {4096});
            EXPECT_EQ(pipeline.feed(source), 0);
            EXPECT_TRUE(pipeline.failed());
            const batch::Summary summary = pipeline.finish();
            EXPECT_EQ(sink.writes, failAt);
            EXPECT_EQ(sink.writesAfterFailure, 0U);
            EXPECT_EQ(summary.writeError, EIO);
            const std::string plain = plainLines(text, '\n', limits.recordBytes);
            EXPECT_TRUE(plain.starts_with(sink.text));
            EXPECT_EQ(summary.records,
                      static_cast<std::uint64_t>(std::ranges::count(sink.text, '\n')));
        }
    }
}

// The threads of this process now.
std::size_t threadsRunning() {
    std::size_t count = 0;
    for ([[maybe_unused]] const auto& task :
         std::filesystem::directory_iterator("/proc/self/task")) {
        ++count;
    }
    return count;
}

// The threads of this process once those joined before are gone: a joined thread may still be
// listed for a moment, after an earlier pipeline in the same process.
std::size_t threadsSettled() {
    for (int turn = 0; turn < 100 && threadsRunning() > 1; ++turn) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return threadsRunning();
}

// A sink that notes the most threads the process had while the answers were written.
class ThreadCountingSink final : public batch::Sink {
  public:
    int write(std::string_view bytes, std::uint64_t /*records*/) override {
        text += bytes;
        most = std::max(most, threadsRunning());
        return 0;
    }
    void progress(std::uint64_t, double) override {}
    std::string text;
    std::size_t most = 0;
};

TEST(BatchPipelineTest, StartsAWorkerForEachChunkUpToTheThreadsAsked) {
    // Chunks of one record each: once the writer writes the fifth, every worker runs.
    std::string text;
    for (int i = 0; i < 40; ++i) {
        text += mixedTexts[static_cast<std::size_t>(i) % mixedTexts.size()] + "\n";
    }
    batch::Limits limits;
    limits.chunkRecords = 1;
    for (const unsigned threads : {1U, 4U}) {
        SCOPED_TRACE(threads);
        const std::size_t before = threadsSettled();
        ThreadCountingSink sink;
        batch::Pipeline pipeline('\n', threads, sink, limits);
        PiecesSource source(text, {7, 300});
        EXPECT_EQ(pipeline.feed(source), 0);
        EXPECT_EQ(pipeline.finish().records, 40U);
        EXPECT_EQ(sink.text, plainLines(text, '\n', limits.recordBytes));
        // The writer and the workers beside the threads there were.
        EXPECT_GE(sink.most, before + 1 + threads);
    }
    // One record starts one worker, whatever the threads asked.
    const std::size_t before = threadsSettled();
    ThreadCountingSink sink;
    batch::Pipeline pipeline('\n', 8, sink, limits);
    PiecesSource source(mixedTexts[0], {100});
    EXPECT_EQ(pipeline.feed(source), 0);
    EXPECT_EQ(pipeline.finish().records, 1U);
    EXPECT_LE(sink.most, before + 2);
}

TEST(SolveTextsTest, EachOutcomeIsSolveTextsInItsPlace) {
    std::vector<std::string> texts;
    std::mt19937 random(7);
    for (int i = 0; i < 3000; ++i) {
        texts.push_back(mixedTexts[random() % mixedTexts.size()]);
    }
    const std::vector<std::string_view> views(texts.begin(), texts.end());
    std::vector<solve::Result<solve::Path>> expected;
    for (const std::string_view text : views) {
        expected.push_back(solve::solveText(text));
    }
    for (const unsigned threads : {1U, 3U, 16U, 0U}) {
        const auto outcomes = solve::solveTexts(views, threads);
        ASSERT_TRUE(outcomes.has_value()) << threads;
        EXPECT_TRUE(outcomes.value() == expected) << threads;
    }
    // From several threads at once, each call with threads of its own.
    std::vector<std::thread> callers;
    std::vector<int> same(4, 0);
    for (std::size_t i = 0; i < same.size(); ++i) {
        callers.emplace_back([&, i] {
            const auto outcomes = solve::solveTexts(views, 3);
            same[i] = outcomes.has_value() && outcomes.value() == expected ? 1 : 0;
        });
    }
    for (std::thread& caller : callers) {
        caller.join();
    }
    EXPECT_EQ(same, std::vector<int>(4, 1));
    const auto none = solve::solveTexts({}, 4);
    ASSERT_TRUE(none.has_value());
    EXPECT_TRUE(none.value().empty());
}

}  // namespace
