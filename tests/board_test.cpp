#include "puzzle/board.hpp"

#include <gtest/gtest.h>

#include "tests/support.hpp"

namespace puzzle {
namespace {

TEST(TileTest, EqualityComparesKindAndNumber) {
    EXPECT_EQ(Loch, Loch);
    EXPECT_NE(I(0), Loch);
    EXPECT_NE(Loch, I(0));
    EXPECT_EQ(I(-5), I(-5));
    EXPECT_NE(I(1), I(2));
}

TEST(RowTest, EqualityComparesLengthAndTiles) {
    EXPECT_EQ(Row{}, Row{});
    EXPECT_NE(Row{}, Row{Loch});
    EXPECT_NE((Row{I(1), I(2)}), (Row{I(1), I(2), I(3)}));
    EXPECT_NE((Row{I(1), Loch}), (Row{I(1), I(2)}));
}

TEST(GoalTest, OnlyTheGoalItselfPasses) {
    const Board goal{{I(1), I(2), I(3)}, {I(4), I(5), I(6)}, {I(7), I(8), Loch}};
    EXPECT_TRUE(isGoal(goal));
    EXPECT_EQ(goalBoard, goal);

    const Board notGoal[] = {
        {},
        {{}},
        {{I(1), I(2), I(3)}, {I(4), I(5), I(6)}, {I(7), I(8), Loch}, {}},
        {{}, {I(1), I(2), I(3)}, {I(4), I(5), I(6)}, {I(7), I(8), Loch}},
        {{I(1), I(2), I(3)}, {I(4), I(5), I(6)}, {I(7), I(8)}},
        {{I(1), I(2), I(3)}, {I(4), I(5), I(6)}, {I(7), I(8), Loch, Loch}},
        {{I(1), I(2), I(3)}, {I(4), I(5), I(6)}, {I(7), I(8), I(9)}},
        {{I(1), I(2), I(3)}, {I(4), I(5), I(6)}, {I(7), Loch, I(8)}},
        {{I(4), I(5), I(6)}, {I(1), I(2), I(3)}, {I(7), I(8), Loch}},
        {{I(1), I(2), I(3)}, {I(4), I(5), I(6)}, {I(7), I(8), I(0)}},
    };
    for (const Board& board : notGoal) {
        EXPECT_FALSE(isGoal(board)) << boardString(board);
    }
}

TEST(ShapeTest, OnlyThreeRowsOfThreeTilesAreThreeByThree) {
    const Row three{I(1), Loch, I(3)};
    EXPECT_TRUE(isThreeByThree(Board{three, three, three}));
    EXPECT_TRUE(isThreeByThree(goalBoard));

    const Board notThreeByThree[] = {
        {},
        {{}},
        {three},
        {three, three},
        {three, three, three, three},
        {three, three, three, three, three},
        {three, three, three, {}},
        {{}, {}, {}},
        {three, three, {I(1), I(2)}},
        {three, {I(1), I(2), I(3), I(4)}, three},
        {{I(1), I(2), I(3), I(4)}, {I(1), I(2)}, three},
    };
    for (const Board& board : notThreeByThree) {
        EXPECT_FALSE(isThreeByThree(board)) << boardString(board);
    }
}

TEST(DirectionTest, NamesAreSingleCapitals) {
    EXPECT_EQ(directionName(Direction::L), "L");
    EXPECT_EQ(directionName(Direction::R), "R");
    EXPECT_EQ(directionName(Direction::U), "U");
    EXPECT_EQ(directionName(Direction::D), "D");
}

}  // namespace
}  // namespace puzzle
