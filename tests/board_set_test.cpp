#include "solver/board_set.hpp"

#include <gtest/gtest.h>

#include <map>
#include <random>

namespace solver {
namespace {

TEST(BoardSetTest, NumbersBoardsInTheOrderFirstMet) {
    BoardSet set;
    const compact::Board a{1, 3, 0, 1, 2};
    const compact::Board b{1, 3, 1, 0, 2};
    const compact::Board empty{0};
    EXPECT_EQ(set.insert(a), std::make_pair(0U, true));
    EXPECT_EQ(set.insert(b), std::make_pair(1U, true));
    EXPECT_EQ(set.insert(a), std::make_pair(0U, false));
    EXPECT_EQ(set.insert(empty), std::make_pair(2U, true));
    EXPECT_EQ(set.insert(empty), std::make_pair(2U, false));
    EXPECT_EQ(set.size(), 3U);
    const compact::View second = set.board(1);
    EXPECT_EQ(compact::Board(second.begin(), second.end()), b);
}

TEST(BoardSetTest, AgreesWithAPlainMapThroughManyGrowths) {
    // Short boards over few cell values, so that boards repeat often and some differ only
    // in length.
    std::mt19937 random(41);
    std::map<compact::Board, std::uint32_t> plain;
    BoardSet set;
    for (int i = 0; i < 200000; ++i) {
        compact::Board board(1 + random() % 6);
        for (compact::Cell& cell : board) {
            cell = static_cast<compact::Cell>(random() % 4);
        }
        const auto [number, isNew] = set.insert(board);
        const auto [known, plainNew] =
            plain.emplace(board, static_cast<std::uint32_t>(plain.size()));
        ASSERT_EQ(isNew, plainNew);
        ASSERT_EQ(number, known->second);
    }
    EXPECT_EQ(set.size(), plain.size());
    for (const auto& [board, number] : plain) {
        const compact::View stored = set.board(number);
        ASSERT_EQ(compact::Board(stored.begin(), stored.end()), board);
    }
    EXPECT_GE(set.bytes(), plain.size() * sizeof(std::uint32_t));
}

}  // namespace
}  // namespace solver
