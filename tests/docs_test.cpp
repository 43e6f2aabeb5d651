// The examples of the README and the man page, run against the built program. The documents
// are read when the test runs, so an edited or added example is checked as it stands:
// - every `$ solve ...` example must print exactly the lines shown after it;
// - every example of the notation (README: the code in the last column of the tables of
//   "Board notation"; man page: the bold text of BOARD NOTATION) must be read as a board, or
//   refused when it stands among the refused texts.

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "tests/program_run.hpp"

namespace {

// Runs the program as `solve` with the given arguments.
program::Outcome run(const std::vector<std::string>& arguments) {
    return program::run("solve", arguments);
}

std::vector<std::string> linesOf(const char* path) {
    std::ifstream file(path);
    EXPECT_TRUE(file) << "cannot read " << path;
    std::vector<std::string> lines;
    for (std::string line; std::getline(file, line);) {
        lines.push_back(line);
    }
    return lines;
}

bool startsWith(std::string_view text, std::string_view prefix) {
    return text.substr(0, prefix.size()) == prefix;
}

// The words of a command line as the shell splits them: blanks separate words; single quotes
// keep everything up to the next single quote, double quotes everything up to the next double
// quote but for backslash escapes, and a backslash outside quotes keeps the next character.
std::vector<std::string> shellWords(std::string_view line) {
    std::vector<std::string> words;
    std::string word;
    bool inWord = false;
    for (std::size_t i = 0; i < line.size(); ++i) {
        const char c = line[i];
        if (c == ' ' || c == '\t') {
            if (inWord) {
                words.push_back(word);
                word.clear();
                inWord = false;
            }
            continue;
        }
        inWord = true;
        if (c == '\'') {
            const std::size_t end = line.find('\'', i + 1);
            EXPECT_NE(end, std::string_view::npos) << "unbalanced quote in: " << line;
            word.append(line.substr(i + 1, end - i - 1));
            i = end;
        } else if (c == '"') {
            for (++i; i < line.size() && line[i] != '"'; ++i) {
                if (line[i] == '\\' && i + 1 < line.size()) {
                    ++i;
                }
                word += line[i];
            }
            EXPECT_LT(i, line.size()) << "unbalanced quote in: " << line;
        } else if (c == '\\' && i + 1 < line.size()) {
            word += line[++i];
        } else {
            word += c;
        }
    }
    if (inWord) {
        words.push_back(word);
    }
    return words;
}

// A `$ solve ...` example: the arguments and the lines shown after it, each with its line feed.
struct CommandExample {
    std::string command;
    std::vector<std::string> arguments;
    std::string shown;
};

// A notation example: a board text, or a tile text, which is tried in the top left cell of
// a board; `refused` when it is shown as a text the program does not read.
struct NotationExample {
    std::string text;
    bool refused = false;
};

// The text of a man page line with the escapes it may use replaced by what they print.
std::string unescapeRoff(std::string_view text) {
    std::string plain;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\\' || i + 1 == text.size()) {
            plain += text[i];
            continue;
        }
        const char next = text[++i];
        if (next == '-' || next == '\\') {
            plain += next;
        } else if (next == ' ' || next == '~') {
            plain += ' ';
        } else if (next == 'e') {
            plain += '\\';
        } else if (next == '(' && text.substr(i + 1, 2) == "aq") {
            plain += '\'';
            i += 2;
        } else if (next == '(' && text.substr(i + 1, 2) == "dq") {
            plain += '"';
            i += 2;
        } else if (next != '&') {
            ADD_FAILURE() << "the test does not know the escape \\" << next << " in: " << text;
        }
    }
    return plain;
}

// How a document marks what the test reads: blocks of examples, and a section of notation
// examples in which some lines begin the refused examples and others the accepted ones.
struct Document {
    const char* name;
    const char* path;
    // Lines that open and close a block of examples.
    bool (*opensBlock)(std::string_view line);
    bool (*closesBlock)(std::string_view line);
    // What a line of an example block shows.
    std::string (*shown)(std::string_view line);
    // Lines that begin a section, and the line that begins the notation section.
    std::string_view sectionPrefix;
    std::string_view notationSection;
    // Whether the examples from this line on are refused, when the line says so; the line
    // before it is given too.
    std::optional<bool> (*refusedFrom)(std::string_view previous, std::string_view line);
    // The notation examples that a line of the notation section shows.
    std::vector<std::string> (*examplesOf)(std::string_view line);
};

// Collects the examples among the lines of an example block; every other line of the block
// belongs to the example before it as a line of its output.
void collectCommands(const std::vector<std::string>& block, std::vector<CommandExample>& examples) {
    bool inExample = false;
    for (const std::string& line : block) {
        if (startsWith(line, "$ ")) {
            inExample = line == "$ solve" || startsWith(line, "$ solve ");
            if (inExample) {
                std::vector<std::string> words = shellWords(line.substr(2));
                words.erase(words.begin());
                examples.push_back({line, words, ""});
            }
        } else if (inExample) {
            examples.back().shown += line + "\n";
        }
    }
}

std::vector<CommandExample> commandsOf(const Document& document) {
    std::vector<CommandExample> examples;
    std::vector<std::string> block;
    bool inBlock = false;
    for (const std::string& line : linesOf(document.path)) {
        if (!inBlock && document.opensBlock(line)) {
            inBlock = true;
        } else if (inBlock && document.closesBlock(line)) {
            collectCommands(block, examples);
            block.clear();
            inBlock = false;
        } else if (inBlock) {
            block.push_back(document.shown(line));
        }
    }
    return examples;
}

std::vector<NotationExample> notationOf(const Document& document) {
    std::vector<NotationExample> examples;
    bool inSection = false;
    bool refused = false;
    std::string previous;
    for (const std::string& line : linesOf(document.path)) {
        if (startsWith(line, document.sectionPrefix)) {
            inSection = line == document.notationSection;
            refused = false;
        }
        if (inSection) {
            refused = document.refusedFrom(previous, line).value_or(refused);
            for (const std::string& text : document.examplesOf(line)) {
                examples.push_back({text, refused});
            }
        }
        previous = line;
    }
    return examples;
}

// The code spans of a markdown text: what stands between pairs of backquotes.
std::vector<std::string> codeSpans(std::string_view text) {
    std::vector<std::string> spans;
    for (std::size_t start = text.find('`'); start != std::string_view::npos;) {
        const std::size_t end = text.find('`', start + 1);
        EXPECT_NE(end, std::string_view::npos) << "unbalanced backquote in: " << text;
        if (end == std::string_view::npos) {
            break;
        }
        spans.emplace_back(text.substr(start + 1, end - start - 1));
        start = text.find('`', end + 1);
    }
    return spans;
}

// The words of a man page request line (".BR a b"), with double quotes grouping blanks.
std::vector<std::string> requestArguments(std::string_view line) {
    std::vector<std::string> arguments;
    std::size_t i = line.find(' ');
    while (i != std::string_view::npos && i < line.size()) {
        while (i < line.size() && line[i] == ' ') {
            ++i;
        }
        if (i == line.size()) {
            break;
        }
        std::size_t end = 0;
        if (line[i] == '"') {
            end = line.find('"', i + 1);
            EXPECT_NE(end, std::string_view::npos) << "unbalanced quote in: " << line;
            arguments.push_back(unescapeRoff(line.substr(i + 1, end - i - 1)));
            ++end;
        } else {
            end = std::min(line.find(' ', i), line.size());
            arguments.push_back(unescapeRoff(line.substr(i, end - i)));
        }
        i = end;
    }
    return arguments;
}

// The README: fenced code blocks, and under "Board notation" tables whose first heading is
// "accepted" or "refused", with the examples as the code in their last column.
const Document readme{
    "Readme",
    README_PATH,
    [](std::string_view line) { return startsWith(line, "```"); },
    [](std::string_view line) { return startsWith(line, "```"); },
    [](std::string_view line) { return std::string(line); },
    "## ",
    "## Board notation",
    [](std::string_view previous, std::string_view line) -> std::optional<bool> {
        if (!startsWith(line, "|---")) {
            return std::nullopt;
        }
        const std::string_view heading = previous.substr(1, previous.find('|', 1) - 1);
        EXPECT_TRUE(heading == " accepted " || heading == " refused ")
            << "a notation table with neither \"accepted\" nor \"refused\": " << previous;
        return heading == " refused ";
    },
    [](std::string_view line) {
        if (!startsWith(line, "|") || startsWith(line, "|---")) {
            return std::vector<std::string>{};
        }
        return codeSpans(line.substr(line.rfind('|', line.size() - 2)));
    },
};

// The man page: example blocks between .nf and .fi, and under BOARD NOTATION the bold texts
// but the names `I` and `Loch` themselves, refused under the subsection "Refused texts".
const Document manPage{
    "ManPage",
    MAN_PAGE_PATH,
    [](std::string_view line) { return line == ".nf"; },
    [](std::string_view line) { return line == ".fi"; },
    [](std::string_view line) {
        EXPECT_FALSE(startsWith(line, ".")) << "a request inside an example: " << line;
        return unescapeRoff(line);
    },
    ".SH ",
    ".SH BOARD NOTATION",
    [](std::string_view, std::string_view line) -> std::optional<bool> {
        if (!startsWith(line, ".SS ")) {
            return std::nullopt;
        }
        return line == ".SS Refused texts";
    },
    [](std::string_view line) {
        std::vector<std::string> bold;
        const bool boldOnly = startsWith(line, ".B ");
        if (!boldOnly && !startsWith(line, ".BR ") && !startsWith(line, ".RB ")) {
            return bold;
        }
        const std::vector<std::string> arguments = requestArguments(line);
        if (boldOnly) {
            std::string joined;
            for (const std::string& argument : arguments) {
                joined += (joined.empty() ? "" : " ") + argument;
            }
            bold.push_back(joined);
        } else {
            for (std::size_t i = line[1] == 'B' ? 0 : 1; i < arguments.size(); i += 2) {
                bold.push_back(arguments[i]);
            }
        }
        std::erase_if(bold, [](const std::string& text) { return text == "I" || text == "Loch"; });
        return bold;
    },
};

void expectShownOutput(const std::vector<CommandExample>& examples) {
    for (const CommandExample& example : examples) {
        SCOPED_TRACE(example.command);
        const program::Outcome outcome = run(example.arguments);
        // Exactly one of the two streams is written: the answer, or a failure and status 1.
        EXPECT_EQ(outcome.out + outcome.err, example.shown);
        EXPECT_TRUE(outcome.out.empty() || outcome.err.empty());
        EXPECT_EQ(outcome.status, outcome.err.empty() ? 0 : 1);
    }
}

// The argument an example stands for: a text that begins like a board, or an option, is the
// whole argument; any other text is a tile, tried in the top left cell of an otherwise
// ordinary board.
std::string boardTextOf(const std::string& example) {
    const bool board =
        startsWith(example, "[") || startsWith(example, "(") || startsWith(example, "-");
    return board ? example : "[[" + example + ",I 2,I 3],[I 4,I 5,I 6],[I 7,I 8,Loch]]";
}

void expectRead(const std::vector<NotationExample>& examples) {
    for (const NotationExample& example : examples) {
        const std::string board = boardTextOf(example.text);
        SCOPED_TRACE(example.text + (example.refused ? " (refused)" : "") + " as " + board);
        const program::Outcome outcome = run({board});
        const bool unread = outcome.err == "solve: Prelude.read: no parse\n";
        EXPECT_EQ(unread, example.refused) << outcome.out << outcome.err;
    }
}

std::size_t countRefused(const std::vector<NotationExample>& examples) {
    return static_cast<std::size_t>(std::count_if(
        examples.begin(), examples.end(), [](const NotationExample& e) { return e.refused; }));
}

void PrintTo(const Document& document, std::ostream* out) {
    *out << document.name;
}

class DocsTest : public testing::TestWithParam<Document> {};

TEST_P(DocsTest, TheCommandsPrintWhatTheDocumentShows) {
    const std::vector<CommandExample> examples = commandsOf(GetParam());
    // A parser that finds nothing would pass every document.
    ASSERT_GE(examples.size(), 3U);
    expectShownOutput(examples);
}

TEST_P(DocsTest, TheNotationExamplesAreReadOrRefusedAsTheDocumentSays) {
    const std::vector<NotationExample> examples = notationOf(GetParam());
    ASSERT_GE(examples.size() - countRefused(examples), 10U);
    ASSERT_GE(countRefused(examples), 5U);
    expectRead(examples);
}

INSTANTIATE_TEST_SUITE_P(Documents, DocsTest, testing::Values(readme, manPage),
                         [](const testing::TestParamInfo<Document>& info) {
                             return std::string(info.param.name);
                         });

// The test's own reading of the documents, on a small fixture of each kind of line.
TEST(DocsReadingTest, ShellWordsAreSplitAsTheShellSplitsThem) {
    EXPECT_EQ(shellWords("solve '[[I 1, Loch]]'"),
              (std::vector<std::string>{"solve", "[[I 1, Loch]]"}));
    EXPECT_EQ(shellWords("solve --help"), (std::vector<std::string>{"solve", "--help"}));
    EXPECT_EQ(shellWords("solve '' \"a\\\"b\" c\\ d"),
              (std::vector<std::string>{"solve", "", "a\"b", "c d"}));
    EXPECT_EQ(shellWords("solve"), (std::vector<std::string>{"solve"}));
}

TEST(DocsReadingTest, ManPageRequestsGiveTheirBoldText) {
    EXPECT_EQ(requestArguments(".BR \"I \\- \\-5\" ,"), (std::vector<std::string>{"I - -5", ","}));
    EXPECT_EQ(requestArguments(".B I 4294967295"), (std::vector<std::string>{"I", "4294967295"}));
    EXPECT_EQ(unescapeRoff("\\(aq\\e\\&x\\ y"), "'\\x y");
    EXPECT_EQ(requestArguments(".RB ( \"I\\ 0x1F\" ,"),
              (std::vector<std::string>{"(", "I 0x1F", ","}));
}

}  // namespace
