// The signals that stop a run of solve-batch: it ends on a whole answer and by the signal, an
// ignored signal stays ignored, and a slow reader or one that has stopped does not hold the
// stop back.

#include <fcntl.h>
#include <poll.h>
#include <pthread.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "tests/batch_entry_run.hpp"
#include "tests/batch_run.hpp"
#include "tests/program_run.hpp"

namespace {

using batch_entry::masked;
using batch_entry::openTerminal;
using batch_entry::piecesOf;
using batch_entry::progressLine;
using batch_entry::Terminal;
using batch_run::joined;
using batch_run::lineOfSolve;
using batch_run::mixedTexts;
using batch_run::TempFiles;
using program::Outcome;

using namespace std::chrono_literals;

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

}  // namespace
