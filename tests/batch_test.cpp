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

TEST(BatchProgramTest, TheReadmesExampleWritesWhatItShows) {
    // The first code block of the section "Batch": a shell command line, then its output.
    std::ifstream readme(README_PATH);
    ASSERT_TRUE(readme) << README_PATH;
    std::string line;
    while (std::getline(readme, line) && line != "## Batch") {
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
    int write(std::string_view bytes) override {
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

// The threads of this process now.
std::size_t threadsRunning() {
    std::size_t count = 0;
    for ([[maybe_unused]] const auto& task :
         std::filesystem::directory_iterator("/proc/self/task")) {
        ++count;
    }
    return count;
}

// A sink that notes the most threads the process had while the answers were written.
class ThreadCountingSink final : public batch::Sink {
  public:
    int write(std::string_view bytes) override {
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
        const std::size_t before = threadsRunning();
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
    const std::size_t before = threadsRunning();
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
