#include "solver/fold_solution.hpp"

#include <gtest/gtest.h>

#include <variant>

#include "solver/definition/general_search.hpp"
#include "tests/oracles.hpp"
#include "tests/support.hpp"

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
    const SearchOutcome plain = searchGeneral(initialQueue(board), bound);
    if (plain == SearchOutcome{SearchFailure::OutOfMemory}) {
        ++count.skipped;
        return;
    }
    ++count.compared;
    EXPECT_EQ(outcomeString(foldSolution(initialQueue(board))), outcomeString(plain))
        << puzzle::boardString(board);
}

TEST(FoldSolutionTest, BoardsOfEveryShapeGetThePlainSearchsAnswer) {
    BoardMaker maker(21);
    Comparison count;
    for (int i = 0; i < 3000; ++i) {
        // 0 to 6 rows of 0 to 6 tiles, holes from none to most cells, numbers repeated,
        // negative or not.
        const Board board =
            maker.fill(maker.shape(6, 6), maker.below(70), 1 + maker.below(9), -maker.below(3));
        expectSameAsPlainSearch(board, count);
    }
    // Long rows, and many rows of one tile.
    for (int i = 0; i < 200; ++i) {
        std::vector<std::size_t> shape = maker.shape(3, 3);
        shape.insert(shape.begin() + maker.below(static_cast<int>(shape.size()) + 1),
                     static_cast<std::size_t>(10 + maker.below(30)));
        expectSameAsPlainSearch(maker.fill(shape, maker.below(50), 4), count);
        std::vector<std::size_t> tall = maker.shape(3, 4);
        tall.insert(tall.end(), static_cast<std::size_t>(5 + maker.below(30)), 1);
        expectSameAsPlainSearch(maker.fill(tall, maker.below(50), 4), count);
    }
    EXPECT_GT(count.compared, 20 * count.skipped);
}

TEST(FoldSolutionTest, ThreeRowsOfThreeWithHolesAndRepeatedNumbers) {
    BoardMaker maker(22);
    Comparison count;
    // A board of one hole and many distinct numbers reaches up to 181,440 boards, which makes
    // the plain search slow; the small bound leaves those out.
    constexpr std::size_t smallBound = std::size_t{4} << 20;
    for (int i = 0; i < 1500; ++i) {
        expectSameAsPlainSearch(maker.fill({3, 3, 3}, maker.below(100), 1 + maker.below(9)), count,
                                smallBound);
    }
    // Each hole count from two to nine, on the goal's tiles.
    for (int holes = 2; holes <= 9; ++holes) {
        for (int i = 0; i < 40; ++i) {
            Board board = maker.walkFromGoal(maker.below(20));
            for (int made = 1; made < holes;) {
                puzzle::Tile& tile = board[static_cast<std::size_t>(maker.below(3))]
                                          [static_cast<std::size_t>(maker.below(3))];
                if (!tile.isLoch()) {
                    tile = Loch;
                    ++made;
                }
            }
            expectSameAsPlainSearch(board, count, smallBound);
        }
    }
    EXPECT_GT(count.compared, 10 * count.skipped);
}

TEST(FoldSolutionTest, TheGoalsRowsAmongEmptyRows) {
    BoardMaker maker(23);
    Comparison count;
    for (int i = 0; i < 400; ++i) {
        Board board = maker.walkFromGoal(maker.below(14));
        for (int rows = 1 + maker.below(3); rows > 0; --rows) {
            board.insert(board.begin() + maker.below(static_cast<int>(board.size()) + 1), Row{});
        }
        expectSameAsPlainSearch(board, count);
    }
    EXPECT_EQ(count.skipped, 0);
}

TEST(FoldSolutionTest, FarBoardsAmongEmptyRowsTakeTheFirstShortestPathWithAVerticalMove) {
    // Both boards that need 31 moves, and the two listed ties, with empty rows before,
    // between and after their rows: the plain search takes a while for these.
    const Board boards[] = {
        {{I(8), I(6), I(7)}, {I(2), I(5), I(4)}, {I(3), Loch, I(1)}},
        {{I(6), I(4), I(7)}, {I(8), I(5), Loch}, {I(3), I(2), I(1)}},
        {{I(1), I(2), I(3)}, {I(4), Loch, I(8)}, {I(7), I(6), I(5)}},
        {{I(1), I(2), I(3)}, {I(8), I(7), I(5)}, {Loch, I(4), I(6)}},
    };
    Comparison count;
    for (std::size_t b = 0; b < std::size(boards); ++b) {
        Board board = boards[b];
        board.insert(board.begin() + static_cast<std::ptrdiff_t>(b % 4), Row{});
        expectSameAsPlainSearch(board, count, searchMemoryBound);
    }
    EXPECT_EQ(count.skipped, 0);
}

TEST(FoldSolutionTest, FullBoardsAgreeWithThePlainSearch) {
    std::mt19937 random(9);
    std::array<int, 9> cells{1, 2, 3, 4, 5, 6, 7, 8, 0};
    Comparison count;
    for (int i = 0; i < 4; ++i) {
        std::shuffle(cells.begin(), cells.end(), random);
        expectSameAsPlainSearch(boardOf(cells), count, searchMemoryBound);
    }
    EXPECT_EQ(count.skipped, 0);
}

TEST(FoldSolutionTest, QueuesOfSeveralItemsAreServedInOrder) {
    // Two items: the head, whose board needs two moves, and behind it the goal, reached by
    // one step already. The head is examined first and is not the goal; the goal item is
    // taken next, so its step is the answer.
    SearchQueue queue;
    const Board twoMoves{{I(1), I(2), I(3)}, {I(4), I(5), I(6)}, {Loch, I(7), I(8)}};
    queue.front.push_back(SearchItem{unfoldSpiel(puzzle::goalBoard), Steps{}.push(Direction::U)});
    queue.front.push_back(SearchItem{unfoldSpiel(twoMoves), Steps{}});
    EXPECT_EQ(foldSolution(std::move(queue)), SearchOutcome{MovePath{Direction::U}});
    EXPECT_EQ(foldSolution(SearchQueue{}), SearchOutcome{SearchFailure::QueueExhausted});
}

}  // namespace
}  // namespace solver
