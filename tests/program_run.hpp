#pragma once

// Runs the built `solve`, whose path the including test defines as SOLVE_PATH, as a child
// process, and collects its standard output, standard error and how it ended.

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

// Makes the standard streams, signals and limits of the child, then starts the program in
// it. Between fork and exec only async-signal-safe calls are made; everything else is
// prepared before the fork.
[[noreturn]] inline void startProgram(Output output, int out, int err, char** argv, char** envp) {
    switch (output) {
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
    ::sigaction(SIGPIPE, &action, nullptr);
    if (output == Output::LimitedFile) {
        action.sa_handler = SIG_IGN;
        ::sigaction(SIGXFSZ, &action, nullptr);
        const struct rlimit limit { fileSizeLimit, fileSizeLimit };
        ::setrlimit(RLIMIT_FSIZE, &limit);
    }
    sigset_t none;
    sigemptyset(&none);
    ::sigprocmask(SIG_SETMASK, &none, nullptr);
    ::execve(SOLVE_PATH, argv, envp);
    ::_exit(127);
}

// Runs solve with the given argument vector, no first element at all when `name` is absent,
// and the given library preloaded.
inline Outcome run(const std::optional<std::string>& name,
                   const std::vector<std::string>& arguments, Output output = Output::Pipe,
                   const char* preload = nullptr) {
    int out[2];
    int err[2];
    // Only the ends given to the program as its standard output and error reach it.
    EXPECT_EQ(::pipe2(out, O_CLOEXEC), 0);
    EXPECT_EQ(::pipe2(err, O_CLOEXEC), 0);
    if (output == Output::BrokenPipe) {
        ::close(out[0]);
        out[0] = -1;
    }
    std::FILE* const file = output == Output::LimitedFile ? std::tmpfile() : nullptr;
    if (output == Output::LimitedFile) {
        EXPECT_NE(file, nullptr);
    }
    const int childOut = file != nullptr ? ::fileno(file) : out[1];

    std::vector<std::string> strings;
    if (name) {
        strings.push_back(*name);
    }
    strings.insert(strings.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv = pointers(strings);
    std::vector<std::string> variables = environment(preload);
    std::vector<char*> envp = pointers(variables);

    const pid_t pid = ::fork();
    if (pid == 0) {
        startProgram(output, childOut, err[1], argv.data(), envp.data());
    }
    EXPECT_GT(pid, 0);
    ::close(out[1]);
    ::close(err[1]);
    Outcome result;
    if (out[0] >= 0) {
        result.out = readAll(out[0]);
        ::close(out[0]);
    }
    result.err = readAll(err[0]);
    ::close(err[0]);
    wait(pid, result);
    if (file != nullptr) {
        ::lseek(childOut, 0, SEEK_SET);
        result.out = readAll(childOut);
        std::fclose(file);
    }
    return result;
}

}  // namespace program
