// solve-batch's entry, run as a child process: every form of its command line, the progress
// line on a terminal, the signals that stop a run, an input that is the output, and the file
// names in its messages; and the parts of the entry that are pure functions.

#include <fcntl.h>
#include <poll.h>
#include <pthread.h>
#include <stdlib.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <functional>
#include <optional>
#include <random>
#include <sstream>
#include <string>
#include <string_view>
#include <thread>
#include <utility>
#include <variant>
#include <vector>

#include "batch/file_name.hpp"
#include "batch/options.hpp"
#include "batch/progress.hpp"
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

using namespace std::chrono_literals;

const std::string boardR = "[[I 1,I 2,I 3],[I 4,I 5,I 6],[I 7,Loch,I 8]]\n";

// ---------------------------------------------------------------------------------------------
// The command line.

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

// ---------------------------------------------------------------------------------------------
// The progress line.

// A pseudo-terminal: the program writes to its side, and the test reads what it shows.
struct Terminal {
    int shows = -1;
    int side = -1;
};

Terminal openTerminal() {
    Terminal terminal;
    terminal.shows = ::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
    EXPECT_GE(terminal.shows, 0);
    EXPECT_EQ(::grantpt(terminal.shows), 0);
    EXPECT_EQ(::unlockpt(terminal.shows), 0);
    terminal.side = ::open(::ptsname(terminal.shows), O_RDWR | O_NOCTTY | O_CLOEXEC);
    EXPECT_GE(terminal.side, 0);
    return terminal;
}

// Reads what each descriptor gives into its text until `done` holds, or until every one has
// ended when there is no `done`: false when that takes longer than `limit`. A terminal whose
// other side is closed reads as ended.
bool readUntil(const std::vector<std::pair<int, std::string*>>& sources,
               const std::function<bool()>& done = nullptr,
               std::chrono::seconds limit = std::chrono::seconds(60)) {
    std::vector<pollfd> polled;
    for (const auto& [fd, text] : sources) {
        polled.push_back({fd, POLLIN, 0});
    }
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (std::chrono::steady_clock::now() < deadline) {
        if (done ? done() : std::all_of(polled.begin(), polled.end(), [](const pollfd& p) {
                return p.fd < 0;
            })) {
            return true;
        }
        if (::poll(polled.data(), polled.size(), 50) < 0 && errno != EINTR) {
            return false;
        }
        for (std::size_t i = 0; i < polled.size(); ++i) {
            if (polled[i].fd < 0 || polled[i].revents == 0) {
                continue;
            }
            char buffer[65536];
            const ssize_t got = ::read(polled[i].fd, buffer, sizeof buffer);
            if (got > 0) {
                sources[i].second->append(buffer, static_cast<std::size_t>(got));
            } else if (got == 0 || errno != EINTR) {
                polled[i].fd = -1;
            }
        }
    }
    return false;
}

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

void writeAll(int fd, std::string_view text) {
    while (!text.empty()) {
        const ssize_t written = ::write(fd, text.data(), text.size());
        ASSERT_GT(written, 0) << std::strerror(errno);
        text.remove_prefix(static_cast<std::size_t>(written));
    }
}

// The folder of the temporary files.
std::string folderOf(const TempFiles& files) {
    const std::string any = files.path("x");
    return any.substr(0, any.rfind('/'));
}

// What a terminal shows, cut into the writes of the progress line and the messages: a piece
// begins at each carriage return that does not end a line. A piece that is the same as the
// one before it, a progress line written again over itself, is left out.
std::vector<std::string> piecesOf(std::string_view shown) {
    std::vector<std::string> pieces;
    std::size_t from = 0;
    while (from < shown.size()) {
        std::size_t next = from + 1;
        while (next < shown.size() &&
               !(shown[next] == '\r' && (next + 1 == shown.size() || shown[next + 1] != '\n'))) {
            ++next;
        }
        const std::string piece(shown.substr(from, next - from));
        if (pieces.empty() || pieces.back() != piece) {
            pieces.push_back(piece);
        }
        from = next;
    }
    return pieces;
}

// The text with each figure that stands right before `suffix` (its digits, and the colons of
// a time) replaced by `mark`: the figures that depend on the speed of the machine.
std::string masked(std::string text, std::string_view suffix, std::string_view mark) {
    for (std::size_t at = text.find(suffix); at != std::string::npos;
         at = text.find(suffix, at + 1)) {
        std::size_t start = at;
        while (start > 0 && (std::isdigit(static_cast<unsigned char>(text[start - 1])) != 0 ||
                             text[start - 1] == ':')) {
            --start;
        }
        text.replace(start, at - start, mark);
        at = start + mark.size();
    }
    return text;
}

// The progress line of `records` written over the one before it, the rate masked.
std::string progressLine(const std::string& records, const std::string& share = "") {
    return "\rsolve-batch: " + records + " records, N records/s" + share + "\033[K";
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

// ---------------------------------------------------------------------------------------------
// Signals.

struct Stopped {
    std::string answers;
    std::string err;
    Outcome ended;
};

// A run at `threads` on records fed through a pipe without end (or, when the signal is
// ignored, on 4 MB of them), its answers going to a regular file, sent `signal` once some
// answers are there.
Stopped stopARun(int signal, const std::string& threads, bool ignored) {
    std::string text;
    while (text.size() < 65536) {
        text += joined(mixedTexts, '\n');
    }
    TempFiles files;
    const std::string path = files.write("answers", "");
    const int answers = ::open(path.c_str(), O_RDWR | O_CLOEXEC);
    EXPECT_GE(answers, 0);
    int in[2];
    int err[2];
    EXPECT_EQ(::pipe2(in, O_CLOEXEC), 0);
    EXPECT_EQ(::pipe2(err, O_CLOEXEC), 0);
    program::Command command;
    command.path = SOLVE_BATCH_PATH;
    command.inputFd = in[0];
    std::vector<std::string> strings{"solve-batch", "-j", threads};
    std::vector<char*> argv = program::pointers(strings);
    std::vector<std::string> variables = program::environment(nullptr);
    std::vector<char*> envp = program::pointers(variables);
    const pid_t pid = ::fork();
    if (pid == 0) {
        struct sigaction action {};
        action.sa_handler = SIG_DFL;
        for (const int each : {SIGTERM, SIGHUP}) {
            ::sigaction(each, &action, nullptr);
        }
        // The program's runner gives SIGINT its default action: only these two are ignored.
        if (ignored) {
            action.sa_handler = SIG_IGN;
            ::sigaction(signal, &action, nullptr);
        }
        program::startProgram(command, answers, err[1], argv.data(), envp.data());
    }
    ::close(in[0]);
    ::close(err[1]);
    // The feeder stops when the program is gone: its write fails with EPIPE, the signal of
    // the broken pipe blocked in its thread.
    std::thread feeder([&, input = in[1]] {
        sigset_t pipeSignal;
        sigemptyset(&pipeSignal);
        sigaddset(&pipeSignal, SIGPIPE);
        ::pthread_sigmask(SIG_BLOCK, &pipeSignal, nullptr);
        for (std::size_t fed = 0; !ignored || fed < 64; ++fed) {
            std::string_view rest = text;
            while (!rest.empty()) {
                const ssize_t written = ::write(input, rest.data(), rest.size());
                if (written < 0) {
                    return;
                }
                rest.remove_prefix(static_cast<std::size_t>(written));
            }
        }
        ::close(input);
    });
    const auto deadline = std::chrono::steady_clock::now() + 60s;
    struct stat status {};
    // Past the first chunks, once the writer is busy: sent at any time from then on, the
    // signal may come during a write.
    const off_t some = ignored ? 1 : 256 << 10;
    while (::fstat(answers, &status) == 0 && status.st_size < some &&
           std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(1ms);
    }
    EXPECT_GE(status.st_size, some);
    EXPECT_EQ(::kill(pid, signal), 0);
    Stopped stopped;
    program::wait(pid, stopped.ended);
    feeder.join();
    if (!ignored) {
        ::close(in[1]);
    }
    stopped.err = program::readAll(err[0]);
    ::close(err[0]);
    // The program wrote through the same open file, and so moved its offset.
    ::lseek(answers, 0, SEEK_SET);
    stopped.answers = program::readAll(answers);
    ::close(answers);
    return stopped;
}

// Whether the text is the lines of the mixed texts in turn, as many as there are, each whole.
::testing::AssertionResult wholeAnswersInOrder(const std::string& answers,
                                               const std::vector<std::string>& lines) {
    std::size_t at = 0;
    for (std::size_t record = 0; at < answers.size(); ++record) {
        const std::string& line = lines[record % lines.size()];
        if (answers.compare(at, line.size(), line) != 0) {
            return ::testing::AssertionFailure()
                   << "line " << record + 1 << " is " << answers.substr(at, line.size() + 20);
        }
        at += line.size();
    }
    return ::testing::AssertionSuccess() << answers.size() << " bytes";
}

TEST(BatchSignalsTest, AStoppedRunEndsOnAWholeLineAndByTheSignal) {
    std::vector<std::string> lines;
    for (const std::string& text : mixedTexts) {
        lines.push_back(lineOfSolve(text));
    }
    for (const int signal : {SIGINT, SIGTERM, SIGHUP}) {
        for (const char* threads : {"1", "0"}) {
            for (int round = 0; round < 8; ++round) {
                SCOPED_TRACE(std::string(strsignal(signal)) + " at -j " + threads + ", round " +
                             std::to_string(round));
                const Stopped run = stopARun(signal, threads, false);
                EXPECT_EQ(run.ended.signal, signal);
                EXPECT_EQ(run.err, "");
                ASSERT_FALSE(run.answers.empty());
                EXPECT_EQ(run.answers.back(), '\n');
                EXPECT_TRUE(wholeAnswersInOrder(run.answers, lines));
            }
        }
    }
}

TEST(BatchSignalsTest, AnIgnoredSignalStaysIgnored) {
    std::vector<std::string> lines;
    for (const std::string& text : mixedTexts) {
        lines.push_back(lineOfSolve(text));
    }
    // As `nohup` starts a program, and a shell its jobs in the background: the run goes on to
    // the end of its input.
    for (const int signal : {SIGHUP, SIGTERM}) {
        SCOPED_TRACE(strsignal(signal));
        const Stopped run = stopARun(signal, "0", true);
        EXPECT_EQ(run.ended.signal, 0);
        EXPECT_EQ(run.ended.status, 0);
        EXPECT_EQ(run.err, "");
        EXPECT_TRUE(wholeAnswersInOrder(run.answers, lines));
        std::size_t records = 0;
        for (std::size_t at = 0; at < run.answers.size(); at = run.answers.find('\n', at) + 1) {
            ++records;
        }
        std::size_t fed = 0;
        for (std::string text; text.size() < 65536;) {
            text += joined(mixedTexts, '\n');
            fed += mixedTexts.size();
        }
        EXPECT_EQ(records, 64 * fed);
    }
}

// Records without end fed to a pipe by a thread of its own, which stops once the program is
// gone: its write then fails with EPIPE, the signal of the broken pipe blocked in its thread.
class EndlessFeed {
  public:
    explicit EndlessFeed(int fd) : fd_(fd), thread_([this] { feed(); }) {}
    ~EndlessFeed() {
        thread_.join();
        ::close(fd_);
    }
    EndlessFeed(const EndlessFeed&) = delete;
    EndlessFeed& operator=(const EndlessFeed&) = delete;

  private:
    void feed() const {
        sigset_t pipeSignal;
        sigemptyset(&pipeSignal);
        sigaddset(&pipeSignal, SIGPIPE);
        ::pthread_sigmask(SIG_BLOCK, &pipeSignal, nullptr);
        std::string text;
        while (text.size() < 65536) {
            text += joined(mixedTexts, '\n');
        }
        for (;;) {
            std::string_view rest = text;
            while (!rest.empty()) {
                const ssize_t written = ::write(fd_, rest.data(), rest.size());
                if (written < 0) {
                    return;
                }
                rest.remove_prefix(static_cast<std::size_t>(written));
            }
        }
    }

    const int fd_;
    std::thread thread_;
};

struct StoppedBeforeAReader {
    std::string answers;
    // What the terminal of its standard error shows.
    std::string shown;
    Outcome ended;
};

// A run on records without end, its answers going to a pipe and its progress line to a
// terminal, sent `signal` once a progress line is shown and some answers have come. The
// reader of the pipe takes at most `piece` bytes each `pace` (nothing at all after the signal
// when `piece` is 0, as a reader that has stopped), from the start until the program ends.
StoppedBeforeAReader stopBeforeAReader(int signal, std::size_t piece,
                                       std::chrono::milliseconds pace) {
    const Terminal terminal = openTerminal();
    int in[2];
    int out[2];
    EXPECT_EQ(::pipe2(in, O_CLOEXEC), 0);
    EXPECT_EQ(::pipe2(out, O_CLOEXEC), 0);
    program::Command command;
    command.path = SOLVE_BATCH_PATH;
    command.inputFd = in[0];
    std::vector<std::string> strings{"solve-batch"};
    std::vector<char*> argv = program::pointers(strings);
    std::vector<std::string> variables = program::environment(nullptr);
    std::vector<char*> envp = program::pointers(variables);
    const pid_t pid = ::fork();
    if (pid == 0) {
        struct sigaction action {};
        action.sa_handler = SIG_DFL;
        for (const int each : {SIGTERM, SIGHUP}) {
            ::sigaction(each, &action, nullptr);
        }
        program::startProgram(command, out[1], terminal.side, argv.data(), envp.data());
    }
    ::close(in[0]);
    ::close(out[1]);
    ::close(terminal.side);
    StoppedBeforeAReader stopped;
    {
        const EndlessFeed feed(in[1]);
        bool sent = false;
        bool outEnded = false;
        bool shownEnded = false;
        char buffer[65536];
        while (!outEnded || !shownEnded) {
            // The terminal is read whole each time, so that the program never waits for it.
            pollfd polled[2] = {{outEnded ? -1 : out[0], POLLIN, 0},
                                {shownEnded ? -1 : terminal.shows, POLLIN, 0}};
            const bool reading = !sent || piece > 0;
            ::poll(polled, 2, reading ? 0 : 50);
            if (polled[1].revents != 0) {
                const ssize_t got = ::read(terminal.shows, buffer, sizeof buffer);
                if (got > 0) {
                    stopped.shown.append(buffer, static_cast<std::size_t>(got));
                } else if (got == 0 || errno != EINTR) {
                    shownEnded = true;
                }
            }
            if (polled[0].revents != 0 && (reading || (polled[0].revents & POLLHUP) != 0)) {
                const std::size_t most = piece > 0 ? piece : sizeof buffer;
                const ssize_t got = ::read(out[0], buffer, std::min(most, sizeof buffer));
                if (got > 0) {
                    if (reading) {
                        stopped.answers.append(buffer, static_cast<std::size_t>(got));
                    }
                } else if (got == 0 || errno != EINTR) {
                    outEnded = true;
                }
            }
            if (!sent && stopped.answers.size() >= (std::size_t{256} << 10) &&
                stopped.shown.find("\rsolve-batch: ") != std::string::npos) {
                EXPECT_EQ(::kill(pid, signal), 0);
                sent = true;
            }
            if (reading) {
                std::this_thread::sleep_for(pace);
            }
        }
        program::wait(pid, stopped.ended);
    }
    ::close(out[0]);
    ::close(terminal.shows);
    return stopped;
}

TEST(BatchSignalsTest, BeforeASlowReaderTheStopComesBetweenTwoWritesOfWholeAnswers) {
    std::vector<std::string> lines;
    for (const std::string& text : mixedTexts) {
        lines.push_back(lineOfSolve(text));
    }
    for (const int signal : {SIGINT, SIGTERM, SIGHUP}) {
        for (int round = 0; round < 3; ++round) {
            SCOPED_TRACE(std::string(strsignal(signal)) + ", round " + std::to_string(round));
            // The reader takes 4 KiB each 2 ms, and the writer comes back for the next write
            // as soon as it can: the stop still comes between two of them.
            const StoppedBeforeAReader run = stopBeforeAReader(signal, 4096, 2ms);
            EXPECT_EQ(run.ended.signal, signal);
            ASSERT_FALSE(run.answers.empty());
            EXPECT_EQ(run.answers.back(), '\n');
            EXPECT_TRUE(wholeAnswersInOrder(run.answers, lines));
            // The progress line ends as at the end of a run: the records written, its line
            // end.
            const std::vector<std::string> pieces = piecesOf(masked(run.shown, " records/s", "N"));
            ASSERT_FALSE(pieces.empty()) << run.shown;
            std::size_t records = 0;
            for (std::size_t at = 0; at < run.answers.size(); at = run.answers.find('\n', at) + 1) {
                ++records;
            }
            EXPECT_EQ(pieces.back(), progressLine(std::to_string(records)) + "\r\n") << run.shown;
        }
    }
}

TEST(BatchSignalsTest, BeforeAReaderThatStoppedTheStopComesAllTheSame) {
    for (const int signal : {SIGINT, SIGTERM, SIGHUP}) {
        SCOPED_TRACE(strsignal(signal));
        // The reader takes nothing after the signal: the write in progress never ends, and
        // the run ends by the signal after the second it is waited for.
        const StoppedBeforeAReader run = stopBeforeAReader(signal, 0, 2ms);
        EXPECT_EQ(run.ended.signal, signal);
        const std::vector<std::string> pieces = piecesOf(masked(run.shown, " records/s", "N"));
        ASSERT_FALSE(pieces.empty()) << run.shown;
        EXPECT_EQ(masked(pieces.back(), " records,", "R"), progressLine("R") + "\r\n") << run.shown;
    }
}

// ---------------------------------------------------------------------------------------------
// An input that is the output.

TEST(BatchInputTest, AnInputThatIsTheOutputFileIsRefusedBeforeAnythingIsWritten) {
    struct Case {
        std::string line;
        std::string err;
        int status;
        // What the file f holds afterwards, when it is not what it held before.
        std::optional<std::string> after;
    };
    const auto refusal = [](const std::string& name) {
        return "solve-batch: " + name + ": input file is output file\n";
    };
    const Case cases[] = {
        {"solve-batch f >> f", refusal("f"), 1, std::nullopt},
        {"solve-batch < f >> f", refusal("standard input"), 1, std::nullopt},
        {"solve-batch g f >> f", refusal("f"), 1, std::nullopt},
        {"solve-batch -q -j 2 g - g < f >> f", refusal("standard input"), 1, std::nullopt},
        {"solve-batch f 1<> f", refusal("f"), 1, std::nullopt},
        {"solve-batch f > f", refusal("f"), 1, ""},
        {"solve-batch ./f link hard g >> f", refusal("./f") + refusal("link") + refusal("hard"), 1,
         std::nullopt},
        {"solve-batch e >> e", refusal("e"), 1, std::nullopt},
        {"solve-batch g 'f  x' >> 'f  x'", refusal("'f  x'"), 1, std::nullopt},
        // The same pipe as input and output would give the answers back to be read for ever.
        {"solve-batch p 1<> p", refusal("p"), 1, std::nullopt},
        {"solve-batch g - 1<> p < p", refusal("standard input"), 1, std::nullopt},
        // (The status of a pipeline is that of its last command.)
        {"solve-batch g /dev/stdout | cat >> f", refusal("/dev/stdout"), 0, std::nullopt},
        {"solve-batch <&1 | cat >> f", refusal("standard input"), 0, std::nullopt},
        {"(solve-batch g /dev/stdout; echo $? >&2) | cat >> f", refusal("/dev/stdout") + "1\n", 0,
         std::nullopt},
        // Other files as both, and other inputs, are read as ever.
        {"solve-batch /dev/null > /dev/null", "", 0, std::nullopt},
        {"solve-batch g >> f", "", 0, boardR + "[R]\n"},
        {"solve-batch - < g >> f", "", 0, boardR + "[R]\n"},
        {"cat g | solve-batch >> f", "", 0, boardR + "[R]\n"},
        {"cat g | solve-batch | cat >> f", "", 0, boardR + "[R]\n"},
        {"(solve-batch p > f &); cat g > p", "", 0, "[R]\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        TempFiles files;
        const std::string f = files.write("f", boardR);
        files.write("g", boardR);
        files.write("e", "");
        files.write("f  x", boardR);
        const std::string link = files.path("link");
        const std::string hard = files.path("hard");
        ASSERT_EQ(::symlink("f", link.c_str()), 0);
        ASSERT_EQ(::link(f.c_str(), hard.c_str()), 0);
        const std::string pipe = files.path("p");
        ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
        const std::string folder = f.substr(0, f.rfind('/'));
        const Outcome run = runShell("cd '" + folder + "' && " + c.line);
        ::unlink(pipe.c_str());
        ::unlink(link.c_str());
        ::unlink(hard.c_str());
        EXPECT_EQ(run.out, "");
        EXPECT_EQ(run.err, c.err);
        EXPECT_EQ(run.status, c.status);
        std::ifstream file(f, std::ios::binary);
        std::stringstream held;
        held << file.rdbuf();
        EXPECT_EQ(held.str(), c.after.value_or(boardR));
    }
}

TEST(BatchInputTest, ATerminalThatIsAlsoTheOutputIsReadAsTyped) {
    // What is written to a terminal is never read back from it: the run reads what is typed,
    // to its end (^D), and answers on the same terminal.
    const Terminal terminal = openTerminal();
    int err[2];
    ASSERT_EQ(::pipe2(err, O_CLOEXEC), 0);
    program::Command command;
    command.path = SOLVE_BATCH_PATH;
    command.inputFd = terminal.side;
    std::vector<std::string> strings{"solve-batch", "-q"};
    std::vector<char*> argv = program::pointers(strings);
    std::vector<std::string> variables = program::environment(nullptr);
    std::vector<char*> envp = program::pointers(variables);
    const pid_t pid = ::fork();
    if (pid == 0) {
        program::startProgram(command, terminal.side, err[1], argv.data(), envp.data());
    }
    ::close(terminal.side);
    ::close(err[1]);
    writeAll(terminal.shows, boardR + boardR + "\x04");
    std::string shown;
    EXPECT_TRUE(readUntil({{terminal.shows, &shown}}));
    Outcome ended;
    program::wait(pid, ended);
    EXPECT_EQ(program::readAll(err[0]), "");
    ::close(err[0]);
    ::close(terminal.shows);
    EXPECT_EQ(ended.status, 0);
    EXPECT_NE(shown.find("[R]\r\n[R]\r\n"), std::string::npos) << shown;
}

// ---------------------------------------------------------------------------------------------
// File names in messages.

TEST(BatchFileNameTest, QuotedAsCoreutilsQuotesThem) {
    const std::pair<std::string_view, std::string_view> cases[] = {
        {"boards.txt", "boards.txt"},
        {"/tmp/a-b_c,d+e%f]g", "/tmp/a-b_c,d+e%f]g"},
        {"a@b", "a@b"},
        {"x#", "x#"},
        {"x~", "x~"},
        {"x{", "x{"},
        {"{}", "{}"},
        {"", "''"},
        {"a b", "'a b'"},
        {"a:b", "'a:b'"},
        {"#x", "'#x'"},
        {"~x", "'~x'"},
        {"{", "'{'"},
        {"}", "'}'"},
        {"!", "'!'"},
        {"=x", "'=x'"},
        {"a?b", "'a?b'"},
        {"a\\b", "'a\\b'"},
        {"$HOME", "'$HOME'"},
        {"a\"b", "'a\"b'"},
        {"it's", "\"it's\""},
        {"'", "\"'\""},
        {"a'b c", "\"a'b c\""},
        {"it's:x", "\"it's:x\""},
        {"~'", "\"~'\""},
        {"it's#1", "'it'\\''s#1'"},
        {"it's $x", "'it'\\''s $x'"},
        {"a\nb", "'a'$'\\n''b'"},
        {"\nb", "''$'\\n''b'"},
        {"a\n", "'a'$'\\n'"},
        {"\n\n", "''$'\\n\\n'"},
        {"\x1b", "''$'\\033'"},
        {"x\x1b[31mred", "'x'$'\\033''[31mred'"},
        {"a\tb\rc\x01", "'a'$'\\t''b'$'\\r''c'$'\\001'"},
        {"\a\b\f\v", "''$'\\a\\b\\f\\v'"},
        {"x\x7f", "'x'$'\\177'"},
        {"\xc3\xa9", "''$'\\303\\251'"},
        {"\xc3\xa9's", "''$'\\303\\251'\\''s'"},
        {"\n'", "''$'\\n'\\'''"},
        {std::string_view("a\0b", 3), "'a'$'\\0''b'"},
    };
    for (const auto& [name, quoted] : cases) {
        EXPECT_EQ(batch::quotedFileName(name), quoted) << name;
    }
}

TEST(BatchFileNameTest, AsGnuCatQuotesThemInTheCLocale) {
    const Outcome version = program::run([] {
        program::Command command;
        command.path = "/bin/sh";
        command.name = "sh";
        command.arguments = {"-c", "cat --version"};
        return command;
    }());
    if (version.out.find("GNU coreutils") == std::string::npos) {
        GTEST_SKIP() << "no GNU cat here";
    }
    // Names of every byte but the slash and NUL, short enough to hold each kind of byte next
    // to each other kind, and none of them the name of a file.
    std::mt19937 random(27);
    std::vector<std::string> names;
    for (int i = 0; i < 400; ++i) {
        std::string name;
        const std::size_t length = 1 + random() % 5;
        while (name.size() < length) {
            const char c = static_cast<char>(1 + random() % 255);
            if (c != '/') {
                name += c;
            }
        }
        if (name != "-" && name != "." && name != "..") {
            names.push_back(name);
        }
    }
    TempFiles files;
    const std::string folder = folderOf(files);
    program::Command command;
    command.path = "/bin/sh";
    command.name = "sh";
    command.arguments = {"-c", "cd \"$0\" && LC_ALL=C exec cat -- \"$@\"", folder};
    command.arguments.insert(command.arguments.end(), names.begin(), names.end());
    const Outcome run = program::run(command);
    std::istringstream messages(run.err);
    std::string message;
    for (const std::string& name : names) {
        ASSERT_TRUE(std::getline(messages, message)) << name;
        // coreutils 9.1 quotes a name that holds a single quote twice over, and when the first
        // time ends within an escape, the second starts as if still within one: for "\v'\x80"
        // it gives '\v'\'''$'\200', which the shell reads with a backslash and a v. Such a
        // name is quoted here as the rules give it, ''$'\v'\'''$'\200', not as that slip does.
        if (name.find('\'') != std::string::npos &&
            batch::quotedFileName(name.substr(name.size() - 1)).starts_with("''$'")) {
            continue;
        }
        ASSERT_TRUE(message.starts_with("cat: ")) << message;
        const std::string quoted = message.substr(5, message.rfind(": ") - 5);
        EXPECT_EQ(batch::quotedFileName(name), quoted) << message;
    }
}

TEST(BatchFileNameTest, EveryMessageIsOneLine) {
    TempFiles files;
    const std::string folder = folderOf(files);
    ASSERT_EQ(batch::quotedFileName(folder), folder) << "the test wants a plain folder name";
    const std::string lineFeed = folder + "/a\nb";
    const std::string escape = folder + "/\x1b[31mred";
    const std::string directory = folder + "/d\tx";
    ASSERT_EQ(::mkdir(directory.c_str(), 0700), 0);
    const std::string board = files.write("board", boardR);
    const Outcome run = runBatch({lineFeed, escape, directory, board});
    ::rmdir(directory.c_str());
    EXPECT_EQ(run.out, "[R]\n");
    EXPECT_EQ(run.err, "solve-batch: '" + folder +
                           "/a'$'\\n''b': No such file or directory\n"
                           "solve-batch: '" +
                           folder +
                           "/'$'\\033''[31mred': No such file or directory\n"
                           "solve-batch: '" +
                           folder + "/d'$'\\t''x': Is a directory\n");
    EXPECT_EQ(run.status, 1);
    // The same name in the message of an input that is the output.
    files.write("o\nut", boardR);
    const Outcome same = runShell(
        "cd '" + folder + "' && name=$(printf 'o\\nut') && solve-batch \"$name\" >> \"$name\"");
    EXPECT_EQ(same.err, "solve-batch: 'o'$'\\n''ut': input file is output file\n");
    EXPECT_EQ(same.status, 1);
}

}  // namespace
