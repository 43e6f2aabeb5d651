#pragma once

// Runs a built program as a child process, `solve` (whose path the including test defines as
// SOLVE_PATH) unless another is named, and collects its standard output, standard error and
// how it ended.

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

extern char** environ;

#include "tests/sanitizers.hpp"

namespace program {

// Where the program's standard output goes.
enum class Output {
    Pipe,
    // /dev/full, on which every write fails with ENOSPC.
    Full,
    Closed,
    // A pipe whose reading end is closed before the program starts.
    BrokenPipe,
    // A regular file that the program may make at most `fileSizeLimit` bytes long
    // (RLIMIT_FSIZE), with SIGXFSZ ignored, so that a write beyond the limit writes what fits
    // and the next one fails with EFBIG. The outcome's `out` is what the file holds.
    LimitedFile,
};

inline constexpr rlim_t fileSizeLimit = 10;

inline constexpr bool addressSanitizer = sanitizers::address;

struct Outcome {
    std::string out;
    std::string err;
    // The exit status; -1 when a signal ended the program.
    int status = -1;
    // The signal that ended the program; 0 when it exited.
    int signal = 0;
};

inline std::string readAll(int fd) {
    std::string text;
    char buffer[4096];
    for (;;) {
        const ssize_t got = ::read(fd, buffer, sizeof buffer);
        if (got <= 0) {
            return text;
        }
        text.append(buffer, static_cast<std::size_t>(got));
    }
}

inline void wait(pid_t pid, Outcome& outcome) {
    int status = 0;
    EXPECT_EQ(::waitpid(pid, &status, 0), pid);
    if (WIFEXITED(status)) {
        outcome.status = WEXITSTATUS(status);
    } else if (WIFSIGNALED(status)) {
        outcome.signal = WTERMSIG(status);
    }
}

// The environment of the program: the tests' own, with `library` preloaded.
inline std::vector<std::string> environment(const char* library) {
    std::vector<std::string> variables;
    std::string asanOptions;
    for (char** variable = environ; *variable != nullptr; ++variable) {
        const std::string_view text(*variable);
        if (text.starts_with("ASAN_OPTIONS=")) {
            asanOptions = text.substr(13);
        } else if (!text.starts_with("LD_PRELOAD=")) {
            variables.emplace_back(text);
        }
    }
    if (library != nullptr) {
        variables.push_back(std::string("LD_PRELOAD=") + library);
        if (addressSanitizer) {
            // gcc's AddressSanitizer runtime, a shared library, insists on being loaded first;
            // it still works when a library that only stands in for close or write comes
            // before it. clang's is linked into the program, whose own close and write pass
            // the calls on to the preloaded ones.
            asanOptions +=
                (asanOptions.empty() ? "" : ":") + std::string("verify_asan_link_order=0");
        }
    }
    if (!asanOptions.empty()) {
        variables.push_back("ASAN_OPTIONS=" + asanOptions);
    }
    return variables;
}

inline std::vector<char*> pointers(std::vector<std::string>& strings) {
    std::vector<char*> result;
    for (std::string& s : strings) {
        result.push_back(s.data());
    }
    result.push_back(nullptr);
    return result;
}

// A run of a program: what it is given, and where its standard streams go.
struct Command {
    // The program file, and its argument vector: no first element at all when `name` is
    // absent.
    std::string path = SOLVE_PATH;
    std::optional<std::string> name = "solve";
    std::vector<std::string> arguments;
    // The file read as standard input; /dev/null when empty. `inputFd`, when set, is standard
    // input instead.
    std::string input;
    int inputFd = -1;
    Output output = Output::Pipe;
    // Standard error goes to this descriptor (a terminal, say) instead of the outcome's `err`.
    int errorFd = -1;
    // The broken-pipe signal ignored in the program, as an ignored signal is handed on to the
    // programs a process starts; else it has its default action.
    bool ignorePipeSignal = false;
    // A library preloaded into the program.
    const char* preload = nullptr;
};

// A program started and not yet waited for.
struct Started {
    pid_t pid = -1;
    int out = -1;
    int err = -1;
    std::FILE* file = nullptr;
};

// Makes the standard streams, signals and limits of the child, then starts the program in
// it. Between fork and exec only async-signal-safe calls are made; everything else is
// prepared before the fork.
[[noreturn]] inline void startProgram(const Command& command, int out, int err, char** argv,
                                      char** envp) {
    if (command.inputFd >= 0) {
        ::dup2(command.inputFd, STDIN_FILENO);
    } else {
        const int in =
            ::open(command.input.empty() ? "/dev/null" : command.input.c_str(), O_RDONLY);
        ::dup2(in, STDIN_FILENO);
        ::close(in);
    }
    switch (command.output) {
        case Output::Pipe:
        case Output::BrokenPipe:
        case Output::LimitedFile:
            ::dup2(out, STDOUT_FILENO);
            break;
        case Output::Full: {
            const int full = ::open("/dev/full", O_WRONLY);
            ::dup2(full, STDOUT_FILENO);
            ::close(full);
            break;
        }
        case Output::Closed:
            ::close(STDOUT_FILENO);
            break;
    }
    ::dup2(err, STDERR_FILENO);
    // The interrupt and broken-pipe signals have their default actions and nothing is
    // blocked, whatever the tests' own settings are.
    struct sigaction action {};
    action.sa_handler = SIG_DFL;
    ::sigaction(SIGINT, &action, nullptr);
    action.sa_handler = command.ignorePipeSignal ? SIG_IGN : SIG_DFL;
    ::sigaction(SIGPIPE, &action, nullptr);
    if (command.output == Output::LimitedFile) {
        action.sa_handler = SIG_IGN;
        ::sigaction(SIGXFSZ, &action, nullptr);
        const struct rlimit limit { fileSizeLimit, fileSizeLimit };
        ::setrlimit(RLIMIT_FSIZE, &limit);
    }
    sigset_t none;
    sigemptyset(&none);
    ::sigprocmask(SIG_SETMASK, &none, nullptr);
    ::execve(command.path.c_str(), argv, envp);
    ::_exit(127);
}

// Starts the program; `finish` collects what it wrote and how it ended.
inline Started start(const Command& command) {
    int out[2];
    int err[2] = {-1, -1};
    // Only the ends given to the program as its standard streams reach it.
    EXPECT_EQ(::pipe2(out, O_CLOEXEC), 0);
    if (command.errorFd < 0) {
        EXPECT_EQ(::pipe2(err, O_CLOEXEC), 0);
    }
    if (command.output == Output::BrokenPipe) {
        ::close(out[0]);
        out[0] = -1;
    }
    Started started;
    started.file = command.output == Output::LimitedFile ? std::tmpfile() : nullptr;
    if (command.output == Output::LimitedFile) {
        EXPECT_NE(started.file, nullptr);
    }
    const int childOut = started.file != nullptr ? ::fileno(started.file) : out[1];

    std::vector<std::string> strings;
    if (command.name) {
        strings.push_back(*command.name);
    }
    strings.insert(strings.end(), command.arguments.begin(), command.arguments.end());
    std::vector<char*> argv = pointers(strings);
    std::vector<std::string> variables = environment(command.preload);
    std::vector<char*> envp = pointers(variables);

    started.pid = ::fork();
    if (started.pid == 0) {
        startProgram(command, childOut, command.errorFd >= 0 ? command.errorFd : err[1],
                     argv.data(), envp.data());
    }
    EXPECT_GT(started.pid, 0);
    ::close(out[1]);
    if (err[1] >= 0) {
        ::close(err[1]);
    }
    started.out = out[0];
    started.err = err[0];
    return started;
}

inline Outcome finish(const Started& started) {
    Outcome result;
    // Standard error is small; standard output is read to its end first.
    if (started.out >= 0) {
        result.out = readAll(started.out);
        ::close(started.out);
    }
    if (started.err >= 0) {
        result.err = readAll(started.err);
        ::close(started.err);
    }
    wait(started.pid, result);
    if (started.file != nullptr) {
        const int fd = ::fileno(started.file);
        ::lseek(fd, 0, SEEK_SET);
        result.out = readAll(fd);
        std::fclose(started.file);
    }
    return result;
}

inline Outcome run(const Command& command) {
    return finish(start(command));
}

// Runs solve with the given argument vector, no first element at all when `name` is absent,
// and the given library preloaded.
inline Outcome run(const std::optional<std::string>& name,
                   const std::vector<std::string>& arguments, Output output = Output::Pipe,
                   const char* preload = nullptr) {
    Command command;
    command.name = name;
    command.arguments = arguments;
    command.output = output;
    command.preload = preload;
    return run(command);
}

}  // namespace program
