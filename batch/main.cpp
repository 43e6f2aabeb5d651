// The entry of `solve-batch`: answers board texts, one per record, read from the files named
// on the command line or from standard input, and writes one line per record in input order.
// This file alone writes to the standard streams: the answers to standard output, the
// progress line and every failure to standard error.

#include <fcntl.h>
#include <sched.h>
#include <unistd.h>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include <algorithm>
#include <cerrno>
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

#include "batch/options.hpp"
#include "batch/pipeline.hpp"
#include "frontend/command_line.hpp"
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
// as it is freed held 43 MB instead of 50 MB on records of 8 MiB, at any -j, but took a
// third longer to answer them, taking the pages again for each record.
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

// The threads of the machine this process may run on.
unsigned cores() {
    cpu_set_t set;
    CPU_ZERO(&set);
    if (::sched_getaffinity(0, sizeof set, &set) == 0) {
        return static_cast<unsigned>(std::max(1, CPU_COUNT(&set)));
    }
    return std::max(1U, std::thread::hardware_concurrency());
}

// Standard error, shared by the messages of the entry and the progress line of the writer
// thread: a message first clears the progress line it would otherwise be written into.
class StandardError {
  public:
    StandardError(std::string_view program, bool showProgress, bool outputIsTerminal)
        : program_(program), showProgress_(showProgress), outputIsTerminal_(outputIsTerminal) {}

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
        if (shown_ || everShown_) {
            writeAll(STDERR_FILENO, progressLine(records, seconds, "\n"));
            shown_ = false;
        }
    }

  private:
    // The progress line, written over the one before it: back to the start of the line, the
    // text, the rest of the line cleared, and `end`.
    std::string progressLine(std::uint64_t records, double seconds, const char* end) const {
        const double rate = seconds > 0 ? static_cast<double>(records) / seconds : 0;
        char text[256];
        const int length =
            std::snprintf(text, sizeof text, "\r%.*s: %llu records, %.0f records/s\033[K%s",
                          static_cast<int>(std::min<std::size_t>(program_.size(), 64)),
                          program_.data(), static_cast<unsigned long long>(records), rate, end);
        return std::string(text, static_cast<std::size_t>(std::clamp(length, 0, 255)));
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
    std::mutex mutex_;
    bool shown_ = false;
    bool everShown_ = false;
};

// The answers go to standard output.
class OutputSink final : public batch::Sink {
  public:
    explicit OutputSink(StandardError& standardError) : standardError_(standardError) {}

    int write(std::string_view bytes) override {
        standardError_.beforeOutput();
        return writeAll(STDOUT_FILENO, bytes);
    }

    void progress(std::uint64_t records, double seconds) override {
        standardError_.progress(records, seconds);
    }

    void threadsShort(int error, unsigned threads, unsigned wanted) override {
        standardError_.message(std::string("cannot start a thread: ") + std::strerror(error));
        standardError_.message("carrying on with " + std::to_string(threads) + " of " +
                               std::to_string(wanted) + " threads");
    }

  private:
    StandardError& standardError_;
};

class FileSource final : public batch::Source {
  public:
    explicit FileSource(int fd) : fd_(fd) {}

    Read read(std::span<char> buffer) override {
        for (;;) {
            const ssize_t got = ::read(fd_, buffer.data(), buffer.size());
            if (got >= 0) {
                return {static_cast<std::size_t>(got), 0};
            }
            if (errno != EINTR) {
                return {0, errno};
            }
        }
    }

  private:
    const int fd_;
};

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
    StandardError standardError(program, errorIsTerminal && !options.quiet,
                                ::isatty(STDOUT_FILENO) == 1);
    if (options.help) {
        return printText(standardError, batch::helpText(program));
    }
    if (options.version) {
        return printText(standardError,
                         std::string(program) + " " + std::string(solve::version()) + "\n");
    }

    OutputSink sink(standardError);
    batch::Pipeline pipeline(options.separator, options.threads != 0 ? options.threads : cores(),
                             sink);
    int status = EXIT_SUCCESS;
    const std::vector<std::string> standardInput{"-"};
    for (const std::string& file : options.files.empty() ? standardInput : options.files) {
        const bool isStandardInput = file == "-";
        const std::string name = isStandardInput ? "standard input" : file;
        const int fd = isStandardInput ? STDIN_FILENO : ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
        if (fd < 0) {
            standardError.message(name + ": " + std::strerror(errno));
            status = EXIT_FAILURE;
            continue;
        }
        FileSource source(fd);
        const int error = pipeline.feed(source);
        if (error != 0) {
            standardError.message(name + ": " + std::strerror(error));
            status = EXIT_FAILURE;
        }
        if (!isStandardInput) {
            ::close(fd);
        }
        if (pipeline.failed()) {
            break;
        }
    }
    const batch::Summary summary = pipeline.finish();
    standardError.finish(summary.records, summary.seconds);
    if (summary.outOfMemory) {
        standardError.message(solve::failureText(solve::Failure::OutOfMemory));
        return EXIT_FAILURE;
    }
    return closeOutput(standardError, summary.writeError) == EXIT_SUCCESS ? status : EXIT_FAILURE;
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
        // A thread that cannot be started (std::system_error), the one other failure.
        reportPlainly(program, error.what());
    } catch (...) {
        reportPlainly(program, "unexpected failure");
    }
    return EXIT_FAILURE;
}
