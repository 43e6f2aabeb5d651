// solve-batch's inputs and the names in its messages: an input that is the output, a terminal
// that is both, and file names quoted as coreutils quote them, each message on one line.

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <fstream>
#include <optional>
#include <random>
#include <sstream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "batch/file_name.hpp"
#include "tests/batch_entry_run.hpp"
#include "tests/batch_run.hpp"
#include "tests/program_run.hpp"

namespace {

using batch_entry::boardR;
using batch_entry::openTerminal;
using batch_entry::readUntil;
using batch_entry::Terminal;
using batch_entry::writeAll;
using batch_run::runBatch;
using batch_run::runShell;
using batch_run::TempFiles;
using program::Outcome;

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

// The folder of the temporary files.
std::string folderOf(const TempFiles& files) {
    const std::string any = files.path("x");
    return any.substr(0, any.rfind('/'));
}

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
