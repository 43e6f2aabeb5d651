#include "solver/definition/general_search.hpp"

#include <gtest/gtest.h>

#include <string>
#include <variant>
#include <vector>

#include "solver/fold_solution.hpp"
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

// Boards whose outcome is known, with the number of nodes that the literal tree walk examines
// to reach it: each node examined once, boards met again examined again. The program and the
// plain search must give the outcome; the walk must give it after exactly that many nodes,
// which holds only for a walk of every move sequence in breadth-first order.
struct ListedCase {
    Board board;
    SearchOutcome outcome;
    std::size_t examined;  // by the literal walk; 0 where it never ends (no solution)
};

void PrintTo(const ListedCase& c, std::ostream* out) {
    *out << puzzle::boardString(c.board);
}

const std::vector<ListedCase>& listedCases() {
    static const std::vector<ListedCase> cases{
        {{{I(1), I(2), I(3)}, {I(4), I(5), I(6)}, {I(7), I(8), Loch}}, MovePath{}, 1},
        {{{I(1), I(2), I(3)}, {I(4), I(5), I(6)}, {I(7), Loch, I(8)}}, MovePath{R}, 4},
        {{{I(1), I(2), I(3)}, {I(4), I(5), Loch}, {I(7), I(8), I(6)}}, MovePath{D}, 4},
        {{{I(1), I(2), I(3)}, {I(4), I(5), I(6)}, {Loch, I(7), I(8)}}, MovePath{R, R}, 9},
        {{{I(1), I(2), I(3)}, {I(4), Loch, I(6)}, {I(7), I(5), I(8)}}, MovePath{D, R}, 17},
        {{{I(1), I(2), I(3)}, {I(4), I(6), Loch}, {I(7), I(5), I(8)}}, MovePath{L, D, R}, 24},
        {{{I(1), I(2), I(3)}, {I(4), I(8), I(5)}, {I(7), I(6), Loch}}, MovePath{L, U, R, D}, 40},
        // Ties: R before D, and U before R although R is declared first.
        {{{I(1), I(2), I(3)}, {I(4), Loch, I(8)}, {I(7), I(6), I(5)}},
         MovePath{R, D, L, U, R, D},
         944},
        {{{I(1), I(2), I(3)}, {I(8), I(7), I(5)}, {Loch, I(4), I(6)}},
         MovePath{U, R, D, L, U, R, R, D},
         2584},
        {{{I(1), I(2), I(3)}, {I(4), I(5), I(7)}, {Loch, I(8), I(6)}},
         MovePath{U, R, R, D, L, U, L, D, R, R},
         20241},
        // Vertical moves drop an empty row.
        {{{}, {I(1), I(2), I(3)}, {I(4), I(5), I(6)}, {I(7), I(8), Loch}}, MovePath{U, D}, 9},
        {{{}, {I(1), I(2), I(3)}, {I(4), I(5), Loch}, {I(7), I(8), I(6)}}, MovePath{D}, 4},
        // Finite trees without the goal: the moves run out.
        {{{Loch, I(1), I(2)}, {I(3), I(4), I(5)}, {I(6), I(7), Loch}},
         SearchFailure::QueueExhausted,
         1},
        {{{I(1), I(2), Loch}, {I(3), I(4), I(5)}, {Loch, I(6), I(7)}},
         SearchFailure::QueueExhausted,
         1},
        {{{I(1), Loch, Loch}, {I(2), I(3), I(4)}, {I(5), I(6), Loch}},
         SearchFailure::QueueExhausted,
         3},
        // Infinite trees without the goal.
        {{{I(1), I(2), I(3)}, {I(4), I(5), I(6)}, {I(8), I(7), Loch}},
         SearchFailure::NoSolution,
         0},
        {{{I(1), I(2), I(3)}, {I(4), I(5), I(6)}, {I(7), I(9), Loch}},
         SearchFailure::NoSolution,
         0},
        {{{I(1), I(1), I(3)}, {I(4), I(5), I(6)}, {I(7), I(8), Loch}},
         SearchFailure::NoSolution,
         0},
        {{{I(1), I(2), I(3)}, {I(4), I(5), I(6)}, {I(7), I(8), I(9)}},
         SearchFailure::NoSolution,
         0},
        {{}, SearchFailure::NoSolution, 0},
        {{{}}, SearchFailure::NoSolution, 0},
        {{{I(1), I(2)}, {I(3), Loch}}, SearchFailure::NoSolution, 0},
        {{{Loch, I(1), I(2), I(3)}}, SearchFailure::NoSolution, 0},
        {{{Loch, Loch, I(1)}, {I(2), I(3), I(4)}, {I(5), I(6), I(7)}},
         SearchFailure::NoSolution,
         0},
    };
    return cases;
}

// One test per row, so that the slow rows (a no-solution board of one hole searches all
// 181,440 of its arrangements) run side by side.
class ListedBoards : public testing::TestWithParam<ListedCase> {};

TEST_P(ListedBoards, GiveTheirOutcome) {
    const ListedCase& c = GetParam();
    EXPECT_EQ(outcomeString(foldSolution(queueOf(c.board))), outcomeString(c.outcome));
    EXPECT_EQ(searchGeneral(queueOf(c.board)), c.outcome);
    const WalkResult walk = referenceWalk(c.board, 25000);
    if (const auto* path = std::get_if<MovePath>(&c.outcome)) {
        EXPECT_EQ(walk.kind, WalkResult::Found);
        EXPECT_EQ(pathString(walk.path), pathString(*path));
    } else if (c.outcome == SearchOutcome{SearchFailure::QueueExhausted}) {
        EXPECT_EQ(walk.kind, WalkResult::Exhausted);
    } else {
        EXPECT_EQ(walk.kind, WalkResult::OverBudget);
        return;
    }
    EXPECT_EQ(walk.examined, c.examined);
}

INSTANTIATE_TEST_SUITE_P(GeneralSearchTest, ListedBoards, testing::ValuesIn(listedCases()));

TEST(GeneralSearchTest, APathAfterStepsAlreadyTakenKeepsThem) {
    const Board oneMove{{I(1), I(2), I(3)}, {I(4), I(5), I(6)}, {I(7), Loch, I(8)}};
    const auto queued = [&] {
        SearchQueue queue;
        queue.back.push_back(
            SearchItem{unfoldSpiel(puzzle::flatOf(oneMove)), Steps{}.push(U).push(D)});
        return queue;
    };
    EXPECT_EQ(foldSolution(queued()), (SearchOutcome{MovePath{U, D, R}}));
    EXPECT_EQ(searchGeneral(queued()), (SearchOutcome{MovePath{U, D, R}}));

    // A failure has no path, whatever steps led to the board.
    SearchQueue stuck;
    const Board noMove{{Loch, I(1), I(2)}, {I(3), I(4), I(5)}, {I(6), I(7), Loch}};
    stuck.front.push_back(SearchItem{unfoldSpiel(puzzle::flatOf(noMove)), Steps{}.push(L)});
    EXPECT_EQ(foldSolution(std::move(stuck)), SearchOutcome{SearchFailure::QueueExhausted});
}

TEST(GeneralSearchTest, EveryItemOfTheQueueIsAKnownBoard) {
    // Both items wait in `back`: a board one move from the goal, taken first, and the goal.
    // The search knows each item's board before it takes the first, so the first one's move to
    // the goal meets a known board and the goal item, with no steps, is the answer.
    const Board oneMove{{I(1), I(2), I(3)}, {I(4), I(5), I(6)}, {I(7), Loch, I(8)}};
    const auto queued = [&] {
        SearchQueue queue;
        queue.back.push_back(SearchItem{unfoldSpiel(puzzle::flatOf(oneMove)), Steps{}});
        queue.back.push_back(SearchItem{unfoldSpiel(puzzle::flatOf(puzzle::goalBoard())), Steps{}});
        return queue;
    };
    EXPECT_EQ(searchGeneral(queued()), SearchOutcome{MovePath{}});
    EXPECT_EQ(foldSolution(queued()), SearchOutcome{MovePath{}});
}

// Each board is counted by `heapBytes`, twice (the queue's board and the set's copy): the goal
// holds 160 bytes (the flat board of 48, its nine tiles of 80 with the allocator's header, its
// three row lengths of 32), the row [I 1,I 2,I 3,I 4] 128 (the flat board of 48, its four
// tiles of 48 with the header, its one row length of 32). The bounds lie just below and just
// above those sums held twice.
TEST(GeneralSearchTest, TheBoundCountsEveryBoardTwiceWithTheAllocatorsHeader) {
    const struct {
        Board board;
        std::size_t bound;
        SearchOutcome outcome;
    } cases[] = {
        {puzzle::goalBoard(), 312, SearchFailure::OutOfMemory},
        {puzzle::goalBoard(), 320, MovePath{}},
        {{{I(1), I(2), I(3), I(4)}}, 248, SearchFailure::OutOfMemory},
        {{{I(1), I(2), I(3), I(4)}}, 256, SearchFailure::NoSolution},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(searchGeneral(queueOf(c.board), c.bound), c.outcome)
            << puzzle::boardString(c.board) << " within " << c.bound << " bytes";
    }
}

TEST(GeneralSearchTest, ABoardOfMoreThanHalfTheDefaultBoundFits) {
    // Five million rows [I 1]: the board holds 280,000,040 bytes, twice 560,000,080, more than
    // half of the default bound and less than all of it.
    const Board tall(5'000'000, Row{I(1)});
    EXPECT_EQ(searchGeneral(queueOf(tall)), SearchOutcome{SearchFailure::NoSolution});
}

// The plain search against the literal walk, on every kind of board: where the walk decides,
// the outcome must be the walk's; where it runs over its budget, the search must not exhaust
// the queue, and a path it gives must be at least as long as the walk got and reach the goal.
void expectSameAsReference(const Board& board, std::size_t budget) {
    const WalkResult walk = referenceWalk(board, budget);
    const SearchOutcome general = searchGeneral(queueOf(board));
    switch (walk.kind) {
        case WalkResult::Found:
            EXPECT_EQ(general, SearchOutcome{walk.path}) << puzzle::boardString(board);
            break;
        case WalkResult::Exhausted:
            EXPECT_EQ(general, SearchOutcome{SearchFailure::QueueExhausted})
                << puzzle::boardString(board);
            break;
        case WalkResult::OverBudget:
            EXPECT_NE(general, SearchOutcome{SearchFailure::QueueExhausted})
                << puzzle::boardString(board);
            EXPECT_NE(general, SearchOutcome{SearchFailure::OutOfMemory})
                << puzzle::boardString(board);
            if (const auto* path = std::get_if<MovePath>(&general)) {
                EXPECT_GE(path->size(), walk.depth) << puzzle::boardString(board);
                EXPECT_TRUE(puzzle::isGoal(applyPath(board, *path))) << puzzle::boardString(board);
            }
            break;
    }
}

TEST(GeneralSearchCrossCheckTest, GeneratedBoardsGetTheLiteralWalksOutcome) {
    const struct {
        const char* kind;
        int count;
        std::size_t budget;  // nodes of the walk
        Board (*make)(BoardMaker&);
    } families[] = {
        {"walks of the hole from the goal", 150, 40000,
         [](BoardMaker& maker) { return maker.walkFromGoal(maker.below(10)); }},
        {"three rows of three with one or two holes more", 150, 5000,
         [](BoardMaker& maker) {
             Board board = maker.walkFromGoal(maker.below(8));
             for (int extra = 1 + maker.below(2); extra > 0; --extra) {
                 board[static_cast<std::size_t>(maker.below(3))]
                      [static_cast<std::size_t>(maker.below(3))] = Loch;
             }
             return board;
         }},
        {"other shapes", 200, 3000,
         [](BoardMaker& maker) {
             return maker.fill(maker.shape(), maker.below(60), 1 + maker.below(9));
         }},
        {"the goal's rows around an empty row, some with a tile more", 60, 20000,
         [](BoardMaker& maker) {
             Board board = maker.walkFromGoal(maker.below(5));
             board.insert(board.begin() + maker.below(4), Row{});
             if (maker.below(3) == 0) {
                 board[1 + static_cast<std::size_t>(maker.below(3))].push_back(I(9));
             }
             return board;
         }},
        {"three rows of three without a hole", 40, 500,
         [](BoardMaker& maker) {
             return maker.fill({3, 3, 3}, 0, 9);
         }},
    };
    BoardMaker maker(1);
    for (const auto& family : families) {
        SCOPED_TRACE(family.kind);
        for (int i = 0; i < family.count; ++i) {
            expectSameAsReference(family.make(maker), family.budget);
        }
    }
}

}  // namespace
}  // namespace solver
