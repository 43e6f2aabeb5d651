/*
 * Checks the searches against a simple reference, a breadth-first walk that remembers no board and
 * stops at a budget. Listed boards fix the expected path, failure and node count. Generated boards
 * go through expectSameAsReference, which compares the walk with the general search and, where it
 * gives an answer, the packed one. Whole paths are compared and not just their lengths, so the
 * order in which moves are tried is part of what is tested. For full boards the expected length
 * comes from a table of distances from the goal.
 */
#include "solver/search.hpp"

#include <gtest/gtest.h>

#include <array>
#include <map>
#include <random>
#include <variant>

#include "puzzle/moves.hpp"
#include "tests/oracles.hpp"
#include "tests/support.hpp"

namespace solver {
namespace {

using puzzle::Board;
using puzzle::Direction;
using puzzle::I;
using puzzle::Loch;
using puzzle::Row;

constexpr Direction L = Direction::L;
constexpr Direction U = Direction::U;
constexpr Direction R = Direction::R;
constexpr Direction D = Direction::D;

SearchQueue initialQueue(const Board& board) {
    SearchQueue queue;
    queue.front.push_back(SearchItem{unfoldSpiel(board), Steps{}});
    return queue;
}

// The literal tree walk: every move sequence in breadth-first order, no board remembered,
// each node examined when it is taken. Stops after `budget` nodes.
struct WalkResult {
    enum Kind { Found, Exhausted, OverBudget } kind;
    MovePath path;
    std::size_t examined = 0;
    std::size_t left = 0;
    std::size_t depth = 0;  // of the last node examined
};

// Pops first and looks at the budget second, so a tree of exactly `budget` nodes still counts as
// exhausted. With a budget of 10, ten nodes are examined and an eleventh is taken only to report
// OverBudget.
WalkResult referenceWalk(const Board& board, std::size_t budget) {
    SearchQueue queue = initialQueue(board);
    std::size_t examined = 0;
    for (;;) {
        auto popped = popQueue(std::move(queue));
        if (!popped) {
            return {WalkResult::Exhausted, {}, examined, 0};
        }
        SearchItem item = std::move(popped->first);
        queue = std::move(popped->second);
        // This node is taken but not examined. Items leave the queue in order of depth, so all
        // shallower nodes were examined without meeting the goal, and this depth is a lower bound
        // for the length of a solution.
        if (examined == budget) {
            return {WalkResult::OverBudget, {}, examined, 0, item.steps.path().size()};
        }
        ++examined;
        Examined node = examine(item.node);
        if (std::holds_alternative<Done>(node)) {
            return {WalkResult::Found, item.steps.path(), examined,
                    queue.front.size() + queue.back.size()};
        }
        std::vector<SearchItem> children;
        // Children keep the order in which examine lists them, and that order decides which of
        // several equally short paths is found first. Each child's steps extend the parent's,
        // which stay as they are for the next child.
        for (auto& [direction, child] : std::get<N>(node).children) {
            children.push_back(SearchItem{std::move(child), item.steps.push(direction)});
        }
        queue = pushAll(std::move(queue), std::move(children));
    }
}

struct SolvedCase {
    Board board;
    MovePath path;
    std::size_t examined;  // by the literal tree walk
};

const std::vector<SolvedCase>& solvedCases() {
    static const std::vector<SolvedCase> cases{
        {{{I(1), I(2), I(3)}, {I(4), I(5), I(6)}, {I(7), I(8), Loch}}, {}, 1},
        {{{I(1), I(2), I(3)}, {I(4), I(5), I(6)}, {I(7), Loch, I(8)}}, {R}, 4},
        {{{I(1), I(2), I(3)}, {I(4), I(5), Loch}, {I(7), I(8), I(6)}}, {D}, 4},
        {{{I(1), I(2), I(3)}, {I(4), I(5), I(6)}, {Loch, I(7), I(8)}}, {R, R}, 9},
        {{{I(1), I(2), I(3)}, {I(4), Loch, I(6)}, {I(7), I(5), I(8)}}, {D, R}, 17},
        {{{I(1), I(2), I(3)}, {I(4), I(6), Loch}, {I(7), I(5), I(8)}}, {L, D, R}, 24},
        {{{I(1), I(2), I(3)}, {I(4), I(8), I(5)}, {I(7), I(6), Loch}}, {L, U, R, D}, 40},
        // Ties: R before D, and U before R although R is declared first.
        {{{I(1), I(2), I(3)}, {I(4), Loch, I(8)}, {I(7), I(6), I(5)}}, {R, D, L, U, R, D}, 944},
        {{{I(1), I(2), I(3)}, {I(8), I(7), I(5)}, {Loch, I(4), I(6)}},
         {U, R, D, L, U, R, R, D},
         2584},
        {{{I(1), I(2), I(3)}, {I(4), I(5), I(7)}, {Loch, I(8), I(6)}},
         {U, R, R, D, L, U, L, D, R, R},
         20241},
        // Vertical moves drop an empty row.
        {{{}, {I(1), I(2), I(3)}, {I(4), I(5), I(6)}, {I(7), I(8), Loch}}, {U, D}, 9},
        {{{}, {I(1), I(2), I(3)}, {I(4), I(5), Loch}, {I(7), I(8), I(6)}}, {D}, 4},
    };
    return cases;
}

TEST(SearchTest, ListedBoardsGiveTheFirstShortestPath) {
    for (const SolvedCase& c : solvedCases()) {
        EXPECT_EQ(pathString(foldSolution(initialQueue(c.board)).path), pathString(c.path))
            << puzzle::boardString(c.board);
        EXPECT_EQ(searchGeneral(initialQueue(c.board)), (SearchOutcome{std::nullopt, c.path}))
            << puzzle::boardString(c.board);
    }
}

TEST(SearchTest, ReferenceWalkExaminesTheListedNumberOfNodes) {
    for (const SolvedCase& c : solvedCases()) {
        // The budget is above the largest listed count, 20241, so each of these walks can reach
        // its goal.
        const WalkResult walk = referenceWalk(c.board, 100000);
        EXPECT_EQ(walk.kind, WalkResult::Found) << puzzle::boardString(c.board);
        EXPECT_EQ(pathString(walk.path), pathString(c.path)) << puzzle::boardString(c.board);
        EXPECT_EQ(walk.examined, c.examined) << puzzle::boardString(c.board);
    }
    const Board oneMove{{I(1), I(2), I(3)}, {I(4), I(5), I(6)}, {I(7), Loch, I(8)}};
    // The walk takes the start, then the boards after L and U, then the goal after R: four nodes.
    // By then L has queued 2 children and U 4, which leaves 6; the goal's own children are not
    // made.
    EXPECT_EQ(referenceWalk(oneMove, 10).left, 6U);
    const Board tenMoves{{I(1), I(2), I(3)}, {I(4), I(5), I(7)}, {Loch, I(8), I(6)}};
    EXPECT_EQ(referenceWalk(tenMoves, 100000).left, 36854U);
}

TEST(SearchTest, APathAfterStepsAlreadyTakenKeepsThem) {
    SearchQueue queue;
    const Board oneMove{{I(1), I(2), I(3)}, {I(4), I(5), I(6)}, {I(7), Loch, I(8)}};
    // The item sits in `back` while `front` is empty, so the search has to find it there. The move
    // R then goes behind the U and D it already carries.
    queue.back.push_back(SearchItem{unfoldSpiel(oneMove), Steps{}.push(U).push(D)});
    EXPECT_EQ(foldSolution(std::move(queue)), (SearchOutcome{std::nullopt, {U, D, R}}));

    // A failure has no path, whatever steps led to the board.
    SearchQueue stuck;
    const Board noMove{{Loch, I(1), I(2)}, {I(3), I(4), I(5)}, {I(6), I(7), Loch}};
    stuck.front.push_back(SearchItem{unfoldSpiel(noMove), Steps{}.push(L)});
    EXPECT_EQ(foldSolution(std::move(stuck)),
              (SearchOutcome{SearchFailureKind::QueueExhausted, {}}));
}

std::optional<SearchFailureKind> failureOf(const Board& board) {
    return foldSolution(initialQueue(board)).failure;
}

TEST(SearchTest, AFiniteTreeWithoutGoalExhaustsTheQueue) {
    const Board cases[] = {
        {{Loch, I(1), I(2)}, {I(3), I(4), I(5)}, {I(6), I(7), Loch}},
        {{I(1), I(2), Loch}, {I(3), I(4), I(5)}, {Loch, I(6), I(7)}},
        {{I(1), Loch, Loch}, {I(2), I(3), I(4)}, {I(5), I(6), Loch}},
    };
    for (const Board& board : cases) {
        EXPECT_EQ(failureOf(board), SearchFailureKind::QueueExhausted)
            << puzzle::boardString(board);
        EXPECT_EQ(searchGeneral(initialQueue(board)).failure, SearchFailureKind::QueueExhausted);
        EXPECT_EQ(referenceWalk(board, 1000).kind, WalkResult::Exhausted);
    }
    // The start has children here, so the queue runs empty only after some moves.
    EXPECT_EQ(referenceWalk(cases[2], 1000).examined, 3U);
    EXPECT_EQ(failureText(SearchFailureKind::QueueExhausted),
              "Morvelt:58:30-60: Irrefutable pattern failed for pattern "
              "(Data.Maybe.Just (t, steps), q)\n");
}

TEST(SearchTest, AnInfiniteTreeWithoutGoalHasNoSolution) {
    const Board cases[] = {
        {{I(1), I(2), I(3)}, {I(4), I(5), I(6)}, {I(8), I(7), Loch}},
        {{I(1), I(2), I(3)}, {I(4), I(5), I(6)}, {I(7), I(9), Loch}},
        {{I(1), I(1), I(3)}, {I(4), I(5), I(6)}, {I(7), I(8), Loch}},
        {{I(1), I(2), I(3)}, {I(4), I(5), I(6)}, {I(7), I(8), I(9)}},
        {},
        {{}},
        {{I(1), I(2)}, {I(3), Loch}},
        {{Loch, I(1), I(2), I(3)}},
        {{Loch, Loch, I(1)}, {I(2), I(3), I(4)}, {I(5), I(6), I(7)}},
    };
    for (const Board& board : cases) {
        EXPECT_EQ(failureOf(board), SearchFailureKind::NoSolution) << puzzle::boardString(board);
        // These trees never end, so only the budget stops the walk, while the searches have to
        // conclude that no goal will come.
        EXPECT_EQ(referenceWalk(board, 2000).kind, WalkResult::OverBudget);
    }
    EXPECT_EQ(failureText(SearchFailureKind::NoSolution),
              "no solution: the goal board cannot be reached from this board");
}

TEST(SearchTest, TheGeneralSearchStopsAtItsMemoryBound) {
    const Board wide(3, Row(200, I(1)));
    // The same board fails under a bound of 1000 and is answered under the default one, so it is
    // the bound and not the board that causes the first failure.
    EXPECT_EQ(searchGeneral(initialQueue(wide), 1000).failure, SearchFailureKind::OutOfMemory);
    EXPECT_EQ(searchGeneral(initialQueue(wide)).failure, SearchFailureKind::NoSolution);
}

// Generated boards for the cross-check against the literal tree walk.
class BoardMaker {
  public:
    explicit BoardMaker(unsigned seed) : random_(seed) {}

    // A number from 0 to bound - 1; `bound` has to be at least 1, or the range is empty.
    int below(int bound) { return std::uniform_int_distribution<int>(0, bound - 1)(random_); }

    // A random walk of the hole from the goal, with the real moves.
    Board walkFromGoal(int moves) {
        Board board = puzzle::goalBoard;
        for (int i = 0; i < moves; ++i) {
            std::vector<Board> next;
            for (const puzzle::HoleMove move : puzzle::allMoves) {
                if (auto result = move(board)) {
                    next.push_back(std::move(result->board));
                }
            }
            // `next` is never empty, because a single hole on a 3 by 3 board has at least two
            // moves. The walk may step back, so `moves` is an upper limit for the shortest path
            // and not its length: two moves can end at the goal again.
            board = next[static_cast<std::size_t>(below(static_cast<int>(next.size())))];
        }
        return board;
    }

    // A board of the given shape; each cell is a hole with the given odds, else a number
    // from 1 to `numbers`.
    Board fill(const std::vector<std::size_t>& shape, int holePercent, int numbers) {
        Board board;
        for (const std::size_t length : shape) {
            Row row;
            for (std::size_t i = 0; i < length; ++i) {
                row.push_back(below(100) < holePercent ? Loch : I(1 + below(numbers)));
            }
            board.push_back(std::move(row));
        }
        return board;
    }

    std::vector<std::size_t> shape() {
        // One to four rows of 0 to 4 cells, so empty rows and rows of unequal length both occur.
        std::vector<std::size_t> lengths(static_cast<std::size_t>(1 + below(4)));
        for (std::size_t& length : lengths) {
            length = static_cast<std::size_t>(below(5));
        }
        return lengths;
    }

  private:
    std::mt19937 random_;
};

// The walk is the measure for the general search, and the general search for the packed one.
// searchPacked may return no value, and then only the first comparison remains.
void expectSameAsReference(const Board& board, std::size_t budget) {
    const WalkResult walk = referenceWalk(board, budget);
    const SearchOutcome general = searchGeneral(initialQueue(board));
    const std::optional<SearchOutcome> packed = searchPacked(board);
    if (packed) {
        EXPECT_EQ(*packed, general) << puzzle::boardString(board);
    }
    switch (walk.kind) {
        case WalkResult::Found:
            // The walk's path is the first in breadth-first order, so the search must return the
            // very same moves, not merely as many.
            EXPECT_EQ(general, (SearchOutcome{std::nullopt, walk.path}))
                << puzzle::boardString(board);
            break;
        case WalkResult::Exhausted:
            EXPECT_EQ(general.failure, SearchFailureKind::QueueExhausted)
                << puzzle::boardString(board);
            break;
        case WalkResult::OverBudget:
            // The walk neither found the goal nor ran out: either the path is longer than the
            // walk got, or the tree is infinite.
            EXPECT_NE(general.failure, SearchFailureKind::QueueExhausted)
                << puzzle::boardString(board);
            if (!general.failure) {
                // The walk cleared every depth before `depth`, so a shorter path would contradict
                // it. It has no path of its own to compare with, so the moves are replayed to see
                // that they end at the goal.
                EXPECT_GE(general.path.size(), walk.depth) << puzzle::boardString(board);
                EXPECT_TRUE(puzzle::isGoal(applyPath(board, general.path)))
                    << puzzle::boardString(board);
            }
            break;
    }
}

TEST(SearchCrossCheckTest, WalksFromTheGoal) {
    BoardMaker maker(1);
    for (int i = 0; i < 150; ++i) {
        expectSameAsReference(maker.walkFromGoal(maker.below(10)), 40000);
    }
}

TEST(SearchCrossCheckTest, ThreeByThreeWithSeveralHoles) {
    BoardMaker maker(2);
    for (int i = 0; i < 150; ++i) {
        Board board = maker.walkFromGoal(maker.below(8));
        // Turn one or two numbered tiles into holes.
        for (int extra = 1 + maker.below(2); extra > 0; --extra) {
            // The cell picked may already be a hole, so the board can gain fewer holes than
            // `extra` counts, or none.
            board[static_cast<std::size_t>(maker.below(3))]
                 [static_cast<std::size_t>(maker.below(3))] = Loch;
        }
        expectSameAsReference(board, 5000);
    }
}

TEST(SearchCrossCheckTest, BoardsOfOtherShapes) {
    BoardMaker maker(3);
    for (int i = 0; i < 200; ++i) {
        // The order in which these arguments draw their numbers is left to the compiler, so the
        // seed alone does not fix the boards across compilers.
        expectSameAsReference(maker.fill(maker.shape(), maker.below(60), 1 + maker.below(9)), 3000);
    }
    // The goal behind or around rows that the vertical moves drop, and without a hole.
    for (int i = 0; i < 60; ++i) {
        Board board = maker.walkFromGoal(maker.below(5));
        board.insert(board.begin() + maker.below(4), Row{});
        if (maker.below(3) == 0) {
            // The board now has four rows, so an index from 1 to 3 is in range. The 9 may land in
            // the inserted row, which is then no longer empty.
            board[1 + static_cast<std::size_t>(maker.below(3))].push_back(I(9));
        }
        expectSameAsReference(board, 20000);
    }
    for (int i = 0; i < 40; ++i) {
        expectSameAsReference(maker.fill({3, 3, 3}, 0, 9), 500);
    }
}

TEST(SearchTest, PathsAreShortestAndReachTheGoal) {
    const Distances distance = distancesFromGoal();
    // Half of the 9! = 362880 arrangements can be reached from the goal, which is 181440.
    ASSERT_EQ(distance.size(), 181440U);
    std::mt19937 random(5);
    std::vector<std::pair<std::array<int, 9>, int>> sample;
    for (const auto& entry : distance) {
        // About one board in a thousand, some 181, plus those at distance 31, the largest there is
        // for this puzzle.
        if (std::uniform_int_distribution<int>(0, 999)(random) < 1 || entry.second >= 31) {
            sample.push_back(entry);
        }
    }
    for (const auto& [cells, expected] : sample) {
        const Board board = boardOf(cells);
        const MovePath path = searchPacked(board)->path;
        EXPECT_EQ(static_cast<int>(path.size()), expected) << puzzle::boardString(board);
        EXPECT_TRUE(puzzle::isGoal(applyPath(board, path))) << puzzle::boardString(board);
    }
}

TEST(SearchTest, TheGeneralSearchAgreesWithThePackedOneOnFullBoards) {
    std::mt19937 random(9);
    std::array<int, 9> cells{1, 2, 3, 4, 5, 6, 7, 8, 0};
    for (int i = 0; i < 4; ++i) {
        std::shuffle(cells.begin(), cells.end(), random);
        const Board board = boardOf(cells);
        // The packed outcome is optional, so this also fails if searchPacked returns nothing. A
        // shuffle may give a board that cannot be solved, and then the failures have to match.
        EXPECT_EQ(searchGeneral(initialQueue(board)), searchPacked(board))
            << puzzle::boardString(board);
    }
}

}  // namespace
}  // namespace solver
