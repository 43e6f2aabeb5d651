#include "solver/compact_search.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <functional>

#include "puzzle/flat_board.hpp"
#include "solver/definition/general_search.hpp"
#include "solver/fold_solution.hpp"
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

// The claim the compact search rests on (fold_solution.hpp, claim 3), on every small board:
// its answer must be the plain search's, which checks the whole graph of reached boards for a
// cycle instead. Where the tree is finite, the literal tree walk must run out too; that the
// others are infinite the plain search's cycle has already shown. The program's answer, which
// decides boards of at most one hole by the rules, must be the plain search's on every board.
class CompactSearchExhaustive : public testing::TestWithParam<int> {};

TEST_P(CompactSearchExhaustive, DecidesAsThePlainSearchAndTheTreeWalk) {
    std::size_t index = 0;
    std::size_t finite = 0;
    std::size_t boards = 0;
    const auto check = [&](const Board& board) {
        if (index++ % 8 != static_cast<std::size_t>(GetParam())) {
            return;
        }
        const std::string plain = outcomeString(searchGeneral(queueOf(board)));
        // The program decides boards of at most one hole by the rules alone.
        ASSERT_EQ(outcomeString(foldSolution(queueOf(board))), plain) << puzzle::boardString(board);
        if (puzzle::holeCount(puzzle::flatOf(board)) < 2) {
            return;
        }
        ++boards;
        const SearchOutcome compact = searchCompact(puzzle::flatOf(board), searchMemoryBound);
        ASSERT_EQ(outcomeString(compact), plain) << puzzle::boardString(board);
        if (compact == SearchOutcome{SearchFailure::QueueExhausted}) {
            ++finite;
            ASSERT_EQ(referenceWalk(board, 1000000).kind, WalkResult::Exhausted)
                << puzzle::boardString(board);
        }
    };
    // Up to seven cells over the hole and two numbers, and up to nine over the hole and one
    // number, in up to four rows: every shape of the game's board and its smaller kin.
    everyBoard(4, 7, {Loch, I(1), I(2)}, check);
    everyBoard(4, 9, {Loch, I(1)}, check);
    EXPECT_GT(boards, 10000U);
    EXPECT_GT(finite, 50U);
}

INSTANTIATE_TEST_SUITE_P(Shards, CompactSearchExhaustive, testing::Range(0, 8));

// Compares the compact search with the plain search on a board of two holes or more whose
// plain search fits in 64 MiB; false when the board is not one to compare.
bool comparedWithThePlainSearch(const Board& board) {
    if (holeCount(puzzle::flatOf(board)) < 2) {
        return false;
    }
    const SearchOutcome plain = searchGeneral(queueOf(board), std::size_t{64} << 20);
    if (plain == SearchOutcome{SearchFailure::OutOfMemory}) {
        return false;
    }
    EXPECT_EQ(outcomeString(searchCompact(puzzle::flatOf(board), searchMemoryBound)),
              outcomeString(plain))
        << puzzle::boardString(board);
    return true;
}

// Three long rows over shorter ones, in any order, with holes among tiles whose numbers
// include 0 and the extremes: columns of three beyond the third, rows that regroup at the
// first vertical move, and cells that no move changes.
TEST(CompactSearchTest, WideBoardsAsThePlainSearch) {
    BoardMaker maker(17);
    std::size_t compared = 0;
    for (int i = 0; i < 1500; ++i) {
        std::vector<std::size_t> shape;
        for (int row = 0; row < 3; ++row) {
            shape.push_back(static_cast<std::size_t>(3 + maker.below(6)));
        }
        for (int extra = maker.below(4); extra > 0; --extra) {
            shape.insert(shape.begin() + maker.below(static_cast<int>(shape.size()) + 1),
                         static_cast<std::size_t>(maker.below(6)));
        }
        Board board = maker.fill(shape, 10 + maker.below(40), 3, -1);
        Row& longest =
            *std::max_element(board.begin(), board.end(),
                              [](const Row& a, const Row& b) { return a.size() < b.size(); });
        longest[static_cast<std::size_t>(maker.below(static_cast<int>(longest.size())))] =
            I(maker.below(2) == 0 ? INT32_MIN : INT32_MAX);
        compared += comparedWithThePlainSearch(board) ? 1 : 0;
    }
    EXPECT_GT(compared, 1000U);
}

// Boards of many rows, mostly holes: the root's own moves, tried on the board as read,
// decide most of them (L gives the root back, R or D is not refused, U gives it back), and
// the rest go on to the frame. Rows of three among rows of other lengths, sorted or not,
// and three long rows whose columns of three lie beyond the third, over or under the rest.
TEST(CompactSearchTest, BoardsOfManyRowsFullOfHolesAsThePlainSearch) {
    BoardMaker maker(43);
    std::size_t compared = 0;
    for (int i = 0; i < 1200; ++i) {
        std::vector<std::size_t> shape;
        for (int row = 4 + maker.below(24); row > 0; --row) {
            shape.push_back(maker.below(3) == 0 ? static_cast<std::size_t>(maker.below(5)) : 3);
        }
        if (i % 2 == 1) {
            const std::size_t longest = static_cast<std::size_t>(4 + maker.below(12));
            std::erase_if(shape, [](std::size_t length) { return length > 3; });
            shape.resize(std::min<std::size_t>(shape.size(), 6));
            const auto at = shape.begin() + maker.below(static_cast<int>(shape.size()) + 1);
            shape.insert(at, 3, longest);
        }
        if (maker.below(4) == 0) {
            std::sort(shape.rbegin(), shape.rend());
        }
        const Board board = maker.fill(shape, 50 + maker.below(51), 1 + maker.below(3));
        compared += comparedWithThePlainSearch(board) ? 1 : 0;
    }
    EXPECT_GT(compared, 1000U);
}

// The bound counts every array the search holds, with the one rule of memory_bound.hpp: the
// set's, the frame's and the moved board's. Below the bytes it needs, the search stops.
TEST(CompactSearchTest, StopsAtItsMemoryBound) {
    // A finite tree: three holes that only move left.
    const Board board{{I(1), Loch, Loch}, {I(2), I(3), I(4)}, {I(5), I(6), Loch}};
    // What the frame, the root, the set, the moves each of its boards leads on by and the
    // moved board hold when the last board is taken.
    constexpr std::size_t neededBytes = 880;
    EXPECT_EQ(searchCompact(puzzle::flatOf(board), searchMemoryBound),
              SearchOutcome{SearchFailure::QueueExhausted});
    EXPECT_EQ(searchCompact(puzzle::flatOf(board), neededBytes),
              SearchOutcome{SearchFailure::QueueExhausted});
    EXPECT_EQ(searchCompact(puzzle::flatOf(board), neededBytes - 1),
              SearchOutcome{SearchFailure::OutOfMemory});
    EXPECT_EQ(searchCompact(puzzle::flatOf(board), 16), SearchOutcome{SearchFailure::OutOfMemory});
}

}  // namespace
}  // namespace solver
