// The examples of the README, of every guide in doc/ and of the man page, run against the
// built program. The documents are read when the test runs, so an edited or added example, or
// an added guide, is checked as it stands:
// - every `$ solve ...` example must print exactly the lines shown after it;
// - every example of the notation (guides: the code in the last column of the tables of
//   "Board notation"; man page: the bold text of BOARD NOTATION) must be read as a board, or
//   refused when it stands among the refused texts;
// - every link between the README and the guides leads to a file, and to a heading of it
//   where it names one, and the README links every guide.

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <optional>
#include <set>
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

std::vector<std::string> linesOf(const std::string& path) {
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
    // The files of the document, read in turn; a section ends with its file.
    std::vector<std::string> (*paths)();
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
    for (const std::string& path : document.paths()) {
        std::vector<std::string> block;
        bool inBlock = false;
        for (const std::string& line : linesOf(path)) {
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
        EXPECT_FALSE(inBlock) << "an example block that does not close in " << path;
    }
    return examples;
}

std::vector<NotationExample> notationOf(const Document& document) {
    std::vector<NotationExample> examples;
    for (const std::string& path : document.paths()) {
        bool inSection = false;
        bool refused = false;
        std::string previous;
        for (const std::string& line : linesOf(path)) {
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

// The guides: every markdown file of doc/, in the order of their names.
std::vector<std::string> guidePaths() {
    std::vector<std::string> paths;
    for (const std::filesystem::directory_entry& entry :
         std::filesystem::directory_iterator(GUIDES_DIR)) {
        if (entry.path().extension() == ".md") {
            paths.push_back(entry.path().string());
        }
    }
    std::sort(paths.begin(), paths.end());
    return paths;
}

std::vector<std::string> readmeAndGuidePaths() {
    std::vector<std::string> paths = guidePaths();
    paths.insert(paths.begin(), README_PATH);
    return paths;
}

// The README and the guides: fenced code blocks, and under "Board notation" tables whose first
// heading is "accepted" or "refused", with the examples as the code in their last column.
const Document readme{
    "ReadmeAndGuides",
    readmeAndGuidePaths,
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
    [] { return std::vector<std::string>{MAN_PAGE_PATH}; },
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

// A markdown text without its fenced blocks and code spans, which hold brackets and
// parentheses of their own.
std::string proseOf(const std::vector<std::string>& lines) {
    std::string prose;
    bool fenced = false;
    bool code = false;
    for (const std::string& line : lines) {
        if (startsWith(line, "```")) {
            fenced = !fenced;
            continue;
        }
        if (fenced) {
            continue;
        }
        for (const char c : line) {
            if (c == '`') {
                code = !code;
            } else if (!code) {
                prose += c;
            }
        }
        prose += '\n';
    }
    return prose;
}

// The targets of the links of a markdown text: what stands in the parentheses after "](".
std::vector<std::string> linkTargets(std::string_view prose) {
    std::vector<std::string> targets;
    for (std::size_t at = prose.find("]("); at != std::string_view::npos;
         at = prose.find("](", at + 2)) {
        const std::size_t end = prose.find(')', at + 2);
        EXPECT_NE(end, std::string_view::npos) << "a link without its end: " << prose.substr(at);
        if (end == std::string_view::npos) {
            break;
        }
        targets.emplace_back(prose.substr(at + 2, end - at - 2));
    }
    return targets;
}

// The anchor of a markdown heading, as pages that show markdown make it: in lower case, blanks
// as hyphens, and nothing but letters, digits, hyphens and underscores.
std::string anchorOf(std::string_view heading) {
    std::string anchor;
    for (const char c : heading) {
        if (c == ' ') {
            anchor += '-';
        } else if (std::isalnum(static_cast<unsigned char>(c)) != 0 || c == '-' || c == '_') {
            anchor += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        }
    }
    return anchor;
}

// The anchors of the headings of a markdown file.
std::set<std::string> anchorsOf(const std::string& path) {
    std::set<std::string> anchors;
    std::istringstream prose(proseOf(linesOf(path)));
    for (std::string line; std::getline(prose, line);) {
        const std::size_t text = line.find_first_not_of('#');
        if (text > 0 && text != std::string::npos && line[text] == ' ') {
            anchors.insert(anchorOf(line.substr(text + 1)));
        }
    }
    return anchors;
}

// A link's file, relative to the document that holds it, and its anchor; a link within the
// document names no file.
struct LinkTarget {
    std::filesystem::path file;
    std::string anchor;
};

LinkTarget targetOf(const std::string& document, std::string_view link) {
    const std::size_t hash = std::min(link.find('#'), link.size());
    const std::string_view file = link.substr(0, hash);
    return {file.empty() ? std::filesystem::path(document)
                         : std::filesystem::path(document).parent_path() / file,
            std::string(link.substr(std::min(hash + 1, link.size())))};
}

TEST(DocsLinksTest, EveryLinkLeadsToAFileAndToTheHeadingItNames) {
    std::size_t links = 0;
    for (const std::string& document : readmeAndGuidePaths()) {
        for (const std::string& link : linkTargets(proseOf(linesOf(document)))) {
            if (link.find("://") != std::string::npos) {
                continue;
            }
            SCOPED_TRACE(document + ": " + link);
            ++links;
            const LinkTarget target = targetOf(document, link);
            ASSERT_TRUE(std::filesystem::is_regular_file(target.file)) << target.file;
            if (!target.anchor.empty()) {
                EXPECT_EQ(anchorsOf(target.file.string()).count(target.anchor), 1U)
                    << "no heading of " << target.file << " has the anchor " << target.anchor;
            }
        }
    }
    // A reading that finds no link would pass every document.
    EXPECT_GE(links, 10U);
}

TEST(DocsLinksTest, TheReadmeLinksEveryGuide) {
    std::set<std::filesystem::path> linked;
    for (const std::string& link : linkTargets(proseOf(linesOf(README_PATH)))) {
        const std::filesystem::path file = targetOf(README_PATH, link).file;
        if (file.extension() == ".md" && std::filesystem::exists(file)) {
            linked.insert(std::filesystem::canonical(file));
        }
    }
    const std::vector<std::string> guides = guidePaths();
    ASSERT_FALSE(guides.empty()) << GUIDES_DIR;
    for (const std::string& guide : guides) {
        EXPECT_EQ(linked.count(std::filesystem::canonical(guide)), 1U)
            << "the README links no " << guide;
    }
}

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

TEST(DocsReadingTest, MarkdownLinksAndAnchorsAreReadAsPagesShowThem) {
    const std::string prose =
        proseOf({"see [the notation](doc/notation.md#board-notation) and", "[two",
                 "lines](#layout), not `[a](b)` nor", "```sh", "[c](d)", "```"});
    EXPECT_EQ(linkTargets(prose),
              (std::vector<std::string>{"doc/notation.md#board-notation", "#layout"}));
    EXPECT_EQ(anchorOf("Output and exit status"), "output-and-exit-status");
    EXPECT_EQ(anchorOf("solve-batch's options, -j_N"), "solve-batchs-options--j_n");
    const LinkTarget inside = targetOf("/a/README.md", "#layout");
    EXPECT_EQ(inside.file, "/a/README.md");
    EXPECT_EQ(inside.anchor, "layout");
    const LinkTarget guide = targetOf("/a/doc/batch.md", "notation.md#output");
    EXPECT_EQ(guide.file, "/a/doc/notation.md");
    EXPECT_EQ(guide.anchor, "output");
    EXPECT_EQ(targetOf("/a/README.md", "doc/page.md").anchor, "");
}

}  // namespace
