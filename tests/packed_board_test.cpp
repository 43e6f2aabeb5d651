/*
 * Checks the packed form of three-by-three boards against the plain board code. A Coding is made
 * from a board, packs it into a Word and unpacks it again, while move works on the Word alone.
 * Random boards from fixed seeds go through both forms, and the results must agree, refusals
 * included.
 */
#include "solver/packed_board.hpp"

#include <gtest/gtest.h>

#include <random>

#include "puzzle/moves.hpp"
#include "tests/support.hpp"

namespace solver::packed {
namespace {

using puzzle::Board;
using puzzle::Direction;

Board randomThreeByThree(std::mt19937& random) {
    // Few distinct numbers and a random share of holes, so that repeated numbers and
    // rows and columns with two or three holes come up often.
    const int holePercent = std::uniform_int_distribution<int>(0, 100)(random);
    // Numbers run from -2 to distinct - 3, so 1 gives only -2 and 9 gives -2 to 6; zero and
    // negative numbers must pack too.
    const int distinct = std::uniform_int_distribution<int>(1, 9)(random);
    Board board(3, puzzle::Row(3));
    for (auto& row : board) {
        for (auto& tile : row) {
            if (std::uniform_int_distribution<int>(0, 99)(random) < holePercent) {
                tile = puzzle::Loch;
            } else {
                tile = puzzle::I(std::uniform_int_distribution<int>(-2, distinct - 3)(random));
            }
        }
    }
    return board;
}

TEST(PackedBoardTest, PackingRoundTrips) {
    std::mt19937 random(7);
    for (int i = 0; i < 2000; ++i) {
        const Board board = randomThreeByThree(random);
        const std::optional<Coding> coding = Coding::of(board);
        ASSERT_TRUE(coding.has_value());
        const std::optional<Word> word = coding->pack(board);
        ASSERT_TRUE(word.has_value());
        EXPECT_EQ(coding->unpack(*word), board);
    }
}

TEST(PackedBoardTest, OnlyThreeByThreeBoardsPack) {
    EXPECT_FALSE(Coding::of(Board{}).has_value());
    EXPECT_FALSE(Coding::of(Board{{puzzle::Loch}}).has_value());
    EXPECT_FALSE(Coding::of(Board(3, puzzle::Row(4))).has_value());
    // Only the last row is short, so looking at the first row or the row count is not enough.
    const Board threeRows{puzzle::Row(3), puzzle::Row(3), puzzle::Row(2)};
    EXPECT_FALSE(Coding::of(threeRows).has_value());
    // Nine equal tiles can be laid out in just one way, hence the single arrangement expected
    // below.
    const std::optional<Coding> coding = Coding::of(Board(3, puzzle::Row(3)));
    ASSERT_TRUE(coding.has_value());
    EXPECT_FALSE(coding->pack(puzzle::goalBoard).has_value());  // numbers it lacks
    EXPECT_EQ(coding->arrangements(), 1U);
}

TEST(PackedBoardTest, MovesMatchTheBoardMoves) {
    std::mt19937 random(11);
    // Paired by index with puzzle::moveDirections, so both must keep the same order; the direction
    // check below fails if they drift apart.
    const puzzle::HoleMove moves[] = {puzzle::moveL, puzzle::moveU, puzzle::moveR, puzzle::moveD};
    for (int i = 0; i < 20000; ++i) {
        const Board board = randomThreeByThree(random);
        const Coding coding = *Coding::of(board);
        const Word word = *coding.pack(board);
        for (std::size_t m = 0; m < puzzle::moveDirections.size(); ++m) {
            const std::optional<puzzle::MoveResult> expected = moves[m](board);
            // A move only rearranges the tiles, so the coding made from the board before the move
            // can still unpack the result.
            const std::optional<Word> moved = move(word, puzzle::moveDirections[m]);
            // Stops the test on a mismatch, since the checks below read expected whenever moved
            // holds a word.
            ASSERT_EQ(moved.has_value(), expected.has_value())
                << puzzle::directionName(puzzle::moveDirections[m]) << " "
                << puzzle::boardString(board);
            if (moved) {
                EXPECT_EQ(expected->direction, puzzle::moveDirections[m]);
                EXPECT_EQ(coding.unpack(*moved), expected->board)
                    << puzzle::directionName(puzzle::moveDirections[m]) << " "
                    << puzzle::boardString(board);
            }
        }
    }
}

}  // namespace
}  // namespace solver::packed
