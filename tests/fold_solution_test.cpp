#include "solver/fold_solution.hpp"

#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <optional>
#include <random>
#include <string>
#include <variant>

#include "frontend/board_reader.hpp"
#include "frontend/board_writer.hpp"
#include "puzzle/flat_board.hpp"
#include "solver/definition/general_search.hpp"
#include "tests/oracles.hpp"
#include "tests/sanitizers.hpp"
#include "tests/support.hpp"
#include "tests/support/plain_board_reader.hpp"

namespace solver {
namespace {

using puzzle::Board;
using puzzle::Direction;
using puzzle::I;
using puzzle::Loch;
using puzzle::Row;

// The entry's outcome must be the plain search's, byte for byte, on every board whose plain
// search fits the bound; the plain search's "out of memory" is no answer to compare with.
constexpr std::size_t referenceBound = std::size_t{64} << 20;

struct Comparison {
    int compared = 0;
    int skipped = 0;
};

void expectSameAsPlainSearch(const Board& board, Comparison& count,
                             std::size_t bound = referenceBound) {
    const SearchOutcome plain = searchGeneral(queueOf(board), bound);
    if (plain == SearchOutcome{SearchFailure::OutOfMemory}) {
        ++count.skipped;
        return;
    }
    ++count.compared;
    EXPECT_EQ(outcomeString(foldSolution(queueOf(board))), outcomeString(plain))
        << puzzle::boardString(board);
}

// A family of generated boards, each compared with the plain search under the bound.
struct Family {
    const char* name;
    unsigned seed;
    int boards;
    std::size_t bound;
    // The plain search may run out of memory on at most one board in this many compared; 0
    // for none.
    int skippedAtMost;
    Board (*make)(BoardMaker& maker, int index);
};

// The rows of the goal walked away from it, with the empty rows in between.
Board withEmptyRows(Board board, BoardMaker& maker) {
    for (int rows = 1 + maker.below(3); rows > 0; --rows) {
        board.insert(board.begin() + maker.below(static_cast<int>(board.size()) + 1), Row{});
    }
    return board;
}

// A board of one hole and many distinct numbers reaches up to 181,440 boards, which makes the
// plain search slow; this bound leaves those out.
constexpr std::size_t smallBound = std::size_t{4} << 20;

// The two boards that need 31 moves, and two listed ties.
const Board farBoards[] = {
    {{I(8), I(6), I(7)}, {I(2), I(5), I(4)}, {I(3), Loch, I(1)}},
    {{I(6), I(4), I(7)}, {I(8), I(5), Loch}, {I(3), I(2), I(1)}},
    {{I(1), I(2), I(3)}, {I(4), Loch, I(8)}, {I(7), I(6), I(5)}},
    {{I(1), I(2), I(3)}, {I(8), I(7), I(5)}, {Loch, I(4), I(6)}},
};

const Family families[] = {
    // 0 to 6 rows of 0 to 6 tiles, holes from none to most cells, numbers repeated, negative
    // or not.
    {"every_shape", 21, 3000, referenceBound, 20,
     [](BoardMaker& maker, int) {
         return maker.fill(maker.shape(6, 6), maker.below(70), 1 + maker.below(9), -maker.below(3));
     }},
    {"a_long_row", 24, 200, referenceBound, 20,
     [](BoardMaker& maker, int) {
         std::vector<std::size_t> shape = maker.shape(3, 3);
         shape.insert(shape.begin() + maker.below(static_cast<int>(shape.size()) + 1),
                      static_cast<std::size_t>(10 + maker.below(30)));
         return maker.fill(shape, maker.below(50), 4);
     }},
    {"many_rows_of_one_tile", 25, 200, referenceBound, 20,
     [](BoardMaker& maker, int) {
         std::vector<std::size_t> shape = maker.shape(3, 4);
         shape.insert(shape.end(), static_cast<std::size_t>(5 + maker.below(30)), 1);
         return maker.fill(shape, maker.below(50), 4);
     }},
    {"three_rows_of_three_with_holes_and_repeats", 22, 1500, smallBound, 10,
     [](BoardMaker& maker, int) {
         return maker.fill({3, 3, 3}, maker.below(100), 1 + maker.below(9));
     }},
    // Each hole count from two to nine, forty boards each.
    {"the_goals_tiles_with_more_holes", 26, 320, smallBound, 10,
     [](BoardMaker& maker, int index) {
         Board board = maker.walkFromGoal(maker.below(20));
         for (int made = 1; made < 2 + index / 40;) {
             puzzle::Tile& tile = board[static_cast<std::size_t>(maker.below(3))]
                                       [static_cast<std::size_t>(maker.below(3))];
             if (!tile.isLoch()) {
                 tile = Loch;
                 ++made;
             }
         }
         return board;
     }},
    {"the_goals_rows_among_empty_rows", 23, 400, referenceBound, 0,
     [](BoardMaker& maker, int) {
         return withEmptyRows(maker.walkFromGoal(maker.below(14)), maker);
     }},
    // With an empty row before, between or after their rows: the first shortest path with a
    // vertical move. The plain search takes a while for these.
    {"far_boards_among_empty_rows", 27, 4, searchMemoryBound, 0,
     [](BoardMaker&, int index) {
         Board board = farBoards[index];
         board.insert(board.begin() + index, Row{});
         return board;
     }},
    {"full_boards", 9, 4, searchMemoryBound, 0,
     [](BoardMaker& maker, int) {
         Arrangement cells{1, 2, 3, 4, 5, 6, 7, 8, 0};
         for (std::size_t i = cells.size() - 1; i > 0; --i) {
             std::swap(cells[i],
                       cells[static_cast<std::size_t>(maker.below(static_cast<int>(i) + 1))]);
         }
         return boardOf(cells);
     }},
};

class FoldSolutionFamilyTest : public testing::TestWithParam<Family> {};

TEST_P(FoldSolutionFamilyTest, GetsThePlainSearchsAnswer) {
    const Family& family = GetParam();
    BoardMaker maker(family.seed);
    Comparison count;
    for (int i = 0; i < family.boards; ++i) {
        expectSameAsPlainSearch(family.make(maker, i), count, family.bound);
    }
    if (family.skippedAtMost == 0) {
        EXPECT_EQ(count.skipped, 0);
    } else {
        EXPECT_GT(count.compared, family.skippedAtMost * count.skipped);
    }
}

INSTANTIATE_TEST_SUITE_P(Families, FoldSolutionFamilyTest, testing::ValuesIn(families),
                         [](const testing::TestParamInfo<Family>& info) {
                             return std::string(info.param.name);
                         });

// A family of bench/odd_boards.txt: a board of it is the head, the unit repeated, and the
// tail.
struct OddFamily {
    std::string name;
    int status = 0;
    std::string head;
    std::string unit;
    std::string tail;

    std::string board(std::size_t units) const {
        std::string text = head;
        for (std::size_t n = 0; n < units; ++n) {
            text += unit;
        }
        return text + tail;
    }
};

std::vector<OddFamily> oddFamilies() {
    std::ifstream file(std::filesystem::path(__FILE__).parent_path().parent_path() / "bench" /
                       "odd_boards.txt");
    std::vector<OddFamily> families;
    std::string line;
    while (std::getline(file, line)) {
        if (line.empty() || line[0] == '#') {
            continue;
        }
        std::vector<std::string> fields(1);
        for (const char c : line) {
            if (c == '|') {
                fields.emplace_back();
            } else {
                fields.back() += c;
            }
        }
        EXPECT_EQ(fields.size(), 5U) << line;
        fields.resize(5);
        families.push_back({fields[0], std::stoi(fields[1]), fields[2], fields[3], fields[4]});
    }
    return families;
}

// The families that bench/process_bench.sh grows to the argument limit, at every small number
// of grown rows, where the ranks of the rows cross those of the triples that moves shift, and
// at larger sizes up to the limit: read as the plain reader reads them, refused with one byte
// appended, and answered as the plain search answers them, with the status the table gives.
TEST(FoldSolutionTest, OddBoardFamiliesAsThePlainSearch) {
    const std::vector<OddFamily> families = oddFamilies();
    ASSERT_GE(families.size(), 11U);
    // The largest board whose refused twin is an argument the kernel takes.
    constexpr std::size_t argumentLimit = 128 * 1024 - 2;
    for (const OddFamily& family : families) {
        std::vector<std::size_t> counts;
        for (std::size_t units = 0; units <= 12; ++units) {
            counts.push_back(units);
        }
        const std::size_t fixed = family.head.size() + family.tail.size();
        for (const std::size_t bytes : {std::size_t{1000}, std::size_t{10000}, argumentLimit}) {
            counts.push_back((bytes - fixed) / family.unit.size());
        }
        for (const std::size_t units : counts) {
            const std::string text = family.board(units);
            SCOPED_TRACE(family.name + ", " + std::to_string(units) + " units");
            ASSERT_LE(text.size(), argumentLimit);
            const std::optional<puzzle::FlatBoard> read = frontend::readFlatBoard(text);
            const plain::Reading plainRead = plain::readBoard(text);
            ASSERT_EQ(plainRead.outcome, plain::Outcome::Read);
            ASSERT_TRUE(read);
            ASSERT_EQ(*read, puzzle::flatOf(plainRead.board));
            EXPECT_FALSE(frontend::readBoard(text + "x"));
            EXPECT_EQ(plain::readBoard(text + "x").outcome, plain::Outcome::Refused);
            const SearchOutcome outcome =
                foldSolution(initialQueue(unfoldSpiel(*frontend::readBoard(text))));
            EXPECT_EQ(std::holds_alternative<MovePath>(outcome), family.status == 0);
            EXPECT_EQ(outcomeString(outcome),
                      outcomeString(searchGeneral(queueOf(plainRead.board), referenceBound)));
        }
    }
}

TEST(FoldSolutionTest, ATileNumberedZeroIsNoHole) {
    // Without a hole the moves never run out, and the tiles are not the goal's.
    const Board noHole{{I(1), I(2), I(3)}, {I(4), I(5), I(6)}, {I(7), I(8), I(0)}};
    EXPECT_EQ(foldSolution(queueOf(noHole)), SearchOutcome{SearchFailure::NoSolution});
}

// The root the reader gives for a text, as `solve` makes it.
SearchQueue queueOfText(const std::string& text) {
    std::optional<puzzle::ReadBoard> read = frontend::readBoard(text);
    EXPECT_TRUE(read.has_value()) << text;
    return initialQueue(unfoldSpiel(read ? std::move(*read) : puzzle::ReadBoard{}));
}

// A plain root is answered from its nine cells as the same board laid out flat is answered,
// on every arrangement.
TEST(FoldSolutionTest, APlainRootIsAnsweredAsTheSameBoardLaidFlat) {
    Arrangement cells{0, 1, 2, 3, 4, 5, 6, 7, 8};
    int solvable = 0;
    do {
        const Board board = boardOf(cells);
        const std::string text = frontend::writeBoard(board);
        SearchQueue plainRoot = queueOfText(text);
        ASSERT_NE(plainRoot.first->node.plain(), nullptr) << text;
        const SearchOutcome plain = foldSolution(std::move(plainRoot));
        ASSERT_EQ(plain, foldSolution(queueOf(board))) << text;
        solvable += std::holds_alternative<MovePath>(plain) ? 1 : 0;
    } while (std::next_permutation(cells.begin(), cells.end()));
    EXPECT_EQ(solvable, 181440);
}

// The same against the plain search itself, which takes a plain root laid out flat, on
// arrangements drawn with a fixed seed among those that can reach the goal and those that
// cannot, and on the plain root queued after steps or beside another root.
TEST(FoldSolutionTest, APlainRootGetsThePlainSearchsAnswer) {
    std::mt19937 random(34);
    Arrangement cells{1, 2, 3, 4, 5, 6, 7, 8, 0};
    for (int drawn = 0; drawn < 3; ++drawn) {
        std::shuffle(cells.begin(), cells.end(), random);
        const std::string text = frontend::writeBoard(boardOf(cells));
        SCOPED_TRACE(text);
        const SearchOutcome plain = searchGeneral(queueOfText(text), referenceBound);
        EXPECT_EQ(outcomeString(foldSolution(queueOfText(text))), outcomeString(plain));
        EXPECT_EQ(plain, searchGeneral(queueOf(boardOf(cells)), referenceBound));
    }
    const std::string oneMove = "[[I 1,I 2,I 3],[I 4,I 5,I 6],[I 7,Loch,I 8]]";
    SearchQueue afterSteps;
    afterSteps.front.push_back(
        SearchItem{std::move(queueOfText(oneMove).first->node), Steps{}.push(Direction::L)});
    EXPECT_EQ(foldSolution(std::move(afterSteps)),
              (SearchOutcome{MovePath{Direction::L, Direction::R}}));
    SearchQueue twoRoots = queueOfText(oneMove);
    twoRoots.back.push_back(SearchItem{
        std::move(queueOfText("[[I 1,I 2,I 3],[I 4,I 5,I 6],[Loch,I 7,I 8]]").first->node),
        Steps{}});
    EXPECT_EQ(foldSolution(std::move(twoRoots)), (SearchOutcome{MovePath{Direction::R}}));
}

constexpr bool sanitizerReservesMemory = sanitizers::reserveAddressSpace;

// The bytes of address space the process holds now.
std::size_t addressSpace() {
    std::ifstream statm("/proc/self/statm");
    std::size_t pages = 0;
    statm >> pages;
    return pages * static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
}

TEST(FoldSolutionTest, AFailedAllocationIsOutOfMemory) {
    if (sanitizerReservesMemory) {
        GTEST_SKIP() << "the sanitizer's reserved address space leaves no limit to set";
    }
    // In a child process: a queue of two items, each the board of 300,000 rows of
    // [I 1,Loch,I 2], which the plain search copies into its set of boards met (megabytes);
    // only 1 MiB of address space is left beyond the queue. The exit status tells the outcome.
    const pid_t child = fork();
    ASSERT_NE(child, -1);
    if (child == 0) {
        SearchQueue queue = queueOf(Board(300'000, Row{I(1), Loch, I(2)}));
        queue.back.push_back(*queue.first);
        const std::size_t bytes = addressSpace() + (std::size_t{1} << 20);
        const rlimit limit{bytes, bytes};
        if (setrlimit(RLIMIT_AS, &limit) != 0) {
            _exit(3);
        }
        try {
            const SearchOutcome outcome = foldSolution(std::move(queue));
            _exit(outcome == SearchOutcome{SearchFailure::OutOfMemory} ? 0 : 1);
        } catch (...) {
            _exit(2);
        }
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << WTERMSIG(status);
    EXPECT_EQ(WEXITSTATUS(status), 0) << "1: another outcome; 2: an exception; 3: no limit set";
}

TEST(FoldSolutionTest, QueuesOfSeveralItemsAreServedInOrder) {
    // Two items: the head, whose board needs two moves, and behind it the goal, reached by
    // one step already. The head is examined first and is not the goal; the goal item is
    // taken next, so its step is the answer.
    SearchQueue queue;
    const Board twoMoves{{I(1), I(2), I(3)}, {I(4), I(5), I(6)}, {Loch, I(7), I(8)}};
    queue.front.push_back(
        SearchItem{unfoldSpiel(puzzle::flatOf(puzzle::goalBoard())), Steps{}.push(Direction::U)});
    queue.front.push_back(SearchItem{unfoldSpiel(puzzle::flatOf(twoMoves)), Steps{}});
    EXPECT_EQ(foldSolution(std::move(queue)), SearchOutcome{MovePath{Direction::U}});
    EXPECT_EQ(foldSolution(SearchQueue{}), SearchOutcome{SearchFailure::QueueExhausted});
}

}  // namespace
}  // namespace solver
