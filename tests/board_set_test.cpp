#include "solver/board_set.hpp"

#include <gtest/gtest.h>

#include <map>
#include <ostream>
#include <random>

namespace solver {

void PrintTo(const BoardSet::Insertion& insertion, std::ostream* out) {
    *out << "{" << insertion.number << ", " << (insertion.isNew ? "new" : "known") << "}";
}

namespace {

using Packed = std::vector<compact::Cell>;

compact::LiveView viewOf(const Packed& packed) {
    return compact::LiveView(packed);
}

Packed packedOf(compact::LiveView board) {
    return Packed(board.packed().begin(), board.packed().end());
}

// Every hash the same: every board gets the same tag and the same first slot.
std::uint64_t collide(std::span<const compact::Cell>) {
    return (0x5EEDULL << 32) | 7;
}

// Under the set's own hash and under one that makes all boards collide, the set numbers
// boards as a plain map does: short boards over few cell values, so that boards repeat often
// and some differ only in length or only in their shape.
TEST(BoardSetTest, AgreesWithAPlainMapThroughManyGrowths) {
    const struct {
        BoardSet::Hash hash;
        int boards;
    } cases[] = {{BoardSet::hashOf, 200000}, {collide, 3000}};
    for (const auto& c : cases) {
        std::mt19937 random(41);
        std::map<Packed, std::uint32_t> plain;
        BoardSet set(c.hash);
        for (int i = 0; i < c.boards; ++i) {
            Packed board(1 + random() % 6);
            board[0] = random() % 2;
            for (std::size_t k = 1; k < board.size(); ++k) {
                board[k] = random() % 4;
            }
            const BoardSet::Insertion inserted = set.insert(viewOf(board));
            const auto [known, plainNew] =
                plain.emplace(board, static_cast<std::uint32_t>(plain.size()));
            ASSERT_EQ(inserted, (BoardSet::Insertion{known->second, plainNew}));
        }
        EXPECT_EQ(set.size(), plain.size());
        for (const auto& [board, number] : plain) {
            ASSERT_EQ(packedOf(set.board(number)), board);
        }
    }
}

// A matching tag only says that two boards may be equal.
TEST(BoardSetTest, BoardsWithTheSameTagAndFirstSlotAreBothNew) {
    BoardSet set(collide);
    const Packed a{1, 1, 0, 2};
    const Packed b{1, 2, 0, 1};
    EXPECT_EQ(set.insert(viewOf(a)), (BoardSet::Insertion{0, true}));
    ASSERT_EQ(set.insert(viewOf(b)), (BoardSet::Insertion{1, true}));
    EXPECT_EQ(set.insert(viewOf(a)), (BoardSet::Insertion{0, false}));
    EXPECT_EQ(packedOf(set.board(1)), b);
}

}  // namespace
}  // namespace solver
