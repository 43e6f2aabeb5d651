// Times two programs as whole processes, alternating them, and prints the median wall time
// and peak memory of each and their ratios.
//
// The peak is the resident high-water mark of the program after it started (VmHWM), read
// when it exits, in separate runs under ptrace so that the timing runs stay untraced. The
// rusage maximum would not do: it also counts the launcher's memory from before the exec.
//
// Usage: process_timer RUNS PROGRAM TRIVIAL [ARGUMENT]
// PROGRAM runs with ARGUMENT, TRIVIAL with none; their output goes to /dev/null.

#include <fcntl.h>
#include <spawn.h>
#include <sys/ptrace.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

extern char** environ;

namespace {

struct Sample {
    double milliseconds;
};

// The argument vector of a command, ending in a null pointer.
std::vector<char*> argvOf(const std::vector<std::string>& command) {
    std::vector<char*> argv;
    for (const std::string& word : command) {
        argv.push_back(const_cast<char*>(word.c_str()));
    }
    argv.push_back(nullptr);
    return argv;
}

Sample runOnce(const std::vector<std::string>& command) {
    std::vector<char*> argv = argvOf(command);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    const auto start = std::chrono::steady_clock::now();
    pid_t pid = 0;
    if (posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ) != 0) {
        std::perror(argv[0]);
        std::exit(1);
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    const auto end = std::chrono::steady_clock::now();
    posix_spawn_file_actions_destroy(&actions);
    return {std::chrono::duration<double, std::milli>(end - start).count()};
}

// The program's peak resident memory in KiB, read at its exit; -1 when it cannot be read.
long peakKiB(const std::vector<std::string>& command) {
    std::vector<char*> argv = argvOf(command);
    const pid_t pid = ::fork();
    if (pid == 0) {
        const int null = ::open("/dev/null", O_WRONLY);
        ::dup2(null, STDOUT_FILENO);
        ::dup2(null, STDERR_FILENO);
        ::ptrace(PTRACE_TRACEME, 0, nullptr, nullptr);
        ::execv(argv[0], argv.data());
        ::_exit(127);
    }
    int status = 0;
    ::waitpid(pid, &status, 0);  // stopped at the exec
    ::ptrace(PTRACE_SETOPTIONS, pid, nullptr, PTRACE_O_TRACEEXIT);
    ::ptrace(PTRACE_CONT, pid, nullptr, nullptr);
    long peak = -1;
    for (;;) {
        ::waitpid(pid, &status, 0);
        if (WIFEXITED(status) || WIFSIGNALED(status)) {
            return peak;
        }
        if (status >> 8 == (SIGTRAP | (PTRACE_EVENT_EXIT << 8))) {
            std::ifstream proc("/proc/" + std::to_string(pid) + "/status");
            for (std::string line; std::getline(proc, line);) {
                if (line.rfind("VmHWM:", 0) == 0) {
                    peak = std::atol(line.c_str() + 6);
                }
            }
        }
        const int signal = WIFSTOPPED(status) && WSTOPSIG(status) != SIGTRAP ? WSTOPSIG(status) : 0;
        ::ptrace(PTRACE_CONT, pid, nullptr, signal);
    }
}

template <typename T>
T median(std::vector<T> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 4 || argc > 5) {
        std::fputs("usage: process_timer RUNS PROGRAM TRIVIAL [ARGUMENT]\n", stderr);
        return 2;
    }
    const int runs = std::max(1, std::atoi(argv[1]));
    std::vector<std::string> program{argv[2]};
    if (argc == 5) {
        program.emplace_back(argv[4]);
    }
    const std::vector<std::string> trivial{argv[3]};
    std::vector<double> programTimes;
    std::vector<double> trivialTimes;
    std::vector<long> programPeaks;
    std::vector<long> trivialPeaks;
    for (int i = 0; i < runs; ++i) {
        const Sample a = runOnce(program);
        const Sample b = runOnce(trivial);
        programTimes.push_back(a.milliseconds);
        trivialTimes.push_back(b.milliseconds);
    }
    for (int i = 0; i < 5; ++i) {
        programPeaks.push_back(peakKiB(program));
        trivialPeaks.push_back(peakKiB(trivial));
    }
    const double programTime = median(programTimes);
    const double trivialTime = median(trivialTimes);
    const long programPeak = median(programPeaks);
    const long trivialPeak = median(trivialPeaks);
    std::printf("  wall  %.3f ms vs %.3f ms  ratio %.2f\n", programTime, trivialTime,
                programTime / trivialTime);
    std::printf("  peak  %ld KiB vs %ld KiB  difference %+ld KiB\n", programPeak, trivialPeak,
                programPeak - trivialPeak);
    return 0;
}
