// solve-batch's progress line: what a terminal shows of a run, only on a terminal, with the
// share read and the time left when every input is a regular file, and the text of the line.

#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

#include "batch/progress.hpp"
#include "tests/batch_entry_run.hpp"
#include "tests/batch_run.hpp"
#include "tests/program_run.hpp"

namespace {

using batch_entry::boardR;
using batch_entry::masked;
using batch_entry::openTerminal;
using batch_entry::piecesOf;
using batch_entry::progressLine;
using batch_entry::readUntil;
using batch_entry::Terminal;
using batch_entry::writeAll;
using batch_run::lineOfSolve;
using batch_run::TempFiles;
using program::Outcome;

using namespace std::chrono_literals;

// Opens a named pipe for writing once the program has opened it for reading.
int openForWriting(const std::string& fifo) {
    const auto deadline = std::chrono::steady_clock::now() + 60s;
    while (std::chrono::steady_clock::now() < deadline) {
        const int fd = ::open(fifo.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
        if (fd >= 0) {
            ::fcntl(fd, F_SETFL, 0);
            return fd;
        }
        EXPECT_EQ(errno, ENXIO);
        std::this_thread::sleep_for(5ms);
    }
    ADD_FAILURE() << "the program never opened " << fifo;
    return -1;
}

struct PacedRun {
    // What the terminal shows, or standard error when it is a pipe.
    std::string shown;
    std::string answers;
    Outcome ended;
    std::string missing;
    std::string missingToo;
};

// A run of solve-batch on two named pipes, each followed by a file that does not exist, fed
// in chunks of more than 256 records, each written whole; a chunk is fed a while after the
// one before it is answered and shown, so that each is shown in a progress line of its own.
constexpr std::size_t pacedChunk = 1365;
const std::string pacedRecord = "[]\n";

PacedRun pacedRun(bool onTerminal) {
    TempFiles files;
    const std::string first = files.path("first");
    const std::string second = files.path("second");
    EXPECT_EQ(::mkfifo(first.c_str(), 0600), 0);
    EXPECT_EQ(::mkfifo(second.c_str(), 0600), 0);
    PacedRun paced;
    paced.missing = files.path("missing");
    paced.missingToo = files.path("missing too");
    const Terminal terminal = onTerminal ? openTerminal() : Terminal{};
    program::Command command;
    command.path = SOLVE_BATCH_PATH;
    command.name = "solve-batch";
    command.arguments = {first, paced.missing, second, paced.missingToo};
    command.errorFd = terminal.side;
    const program::Started started = program::start(command);
    if (onTerminal) {
        ::close(terminal.side);
    }
    const int shownFd = onTerminal ? terminal.shows : started.err;
    // A chunk of 1365 records fits in one write to a pipe that is never split (PIPE_BUF),
    // and the program reads it in one piece.
    std::string chunk;
    for (std::size_t i = 0; i < pacedChunk; ++i) {
        chunk += pacedRecord;
    }
    EXPECT_LE(chunk.size(), std::size_t{PIPE_BUF});
    const std::size_t lineBytes = lineOfSolve("[]").size();
    std::size_t fed = 0;
    // Once what a chunk should bring does not come, the rest is fed without waiting.
    bool stalled = false;
    const auto feed = [&](int fd) {
        std::this_thread::sleep_for(300ms);
        writeAll(fd, chunk);
        fed += pacedChunk;
        const std::string line = "\rsolve-batch: " + std::to_string(fed) + " records, ";
        stalled =
            stalled || !readUntil(
                           {{started.out, &paced.answers}, {shownFd, &paced.shown}},
                           [&] {
                               return paced.answers.size() == fed * lineBytes &&
                                      (!onTerminal || paced.shown.find(line) != std::string::npos);
                           },
                           10s);
        EXPECT_FALSE(stalled) << fed;
    };
    int fd = openForWriting(first);
    feed(fd);
    feed(fd);
    ::close(fd);
    fd = openForWriting(second);
    feed(fd);
    ::close(fd);
    EXPECT_TRUE(readUntil({{started.out, &paced.answers}, {shownFd, &paced.shown}}));
    ::close(started.out);
    ::close(shownFd);
    program::wait(started.pid, paced.ended);
    ::unlink(first.c_str());
    ::unlink(second.c_str());
    return paced;
}

TEST(BatchProgressTest, TheWholeTerminalOutputOfARun) {
    const PacedRun run = pacedRun(true);
    const std::string line = lineOfSolve("[]");
    std::string answers;
    for (std::size_t i = 0; i < 3 * pacedChunk; ++i) {
        answers += line;
    }
    EXPECT_TRUE(run.answers == answers);
    EXPECT_EQ(run.ended.status, 1);
    // Each line counts the records of whole chunks, and is written over the one before it.
    // A message first clears the line, then takes a line of its own; the terminal turns each
    // line feed into a carriage return and a line feed. The last line comes after the last
    // message and stays.
    const std::vector<std::string> expected{
        progressLine("1365"),
        progressLine("2730"),
        "\r\033[Ksolve-batch: " + run.missing + ": No such file or directory\r\n",
        progressLine("4095"),
        "\r\033[Ksolve-batch: '" + run.missingToo + "': No such file or directory\r\n",
        progressLine("4095") + "\r\n",
    };
    EXPECT_EQ(piecesOf(masked(run.shown, " records/s", "N")), expected) << run.shown;
}

TEST(BatchProgressTest, NoProgressLineWhenStandardErrorIsAPipe) {
    const PacedRun run = pacedRun(false);
    EXPECT_EQ(run.shown, "solve-batch: " + run.missing +
                             ": No such file or directory\nsolve-batch: '" + run.missingToo +
                             "': No such file or directory\n");
    EXPECT_EQ(run.answers.size(), 3 * pacedChunk * lineOfSolve("[]").size());
    EXPECT_EQ(run.ended.status, 1);
}

// Runs solve-batch with standard error on a terminal, fed two records half a second apart
// through a pipe: what reaches the terminal, and the answers.
std::pair<std::string, std::string> runOnATerminal(const std::vector<std::string>& arguments) {
    const Terminal terminal = openTerminal();
    int in[2];
    EXPECT_EQ(::pipe2(in, O_CLOEXEC), 0);
    program::Command command;
    command.path = SOLVE_BATCH_PATH;
    command.name = "solve-batch";
    command.arguments = arguments;
    command.inputFd = in[0];
    command.errorFd = terminal.side;
    const program::Started started = program::start(command);
    ::close(in[0]);
    ::close(terminal.side);
    const std::string_view board = boardR;
    EXPECT_EQ(::write(in[1], board.data(), board.size()), static_cast<ssize_t>(board.size()));
    std::this_thread::sleep_for(std::chrono::milliseconds(600));
    EXPECT_EQ(::write(in[1], board.data(), board.size()), static_cast<ssize_t>(board.size()));
    ::close(in[1]);
    const Outcome ended = program::finish(started);
    EXPECT_EQ(ended.status, 0);
    // The terminal holds what was written to it until it is read; it reads as ended once the
    // program has closed its side.
    const std::string shown = program::readAll(terminal.shows);
    ::close(terminal.shows);
    return {shown, ended.out};
}

TEST(BatchProgressTest, AProgressLineOnATerminalOnly) {
    const auto [shown, answers] = runOnATerminal({});
    EXPECT_EQ(answers, "[R]\n[R]\n");
    // The line is written over itself and ends the run with a line feed, which the terminal
    // turns into a carriage return and a line feed.
    EXPECT_TRUE(shown.starts_with("\rsolve-batch: ")) << shown;
    EXPECT_NE(shown.find("\rsolve-batch: 2 records, "), std::string::npos) << shown;
    EXPECT_TRUE(shown.ends_with(" records/s\033[K\r\n")) << shown;
    const auto [quiet, quietAnswers] = runOnATerminal({"--quiet"});
    EXPECT_EQ(quietAnswers, "[R]\n[R]\n");
    EXPECT_EQ(quiet, "");
}

// A run whose answers are not taken for a while, so that progress lines are shown: what the
// terminal shows.
std::string runHeldBack(const std::vector<std::string>& arguments, const std::string& input) {
    const Terminal terminal = openTerminal();
    program::Command command;
    command.path = SOLVE_BATCH_PATH;
    command.name = "solve-batch";
    command.arguments = arguments;
    command.input = input;
    command.errorFd = terminal.side;
    const program::Started started = program::start(command);
    ::close(terminal.side);
    // Once the pipe of the answers is full, the writer waits in a write; a progress line is
    // due when that write ends, past the quarter of a second between two of them. (A run
    // slow to start, on a busy machine, might otherwise be taken from the start, and end
    // before its first progress line.)
    const int capacity = ::fcntl(started.out, F_GETPIPE_SZ);
    EXPECT_GT(capacity, 0);
    int held = 0;
    while (::ioctl(started.out, FIONREAD, &held) == 0 && held < capacity) {
        pollfd ended{started.out, POLLHUP, 0};
        if (::poll(&ended, 1, 10) > 0 && (ended.revents & POLLHUP) != 0) {
            break;
        }
    }
    std::this_thread::sleep_for(400ms);
    std::string answers;
    std::string shown;
    EXPECT_TRUE(readUntil({{started.out, &answers}, {terminal.shows, &shown}}));
    ::close(started.out);
    ::close(terminal.shows);
    Outcome ended;
    program::wait(started.pid, ended);
    EXPECT_EQ(ended.status, 0);
    return shown;
}

TEST(BatchProgressTest, TheShareReadAndTheTimeLeftWhenEveryInputIsARegularFile) {
    TempFiles files;
    std::string text;
    for (int i = 0; i < 50000; ++i) {
        text += "[]\n";
    }
    const std::string a = files.write("a", text);
    const std::string b = files.write("b", text);
    const std::string c = files.write("c", text);
    // Standard input a regular file too: the share of all three, which grows from line to line
    // and is whole at the end, where no time is left.
    const std::string shown = runHeldBack({a, "-", b}, c);
    const std::vector<std::string> pieces = piecesOf(masked(shown, " records/s", "N"));
    ASSERT_GE(pieces.size(), 2U) << shown;
    EXPECT_EQ(pieces.back(), progressLine("150000", ", 100% read, 0:00 left") + "\r\n") << shown;
    int last = 0;
    for (std::size_t i = 0; i + 1 < pieces.size(); ++i) {
        const std::string line = masked(masked(pieces[i], " records,", "R"), " left", "T");
        EXPECT_TRUE(masked(line, "% read", "P") == progressLine("R", ", P% read, T left") ||
                    masked(line, "% read", "P") == progressLine("R", ", P% read"))
            << pieces[i];
        const std::size_t percent = line.find("% read");
        ASSERT_NE(percent, std::string::npos) << line;
        const int now = std::stoi(line.substr(line.rfind(' ', percent) + 1));
        EXPECT_GE(now, last) << shown;
        last = now;
    }
    // A file that gives less than its size says (as the system's files do, 4096 bytes by their
    // size and a line of text): the whole is what the inputs gave, once they are read.
    const std::string shorter = "/sys/devices/system/cpu/online";
    struct stat status {};
    if (::stat(shorter.c_str(), &status) == 0 && S_ISREG(status.st_mode) &&
        status.st_size == 4096) {
        const std::string gave = runHeldBack({a, shorter}, "");
        const std::vector<std::string> gavePieces = piecesOf(masked(gave, " records/s", "N"));
        ASSERT_FALSE(gavePieces.empty()) << gave;
        EXPECT_EQ(gavePieces.back(), progressLine("50001", ", 100% read, 0:00 left") + "\r\n")
            << gave;
    }
    // Standard input not a regular file (/dev/null): no share.
    const std::string unknown = runHeldBack({a, "-", b}, "");
    const std::vector<std::string> unknownPieces = piecesOf(masked(unknown, " records/s", "N"));
    ASSERT_GE(unknownPieces.size(), 2U) << unknown;
    EXPECT_EQ(unknownPieces.back(), progressLine("100000") + "\r\n") << unknown;
    for (std::size_t i = 0; i + 1 < unknownPieces.size(); ++i) {
        EXPECT_EQ(masked(unknownPieces[i], " records,", "R"), progressLine("R")) << unknown;
    }
}

TEST(BatchProgressTest, TheTextOfTheLine) {
    struct Case {
        std::uint64_t records;
        double seconds;
        std::optional<batch::InputShare> share;
        std::string text;
    };
    const Case cases[] = {
        {0, 0, std::nullopt, "solve-batch: 0 records, 0 records/s"},
        {120000, 2, std::nullopt, "solve-batch: 120000 records, 60000 records/s"},
        {1000, 0.5, batch::InputShare{500, 1000},
         "solve-batch: 1000 records, 2000 records/s, 50% read, 0:01 left"},
        {7, 10, batch::InputShare{1, 3},
         "solve-batch: 7 records, 1 records/s, 33% read, 0:20 left"},
        {7, 90, batch::InputShare{1, 2},
         "solve-batch: 7 records, 0 records/s, 50% read, 1:30 left"},
        {7, 3600, batch::InputShare{1, 3},
         "solve-batch: 7 records, 0 records/s, 33% read, 2:00:00 left"},
        {7, 1, batch::InputShare{1, 1000000},
         "solve-batch: 7 records, 7 records/s, 0% read, 277:46:39 left"},
        {7, 5, batch::InputShare{99, 100},
         "solve-batch: 7 records, 1 records/s, 99% read, 0:00 left"},
        {7, 5, batch::InputShare{100, 100},
         "solve-batch: 7 records, 1 records/s, 100% read, 0:00 left"},
        // Nothing read yet: no time left; an input that grew: never past the whole.
        {0, 5, batch::InputShare{0, 100}, "solve-batch: 0 records, 0 records/s, 0% read"},
        {7, 5, batch::InputShare{150, 100},
         "solve-batch: 7 records, 1 records/s, 100% read, 0:00 left"},
        {0, 5, batch::InputShare{0, 0}, "solve-batch: 0 records, 0 records/s, 100% read"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(batch::progressText("solve-batch", c.records, c.seconds, c.share), c.text);
    }
}

}  // namespace
