// The entry of `solve-batch`: answers board texts, one per record, read from the files named
// on the command line or from standard input, and writes one line per record in input order.
// This file alone writes to the standard streams: the answers to standard output, the
// progress line and every failure to standard error.

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <new>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <system_error>
#include <thread>
#include <variant>
#include <vector>

#include "batch/file_name.hpp"
#include "batch/inputs.hpp"
#include "batch/options.hpp"
#include "batch/pipeline.hpp"
#include "batch/progress.hpp"
#include "batch/signals.hpp"
#include "frontend/command_line.hpp"
#include "library/available_threads.hpp"
#include "solve/solve.hpp"

namespace {

constexpr int usageStatus = 2;

// Sets up glibc's allocator for a run of the pipeline, whose buffers are allocated during its
// first chunks and then used again until the end. By default glibc grows each heap by little
// more than the block asked for and gives memory back to the system as blocks are freed. Each
// of those calls changes the process's memory map, which stalls every other thread that takes
// a page fault meanwhile: while the first chunks are read, the workers and the thread that
// starts them wait for one another, and at the end the freeing of the chunks spends
// milliseconds returning pages the process is about to give up anyway. So heaps grow by 16 MiB
// at a time and keep up to 64 MiB of what is freed, and blocks up to 4 MiB (every chunk's
// buffers) come from them. What a heap holds in reserve is not touched; what it keeps is the
// most its thread used at once, and a worker uses little: the long records, which take the
// most, are answered on the reading thread alone (batch/pool.hpp). Heaps that give memory back
// as it is freed hold a little less but take the pages again for each long record, which costs
// more time than the memory saved is worth (doc/design.md has the figures).
void tuneAllocator() {
#if defined(__GLIBC__) && defined(M_TOP_PAD)
    constexpr int mib = 1 << 20;
    ::mallopt(M_TOP_PAD, 16 * mib);
    ::mallopt(M_TRIM_THRESHOLD, 64 * mib);
    ::mallopt(M_MMAP_THRESHOLD, 4 * mib);
#endif
}

// Writes all of the text to a file descriptor: 0, or the error number of the write that failed.
int writeAll(int fd, std::string_view text) {
    return frontend::writeAll(fd, text) ? 0 : errno;
}

// Standard error, shared by the messages of the entry and the progress line of the writer
// thread: a message first clears the progress line it would otherwise be written into. The
// progress line shows the share of the input read when `meter` knows its size.
class StandardError {
  public:
    StandardError(std::string_view program, bool showProgress, bool outputIsTerminal,
                  const batch::ReadMeter* meter = nullptr)
        : program_(program),
          showProgress_(showProgress),
          outputIsTerminal_(outputIsTerminal),
          meter_(meter) {}

    // "PROGRAM: TEXT" as one line.
    void message(std::string_view text) {
        const std::lock_guard lock(mutex_);
        clearLine();
        writeAll(STDERR_FILENO, frontend::failureLine(program_, text));
    }

    void progress(std::uint64_t records, double seconds) {
        if (!showProgress_) {
            return;
        }
        const std::lock_guard lock(mutex_);
        writeAll(STDERR_FILENO, progressLine(records, seconds, ""));
        shown_ = true;
    }

    // Before answers go to standard output: when that is the same terminal, the progress line
    // is cleared, so that no answer is written into it.
    void beforeOutput() {
        if (outputIsTerminal_) {
            const std::lock_guard lock(mutex_);
            clearLine();
        }
    }

    // The last progress line, left on the terminal, when one was shown.
    void finish(std::uint64_t records, double seconds) {
        const std::lock_guard lock(mutex_);
        writeLast(records, seconds);
    }

    // The last progress line, as `finish` leaves it, when a signal stops the run: standard
    // error is held from then on, so that nothing is written after that line before the
    // signal ends the process.
    void finishStopped(std::uint64_t records, double seconds) {
        mutex_.lock();
        writeLast(records, seconds);
    }

  private:
    // The progress line, written over the one before it: back to the start of the line, the
    // text, the rest of the line cleared, and `end`.
    std::string progressLine(std::uint64_t records, double seconds, const char* end) const {
        const std::optional<batch::InputShare> share =
            meter_ != nullptr ? meter_->share() : std::nullopt;
        std::string line(1, '\r');
        line.append(batch::progressText(program_.substr(0, 64), records, seconds, share))
            .append("\033[K")
            .append(end);
        return line;
    }

    void writeLast(std::uint64_t records, double seconds) {
        if ((shown_ || everShown_) && !finished_) {
            writeAll(STDERR_FILENO, progressLine(records, seconds, "\n"));
            shown_ = false;
        }
        finished_ = true;
    }

    void clearLine() {
        if (shown_) {
            writeAll(STDERR_FILENO, "\r\033[K");
            shown_ = false;
            everShown_ = true;
        }
    }

    const std::string_view program_;
    const bool showProgress_;
    const bool outputIsTerminal_;
    const batch::ReadMeter* const meter_;
    std::mutex mutex_;
    bool shown_ = false;
    bool everShown_ = false;
    bool finished_ = false;
};

// The answers go to standard output. Each write passes `gate`, which a signal that stops the
// run closes before it ends the process: the whole lines given are written, or none.
class OutputSink final : public batch::Sink {
  public:
    OutputSink(StandardError& standardError, batch::OutputGate& gate)
        : standardError_(standardError), gate_(gate), start_(Clock::now()) {}

    int write(std::string_view bytes, std::uint64_t records) override {
        standardError_.beforeOutput();
        gate_.enter();
        const int error = writeAll(STDOUT_FILENO, bytes);
        if (error == 0) {
            written_.fetch_add(records, std::memory_order_relaxed);
        }
        gate_.leave();
        return error;
    }

    void progress(std::uint64_t records, double seconds) override {
        standardError_.progress(records, seconds);
    }

    void threadsShort(int error, unsigned threads, unsigned wanted) override {
        standardError_.message(std::string("cannot start a thread: ") + std::strerror(error));
        standardError_.message("carrying on with " + std::to_string(threads) + " of " +
                               std::to_string(wanted) + " threads");
    }

    // The last progress line of a run that a signal stopped: the records written whole.
    void finishStopped() {
        standardError_.finishStopped(written_.load(std::memory_order_relaxed),
                                     std::chrono::duration<double>(Clock::now() - start_).count());
    }

  private:
    using Clock = std::chrono::steady_clock;

    StandardError& standardError_;
    batch::OutputGate& gate_;
    const Clock::time_point start_;
    // Counted by the writer thread, and read by the thread of the signal that stops the run.
    std::atomic<std::uint64_t> written_ = 0;
};

// An input, whose bytes are counted as they are read, by the source and by the meter of the
// whole input.
class FileSource final : public batch::Source {
  public:
    FileSource(int fd, batch::ReadMeter& meter) : fd_(fd), meter_(meter) {}

    Read read(std::span<char> buffer) override {
        for (;;) {
            const ssize_t got = ::read(fd_, buffer.data(), buffer.size());
            if (got >= 0) {
                bytes_ += static_cast<std::uint64_t>(got);
                meter_.add(static_cast<std::uint64_t>(got));
                return {static_cast<std::size_t>(got), 0};
            }
            if (errno != EINTR) {
                return {0, errno};
            }
        }
    }

    // The bytes read so far.
    std::uint64_t bytes() const { return bytes_; }

  private:
    const int fd_;
    batch::ReadMeter& meter_;
    std::uint64_t bytes_ = 0;
};

// An input as the messages name it: "standard input", or the file name quoted.
struct Input {
    std::string file;
    std::string name;
    batch::FileFacts facts;
};

// The inputs in their order; standard input alone when no file is named. Standard input
// counts its bytes once: read again, it is at its end.
std::vector<Input> inputsOf(const std::vector<std::string>& files) {
    const std::vector<std::string> standardInput{"-"};
    std::vector<Input> inputs;
    bool standardInputSeen = false;
    for (const std::string& file : files.empty() ? standardInput : files) {
        if (file == "-") {
            batch::FileFacts facts = batch::factsOfDescriptor(STDIN_FILENO);
            if (standardInputSeen) {
                facts.bytesLeft = 0;
            }
            standardInputSeen = true;
            inputs.push_back({file, "standard input", facts});
        } else {
            inputs.push_back({file, batch::quotedFileName(file), batch::factsOfPath(file)});
        }
    }
    return inputs;
}

// The message of an input that is the file standard output writes to, as `cat` words it.
std::string inputIsOutputText(const Input& input) {
    return input.name + ": input file is output file";
}

// How long a signal that stops the run waits for a write of answers in progress: as long as
// it takes on a regular file or a disk, whose writes end by themselves; a second on anything
// else (a pipe, a terminal), whose reader may never take what is written.
std::optional<std::chrono::milliseconds> writePatience() {
    struct stat status {};
    if (::fstat(STDOUT_FILENO, &status) == 0 &&
        (S_ISREG(status.st_mode) || S_ISBLK(status.st_mode))) {
        return std::nullopt;
    }
    return std::chrono::milliseconds(1000);
}

// Closes standard output after its last write, whose errno `error` is (0 when it succeeded),
// and reports a failed write or close: a failure, never a success.
int closeOutput(StandardError& standardError, int error) {
    if (error == 0 && ::close(STDOUT_FILENO) != 0) {
        error = errno;
    }
    if (error != 0) {
        standardError.message(std::string("standard output: ") + std::strerror(error));
        return EXIT_FAILURE;
    }
    return EXIT_SUCCESS;
}

// Writes a text on standard output for --help and --version.
int printText(StandardError& standardError, std::string_view text) {
    return closeOutput(standardError, writeAll(STDOUT_FILENO, text));
}

int run(std::string_view program, int argc, char** argv) {
    const bool errorIsTerminal = ::isatty(STDERR_FILENO) == 1;
    const std::vector<std::string_view> arguments(argv + std::min(argc, 1), argv + argc);
    const std::variant<batch::Options, batch::UsageError> parsed = batch::parseOptions(arguments);
    if (const auto* usage = std::get_if<batch::UsageError>(&parsed)) {
        StandardError(program, false, false)
            .message(usage->text + "\nTry '" + std::string(program) +
                     " --help' for more information.");
        return usageStatus;
    }
    const batch::Options& options = std::get<batch::Options>(parsed);
    const std::vector<Input> inputs = inputsOf(options.files);
    std::vector<batch::FileFacts> facts;
    facts.reserve(inputs.size());
    for (const Input& input : inputs) {
        facts.push_back(input.facts);
    }
    batch::ReadMeter meter(batch::inputBytes(facts));
    StandardError standardError(program, errorIsTerminal && !options.quiet,
                                ::isatty(STDOUT_FILENO) == 1, &meter);
    if (options.help) {
        return printText(standardError, batch::helpText(program));
    }
    if (options.version) {
        return printText(standardError,
                         std::string(program) + " " + std::string(solve::version()) + "\n");
    }

    // An input that is the output file would read the answers back, without end: the run is
    // refused before anything is read or written.
    const batch::FileFacts output = batch::factsOfDescriptor(STDOUT_FILENO);
    bool refused = false;
    for (const Input& input : inputs) {
        if (batch::inputIsOutput(input.facts, output)) {
            standardError.message(inputIsOutputText(input));
            refused = true;
        }
    }
    if (refused) {
        return EXIT_FAILURE;
    }

    batch::OutputGate gate;
    OutputSink sink(standardError, gate);
    // Before any thread starts, so that each of them has the signals blocked.
    const batch::SignalStop signalStop(gate, writePatience(), [&] { sink.finishStopped(); });
    batch::Pipeline pipeline(options.separator,
                             options.threads != 0 ? options.threads : library::availableThreads(),
                             sink);
    int status = EXIT_SUCCESS;
    for (const Input& input : inputs) {
        const bool isStandardInput = input.file == "-";
        const int fd =
            isStandardInput ? STDIN_FILENO : ::open(input.file.c_str(), O_RDONLY | O_CLOEXEC);
        if (fd < 0) {
            standardError.message(input.name + ": " + std::strerror(errno));
            meter.settle(input.facts.bytesLeft, 0);
            status = EXIT_FAILURE;
            continue;
        }
        // Checked again on the file opened, which a name may have come to mean since.
        FileSource source(fd, meter);
        if (batch::inputIsOutput(batch::factsOfDescriptor(fd), output)) {
            standardError.message(inputIsOutputText(input));
            status = EXIT_FAILURE;
        } else {
            const int error = pipeline.feed(source);
            if (error != 0) {
                standardError.message(input.name + ": " + std::strerror(error));
                status = EXIT_FAILURE;
            }
        }
        meter.settle(input.facts.bytesLeft, source.bytes());
        if (!isStandardInput) {
            ::close(fd);
        }
        if (pipeline.failed()) {
            break;
        }
    }
    const batch::Summary summary = pipeline.finish();
    // The last progress line comes after every message, and stays.
    if (summary.outOfMemory) {
        standardError.message(solve::failureText(solve::Failure::OutOfMemory));
        status = EXIT_FAILURE;
    } else if (closeOutput(standardError, summary.writeError) != EXIT_SUCCESS) {
        status = EXIT_FAILURE;
    }
    standardError.finish(summary.records, summary.seconds);
    return status;
}

}  // namespace

// A message on standard error written without allocating, for the failures that end the run
// before its own messages can be given.
void reportPlainly(std::string_view program, std::string_view text) noexcept {
    for (const std::string_view piece :
         {program, std::string_view(": "), text, std::string_view("\n")}) {
        frontend::writeAll(STDERR_FILENO, piece);
    }
}

int main(int argc, char** argv) {
    tuneAllocator();
    const std::string_view program = frontend::programName(argc > 0 ? argv[0] : nullptr);
    try {
        return run(program, argc, argv);
    } catch (const std::bad_alloc&) {
        reportPlainly(program, solve::failureText(solve::Failure::OutOfMemory));
    } catch (const std::exception& error) {
        // None other is known: threads that cannot start are carried on without, and a failed
        // allocation is the case above. Whatever else the standard library throws is named.
        reportPlainly(program, error.what());
    } catch (...) {
        reportPlainly(program, "unexpected failure");
    }
    return EXIT_FAILURE;
}
