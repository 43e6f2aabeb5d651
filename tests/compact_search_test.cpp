#include "solver/compact_search.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "solver/fold_solution.hpp"
#include "solver/general_search.hpp"
#include "tests/oracles.hpp"
#include "tests/support.hpp"

namespace solver {
namespace {

using puzzle::Board;
using puzzle::I;
using puzzle::Loch;
using puzzle::Row;

// Calls `visit` with every board of at most `rows` rows and at most `cells` cells, each cell
// one of `tiles`.
void everyBoard(std::size_t rows, std::size_t cells, const std::vector<puzzle::Tile>& tiles,
                const std::function<void(const Board&)>& visit) {
    Board board;
    std::function<void(std::size_t)> extend = [&](std::size_t left) {
        visit(board);
        if (board.size() == rows) {
            return;
        }
        // A new row of every length that fits, with every filling.
        for (std::size_t length = 0; length <= left; ++length) {
            std::vector<std::size_t> digits(length, 0);
            for (;;) {
                Row row;
                for (const std::size_t digit : digits) {
                    row.push_back(tiles[digit]);
                }
                board.push_back(std::move(row));
                extend(left - length);
                board.pop_back();
                std::size_t k = 0;
                while (k < length && ++digits[k] == tiles.size()) {
                    digits[k++] = 0;
                }
                if (k == length) {
                    break;
                }
            }
        }
    };
    extend(cells);
}

// The claim the compact search rests on, on every small board: the first board that admits R
// or D, or that a move gives back, decides "no solution", and a search that meets none of
// them has exhausted a finite tree. The plain search checks the whole graph of reached
// boards for a cycle instead; the literal tree walk must run out exactly on finite trees.
// The program's answer, which decides boards of at most one hole by the rules, must be the
// plain search's on every board.
class CompactSearchExhaustive : public testing::TestWithParam<int> {};

TEST_P(CompactSearchExhaustive, DecidesAsThePlainSearchAndTheTreeWalk) {
    std::size_t index = 0;
    std::size_t finite = 0;
    std::size_t boards = 0;
    const auto check = [&](const Board& board) {
        if (index++ % 8 != static_cast<std::size_t>(GetParam())) {
            return;
        }
        const std::string plain = outcomeString(searchGeneral(initialQueue(board)));
        // The program decides boards of at most one hole by the rules alone.
        ASSERT_EQ(outcomeString(foldSolution(initialQueue(board))), plain)
            << puzzle::boardString(board);
        if (puzzle::holeCount(board) < 2) {
            return;
        }
        ++boards;
        const SearchOutcome compact = searchCompact(board, searchMemoryBound);
        ASSERT_EQ(outcomeString(compact), plain) << puzzle::boardString(board);
        const bool exhausted = compact == SearchOutcome{SearchFailure::QueueExhausted};
        finite += exhausted ? 1 : 0;
        const WalkResult walk = referenceWalk(board, exhausted ? 1000000 : 40);
        ASSERT_EQ(walk.kind == WalkResult::Exhausted, exhausted) << puzzle::boardString(board);
    };
    // Up to seven cells over the hole and two numbers, and up to nine over the hole and one
    // number, in up to four rows: every shape of the game's board and its smaller kin.
    everyBoard(4, 7, {Loch, I(1), I(2)}, check);
    everyBoard(4, 9, {Loch, I(1)}, check);
    EXPECT_GT(boards, 10000U);
    EXPECT_GT(finite, 50U);
}

INSTANTIATE_TEST_SUITE_P(Shards, CompactSearchExhaustive, testing::Range(0, 8));

TEST(CompactSearchTest, StopsAtItsMemoryBound) {
    // Every board is new and finite: three holes that only move left, over a long row.
    const Board board{{Loch, I(1), I(2)}, {I(3), Loch, Loch}, {I(4), I(5), Loch}};
    EXPECT_EQ(searchCompact(board, searchMemoryBound),
              SearchOutcome{SearchFailure::QueueExhausted});
    EXPECT_EQ(searchCompact(board, 16), SearchOutcome{SearchFailure::OutOfMemory});
}

}  // namespace
}  // namespace solver
