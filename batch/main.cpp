// The entry of `solve-batch`: answers board texts, one per record, read from the files named
// on the command line or from standard input, and writes one line per record in input order.
// This file alone chooses the standard streams: the answers go to standard output, the
// progress line and every failure to standard error, through the units it gives their
// descriptors to (standard_error.hpp, output_sink.hpp).

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>
#include <variant>
#include <vector>

#include "batch/file_source.hpp"
#include "batch/inputs.hpp"
#include "batch/options.hpp"
#include "batch/output_sink.hpp"
#include "batch/pipeline.hpp"
#include "batch/progress.hpp"
#include "batch/signals.hpp"
#include "batch/standard_error.hpp"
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
int closeOutput(batch::StandardError& standardError, int error) {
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
int printText(batch::StandardError& standardError, std::string_view text) {
    return closeOutput(standardError, writeAll(STDOUT_FILENO, text));
}

int run(std::string_view program, int argc, char** argv) {
    const bool errorIsTerminal = ::isatty(STDERR_FILENO) == 1;
    const std::vector<std::string_view> arguments(argv + std::min(argc, 1), argv + argc);
    const std::variant<batch::Options, batch::UsageError> parsed = batch::parseOptions(arguments);
    if (const auto* usage = std::get_if<batch::UsageError>(&parsed)) {
        batch::StandardError(STDERR_FILENO, program, false, false)
            .message(usage->text + "\nTry '" + std::string(program) +
                     " --help' for more information.");
        return usageStatus;
    }
    const batch::Options& options = std::get<batch::Options>(parsed);
    const std::vector<batch::Input> inputs = batch::inputsOf(options.files);
    std::vector<batch::FileFacts> facts;
    facts.reserve(inputs.size());
    for (const batch::Input& input : inputs) {
        facts.push_back(input.facts);
    }
    batch::ReadMeter meter(batch::inputBytes(facts));
    batch::StandardError standardError(STDERR_FILENO, program, errorIsTerminal && !options.quiet,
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
    for (const batch::Input& input : inputs) {
        if (batch::inputIsOutput(input.facts, output)) {
            standardError.message(batch::inputIsOutputText(input));
            refused = true;
        }
    }
    if (refused) {
        return EXIT_FAILURE;
    }

    batch::OutputGate gate;
    batch::OutputSink sink(STDOUT_FILENO, standardError, gate);
    // Before any thread starts, so that each of them has the signals blocked.
    const batch::SignalStop signalStop(gate, writePatience(), [&] { sink.finishStopped(); });
    batch::Pipeline pipeline(options.separator,
                             options.threads != 0 ? options.threads : library::availableThreads(),
                             sink);
    int status = EXIT_SUCCESS;
    for (const batch::Input& input : inputs) {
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
        batch::FileSource source(fd, meter);
        if (batch::inputIsOutput(batch::factsOfDescriptor(fd), output)) {
            standardError.message(batch::inputIsOutputText(input));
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
