// Runs the built `solve` as a child process and checks its standard output, standard error
// and exit status byte for byte.

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

extern char** environ;

namespace {

enum class Output { Pipe, Full, Closed };

struct Outcome {
    std::string out;
    std::string err;
    int status = -1;
};

std::string readAll(int fd) {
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

// Waits for the child: its exit status, or 128 plus the signal that ended it.
int exitStatus(pid_t pid) {
    int status = 0;
    EXPECT_EQ(::waitpid(pid, &status, 0), pid);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

// Runs solve with the given argument vector; no first element at all when `name` is absent.
Outcome run(const std::optional<std::string>& name, const std::vector<std::string>& arguments,
            Output output = Output::Pipe) {
    int out[2];
    int err[2];
    EXPECT_EQ(::pipe(out), 0);
    EXPECT_EQ(::pipe(err), 0);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    switch (output) {
        case Output::Pipe:
            posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
            break;
        case Output::Full:
            posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/full", O_WRONLY, 0);
            break;
        case Output::Closed:
            posix_spawn_file_actions_addclose(&actions, STDOUT_FILENO);
            break;
    }
    posix_spawn_file_actions_adddup2(&actions, err[1], STDERR_FILENO);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    posix_spawn_file_actions_addclose(&actions, err[0]);

    std::vector<std::string> strings;
    if (name) {
        strings.push_back(*name);
    }
    strings.insert(strings.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    for (std::string& s : strings) {
        argv.push_back(s.data());
    }
    argv.push_back(nullptr);

    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, SOLVE_PATH, &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    EXPECT_EQ(spawned, 0);
    ::close(out[1]);
    ::close(err[1]);
    Outcome result;
    result.out = readAll(out[0]);
    result.err = readAll(err[0]);
    ::close(out[0]);
    ::close(err[0]);
    result.status = exitStatus(pid);
    return result;
}

const std::string wrongCount =
    "solve: user error (Pattern match failure in do expression at Morvelt:70:4-8)\n";
const std::string noParse = "solve: Prelude.read: no parse\n";
const std::string exhausted =
    "solve: Morvelt:58:30-60: Irrefutable pattern failed for pattern "
    "(Data.Maybe.Just (t, steps), q)\n\n";
const std::string noSolution =
    "solve: no solution: the goal board cannot be reached from this board\n";

struct Case {
    const char* what;
    std::vector<std::string> arguments;
    std::string out;
    std::string err;
    int status;
};

TEST(SolveTest, AnswersAndFailuresByteForByte) {
    const std::string highBytes = [] {
        std::string text = "[[Loch]]";
        for (int c = 0x80; c <= 0xFF; ++c) {
            text += static_cast<char>(c);
        }
        return text;
    }();
    const Case cases[] = {
        {"no argument", {}, "", wrongCount, 1},
        {"two arguments", {"[[I", "1]]"}, "", wrongCount, 1},
        {"a board split by the shell",
         {"[[I", "1,I", "2,I", "3],[I", "4,I", "5,I", "6],[I", "7,Loch,I", "8]]"},
         "",
         wrongCount,
         1},
        {"two boards", {"[[Loch]]", "[[Loch]]", "[[Loch]]"}, "", wrongCount, 1},
        {"an empty argument", {""}, "", noParse, 1},
        {"not a board", {"[[I 1,I 2,I 3],[I 4,I 5,I 6],[I 7,Loch,I 8]"}, "", noParse, 1},
        {"the goal", {"[[I 1,I 2,I 3],[I 4,I 5,I 6],[I 7,I 8,Loch]]"}, "[]\n", "", 0},
        {"one move", {"[[I 1,I 2,I 3],[I 4,I 5,I 6],[I 7,Loch,I 8]]"}, "[R]\n", "", 0},
        {"two moves", {"[[I 1,I 2,I 3],[I 4,I 5,I 6],[Loch,I 7,I 8]]"}, "[R,R]\n", "", 0},
        {"down and right", {"[[I 1,I 2,I 3],[I 4,Loch,I 6],[I 7,I 5,I 8]]"}, "[D,R]\n", "", 0},
        {"four moves", {"[[I 1,I 2,I 3],[I 4,I 8,I 5],[I 7,I 6,Loch]]"}, "[L,U,R,D]\n", "", 0},
        {"decorated notation",
         {"\t( [[I 1,I 2,I 3],[I 4,I 5,I 6],[I 7,I 0x8,Loch]] )\n"},
         "[]\n",
         "",
         0},
        {"31 moves",
         {"[[I 8,I 6,I 7],[I 2,I 5,I 4],[I 3,Loch,I 1]]"},
         "[L,U,R,U,R,D,L,D,R,U,L,L,U,R,R,D,L,D,L,U,U,R,D,D,L,U,U,R,D,R,D]\n",
         "",
         0},
        {"unsolvable", {"[[I 1,I 2,I 3],[I 4,I 5,I 6],[I 8,I 7,Loch]]"}, "", noSolution, 1},
        {"no hole", {"[[I 1,I 2,I 3],[I 4,I 5,I 6],[I 7,I 8,I 9]]"}, "", noSolution, 1},
        {"exhausted queue", {"[[Loch,I 1,I 2],[I 3,I 4,I 5],[I 6,I 7,Loch]]"}, "", exhausted, 1},
        {"no-break space as white space", {"\xA0[[Loch]]\xA0"}, "", noSolution, 1},
        {"a UTF-8 no-break space", {"[[Loch,\xC2\xA0Loch]]"}, "", noParse, 1},
        {"bytes 0x80 to 0xFF", {highBytes}, "", noParse, 1},
    };
    for (const Case& c : cases) {
        const Outcome result = run("solve", c.arguments);
        EXPECT_EQ(result.out, c.out) << c.what;
        EXPECT_EQ(result.err, c.err) << c.what;
        EXPECT_EQ(result.status, c.status) << c.what;
    }
}

TEST(SolveTest, TheProgramNameIsThePathAfterItsLastSlash) {
    const std::string board = "[[Loch,I 1,I 2],[I 3,I 4,I 5],[I 6,I 7,Loch]]";
    const std::string text =
        "Morvelt:58:30-60: Irrefutable pattern failed for pattern "
        "(Data.Maybe.Just (t, steps), q)\n\n";
    EXPECT_EQ(run("/usr/local/bin/solve", {board}).err, "solve: " + text);
    EXPECT_EQ(run("./bin/other", {board}).err, "other: " + text);
    EXPECT_EQ(run("bin/", {board}).err, ": " + text);
    EXPECT_EQ(run("", {}).err, ": " + wrongCount.substr(7));
    // Without any first element the program has no name and no argument.
    const Outcome nameless = run(std::nullopt, {});
    EXPECT_EQ(nameless.err, ": " + wrongCount.substr(7));
    EXPECT_EQ(nameless.status, 1);
}

TEST(SolveTest, AResultLineThatCannotBeWrittenIsAFailure) {
    const std::string board = "[[I 1,I 2,I 3],[I 4,I 5,I 6],[I 7,Loch,I 8]]";
    const Outcome full = run("solve", {board}, Output::Full);
    EXPECT_EQ(full.err, "solve: write error: No space left on device\n");
    EXPECT_EQ(full.status, 1);
    const Outcome closed = run("solve", {board}, Output::Closed);
    EXPECT_EQ(closed.err, "solve: write error: Bad file descriptor\n");
    EXPECT_EQ(closed.status, 1);
    // A failure report does not depend on standard output.
    const Outcome failing = run("solve", {"[["}, Output::Full);
    EXPECT_EQ(failing.err, noParse);
    EXPECT_EQ(failing.status, 1);
}

// Runs solve with its address space limited, so that allocations fail.
Outcome runWithMemoryLimit(const std::string& argument, rlim_t bytes) {
    int err[2];
    EXPECT_EQ(::pipe(err), 0);
    const pid_t pid = ::fork();
    if (pid == 0) {
        const rlimit limit{bytes, bytes};
        ::setrlimit(RLIMIT_AS, &limit);
        ::dup2(err[1], STDERR_FILENO);
        const int null = ::open("/dev/null", O_WRONLY);
        ::dup2(null, STDOUT_FILENO);
        std::string name = "solve";
        std::string board = argument;
        char* argv[] = {name.data(), board.data(), nullptr};
        ::execv(SOLVE_PATH, argv);
        ::_exit(127);
    }
    ::close(err[1]);
    Outcome result;
    result.err = readAll(err[0]);
    ::close(err[0]);
    result.status = exitStatus(pid);
    return result;
}

#if defined(__SANITIZE_ADDRESS__)
constexpr bool sanitized = true;
#else
constexpr bool sanitized = false;
#endif

TEST(SolveTest, AFailedAllocationIsReportedAsOutOfMemory) {
    if (sanitized) {
        GTEST_SKIP() << "AddressSanitizer needs more address space than the limit leaves";
    }
    // A three-by-three block whose first column is lengthened by rows of one tile: every
    // board the search meets holds all those rows.
    std::string board = "[[I 1,I 2,I 3],[I 4,I 5,I 6],[I 7,Loch,I 8]";
    for (int i = 0; i < 3000; ++i) {
        board += ",[I 0]";
    }
    board += "]";
    const Outcome limited = runWithMemoryLimit(board, rlim_t{48} << 20);
    EXPECT_EQ(limited.err, "solve: out of memory\n");
    EXPECT_EQ(limited.status, 1);
    const Outcome unlimited = runWithMemoryLimit(board, RLIM_INFINITY);
    EXPECT_EQ(unlimited.err, noSolution);
}

}  // namespace
