#include "solver/definition/general_search.hpp"

#include <gtest/gtest.h>

#include <array>
#include <map>
#include <random>
#include <variant>

#include "puzzle/moves.hpp"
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

TEST(GeneralSearchTest, ListedBoardsGiveTheFirstShortestPath) {
    for (const SolvedCase& c : solvedCases()) {
        EXPECT_EQ(outcomeString(foldSolution(initialQueue(c.board))), pathString(c.path))
            << puzzle::boardString(c.board);
        EXPECT_EQ(searchGeneral(initialQueue(c.board)), SearchOutcome{c.path})
            << puzzle::boardString(c.board);
    }
}

TEST(GeneralSearchTest, ReferenceWalkExaminesTheListedNumberOfNodes) {
    for (const SolvedCase& c : solvedCases()) {
        const WalkResult walk = referenceWalk(c.board, 100000);
        EXPECT_EQ(walk.kind, WalkResult::Found) << puzzle::boardString(c.board);
        EXPECT_EQ(pathString(walk.path), pathString(c.path)) << puzzle::boardString(c.board);
        EXPECT_EQ(walk.examined, c.examined) << puzzle::boardString(c.board);
    }
    const Board oneMove{{I(1), I(2), I(3)}, {I(4), I(5), I(6)}, {I(7), Loch, I(8)}};
    EXPECT_EQ(referenceWalk(oneMove, 10).left, 6U);
    const Board tenMoves{{I(1), I(2), I(3)}, {I(4), I(5), I(7)}, {Loch, I(8), I(6)}};
    EXPECT_EQ(referenceWalk(tenMoves, 100000).left, 36854U);
}

TEST(GeneralSearchTest, APathAfterStepsAlreadyTakenKeepsThem) {
    SearchQueue queue;
    const Board oneMove{{I(1), I(2), I(3)}, {I(4), I(5), I(6)}, {I(7), Loch, I(8)}};
    queue.back.push_back(SearchItem{unfoldSpiel(oneMove), Steps{}.push(U).push(D)});
    EXPECT_EQ(foldSolution(std::move(queue)), (SearchOutcome{MovePath{U, D, R}}));

    // A failure has no path, whatever steps led to the board.
    SearchQueue stuck;
    const Board noMove{{Loch, I(1), I(2)}, {I(3), I(4), I(5)}, {I(6), I(7), Loch}};
    stuck.front.push_back(SearchItem{unfoldSpiel(noMove), Steps{}.push(L)});
    EXPECT_EQ(foldSolution(std::move(stuck)), SearchOutcome{SearchFailure::QueueExhausted});
}

// The failure of a search, or nothing for a path.
std::optional<SearchFailure> failureOf(const SearchOutcome& outcome) {
    if (const auto* failure = std::get_if<SearchFailure>(&outcome)) {
        return *failure;
    }
    return std::nullopt;
}

std::optional<SearchFailure> failureOf(const Board& board) {
    return failureOf(foldSolution(initialQueue(board)));
}

TEST(GeneralSearchTest, AFiniteTreeWithoutGoalExhaustsTheQueue) {
    const Board cases[] = {
        {{Loch, I(1), I(2)}, {I(3), I(4), I(5)}, {I(6), I(7), Loch}},
        {{I(1), I(2), Loch}, {I(3), I(4), I(5)}, {Loch, I(6), I(7)}},
        {{I(1), Loch, Loch}, {I(2), I(3), I(4)}, {I(5), I(6), Loch}},
    };
    for (const Board& board : cases) {
        EXPECT_EQ(failureOf(board), SearchFailure::QueueExhausted) << puzzle::boardString(board);
        EXPECT_EQ(failureOf(searchGeneral(initialQueue(board))), SearchFailure::QueueExhausted);
        EXPECT_EQ(referenceWalk(board, 1000).kind, WalkResult::Exhausted);
    }
    EXPECT_EQ(referenceWalk(cases[2], 1000).examined, 3U);
    EXPECT_EQ(failureText(SearchFailure::QueueExhausted),
              "Morvelt:58:30-60: Irrefutable pattern failed for pattern "
              "(Data.Maybe.Just (t, steps), q)\n");
}

TEST(GeneralSearchTest, AnInfiniteTreeWithoutGoalHasNoSolution) {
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
        EXPECT_EQ(failureOf(board), SearchFailure::NoSolution) << puzzle::boardString(board);
        EXPECT_EQ(referenceWalk(board, 2000).kind, WalkResult::OverBudget);
    }
    EXPECT_EQ(failureText(SearchFailure::NoSolution),
              "no solution: the goal board cannot be reached from this board");
}

TEST(GeneralSearchTest, TheGeneralSearchStopsAtItsMemoryBound) {
    const Board wide(3, Row(200, I(1)));
    EXPECT_EQ(failureOf(searchGeneral(initialQueue(wide), 1000)), SearchFailure::OutOfMemory);
    EXPECT_EQ(failureOf(searchGeneral(initialQueue(wide))), SearchFailure::NoSolution);
}

void expectSameAsReference(const Board& board, std::size_t budget) {
    const WalkResult walk = referenceWalk(board, budget);
    const SearchOutcome general = searchGeneral(initialQueue(board));
    switch (walk.kind) {
        case WalkResult::Found:
            EXPECT_EQ(general, SearchOutcome{walk.path}) << puzzle::boardString(board);
            break;
        case WalkResult::Exhausted:
            EXPECT_EQ(failureOf(general), SearchFailure::QueueExhausted)
                << puzzle::boardString(board);
            break;
        case WalkResult::OverBudget:
            // The walk neither found the goal nor ran out: either the path is longer than the
            // walk got, or the tree is infinite.
            EXPECT_NE(failureOf(general), SearchFailure::QueueExhausted)
                << puzzle::boardString(board);
            if (const auto* path = std::get_if<MovePath>(&general)) {
                EXPECT_GE(path->size(), walk.depth) << puzzle::boardString(board);
                EXPECT_TRUE(puzzle::isGoal(applyPath(board, *path))) << puzzle::boardString(board);
            }
            break;
    }
}

TEST(GeneralSearchCrossCheckTest, WalksFromTheGoal) {
    BoardMaker maker(1);
    for (int i = 0; i < 150; ++i) {
        expectSameAsReference(maker.walkFromGoal(maker.below(10)), 40000);
    }
}

TEST(GeneralSearchCrossCheckTest, ThreeByThreeWithSeveralHoles) {
    BoardMaker maker(2);
    for (int i = 0; i < 150; ++i) {
        Board board = maker.walkFromGoal(maker.below(8));
        // Turn one or two numbered tiles into holes.
        for (int extra = 1 + maker.below(2); extra > 0; --extra) {
            board[static_cast<std::size_t>(maker.below(3))]
                 [static_cast<std::size_t>(maker.below(3))] = Loch;
        }
        expectSameAsReference(board, 5000);
    }
}

TEST(GeneralSearchCrossCheckTest, BoardsOfOtherShapes) {
    BoardMaker maker(3);
    for (int i = 0; i < 200; ++i) {
        expectSameAsReference(maker.fill(maker.shape(), maker.below(60), 1 + maker.below(9)), 3000);
    }
    // The goal behind or around rows that the vertical moves drop, and without a hole.
    for (int i = 0; i < 60; ++i) {
        Board board = maker.walkFromGoal(maker.below(5));
        board.insert(board.begin() + maker.below(4), Row{});
        if (maker.below(3) == 0) {
            board[1 + static_cast<std::size_t>(maker.below(3))].push_back(I(9));
        }
        expectSameAsReference(board, 20000);
    }
    for (int i = 0; i < 40; ++i) {
        expectSameAsReference(maker.fill({3, 3, 3}, 0, 9), 500);
    }
}

}  // namespace
}  // namespace solver
