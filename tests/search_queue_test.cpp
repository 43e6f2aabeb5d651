#include "solver/definition/search_queue.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "tests/support.hpp"

namespace solver {
namespace {

using puzzle::Direction;
using puzzle::I;

// An item told apart by its board, a single numbered tile.
SearchItem item(int tag) {
    return SearchItem{unfoldSpiel(puzzle::flatOf(puzzle::Board{{I(tag)}})), Steps{}};
}

std::vector<int> drain(SearchQueue queue) {
    std::vector<int> order;
    // popQueue returns the item together with the remaining queue, or nothing when the queue is
    // empty, which ends the loop.
    while (auto popped = popQueue(std::move(queue))) {
        order.push_back(popped->first.node.board().tiles[0].number());
        queue = std::move(popped->second);
    }
    return order;
}

TEST(SearchQueueTest, ItemsComeOutInQueueOrder) {
    // Both sequences keep their head at the end of the vector: `front` its next item, `back`
    // its most recently added one. So the queue order is `front` from its end, then `back`
    // from its start.
    const struct {
        std::vector<int> front;
        std::vector<int> back;
        std::vector<int> order;
    } cases[] = {
        {{}, {}, {}},
        {{2, 1}, {}, {1, 2}},
        {{}, {1, 2, 3}, {1, 2, 3}},
        {{2, 1}, {3, 4}, {1, 2, 3, 4}},
    };
    for (const auto& c : cases) {
        SearchQueue queue;
        for (const int tag : c.front) {
            queue.front.push_back(item(tag));
        }
        for (const int tag : c.back) {
            queue.back.push_back(item(tag));
        }
        // Checked before drain, which takes the queue away.
        EXPECT_EQ(queue.size(), c.order.size());
        EXPECT_EQ(drain(std::move(queue)), c.order);
    }
}

TEST(SearchQueueTest, PushAllAppendsInOrderBehindEverything) {
    SearchQueue queue;
    queue.front.push_back(item(1));
    std::vector<SearchItem> first;
    first.push_back(item(2));
    first.push_back(item(3));
    queue = pushAll(std::move(queue), first);
    queue = pushAll(std::move(queue), {});
    // With 1 taken out, the later 4 must still come behind 2 and 3, wherever the queue keeps them
    // by then.
    auto popped = popQueue(std::move(queue));
    ASSERT_TRUE(popped.has_value());
    EXPECT_EQ(popped->first.node.board().tiles[0].number(), 1);
    std::vector<SearchItem> second;
    second.push_back(item(4));
    queue = pushAll(std::move(popped->second), second);
    EXPECT_EQ(drain(std::move(queue)), (std::vector<int>{2, 3, 4}));
}

TEST(StepsTest, PathIsFirstMoveFirstAndSharedByChildren) {
    const Steps parent = Steps{}.push(Direction::R).push(Direction::D);
    // Both children extend the same parent, so push must leave it unchanged.
    const Steps left = parent.push(Direction::L);
    const Steps up = parent.push(Direction::U);
    EXPECT_TRUE(Steps{}.empty());
    EXPECT_EQ(Steps{}.path(), MovePath{});
    EXPECT_EQ(left.path(), (MovePath{Direction::R, Direction::D, Direction::L}));
    EXPECT_EQ(up.path(), (MovePath{Direction::R, Direction::D, Direction::U}));
    EXPECT_EQ(parent.path(), (MovePath{Direction::R, Direction::D}));
}

TEST(StepsTest, DroppingAVeryLongPathDoesNotOverflowTheStack) {
    Steps steps;
    for (int i = 0; i < 2'000'000; ++i) {
        steps = steps.push(Direction::L);
    }
    EXPECT_FALSE(steps.empty());
    // Replacing the last owner frees two million steps at once; freeing them by nested calls would
    // need a stack frame for each.
    steps = Steps{};
    EXPECT_TRUE(steps.empty());
}

// A path holds its moves in place up to 32 and on the heap past that, and keeps them through
// copies, moves and appends of either kind, as a plain vector of the same moves does.
TEST(MovePathTest, KeepsItsMovesInPlaceAndOnTheHeapAlike) {
    for (const std::size_t length : {0U, 1U, 31U, 32U, 33U, 64U, 65U, 200U}) {
        SCOPED_TRACE(length);
        MovePath path;
        std::vector<Direction> plain;
        for (std::size_t i = 0; i < length; ++i) {
            const auto move = static_cast<Direction>((i * 7 + i / 3) % 4);
            path.push_back(move);
            plain.push_back(move);
        }
        ASSERT_EQ(path.size(), plain.size());
        EXPECT_TRUE(std::equal(path.begin(), path.end(), plain.begin(), plain.end()));
        const MovePath copy = path;
        EXPECT_EQ(copy, path);
        MovePath moved = std::move(path);
        EXPECT_EQ(moved, copy);
        MovePath assigned{Direction::U};
        assigned = moved;
        EXPECT_EQ(assigned, copy);
        MovePath longer = copy;
        longer.append(plain.data(), plain.size());
        longer.append(plain.begin(), plain.end());
        std::vector<Direction> tripled = plain;
        tripled.insert(tripled.end(), plain.begin(), plain.end());
        tripled.insert(tripled.end(), plain.begin(), plain.end());
        EXPECT_TRUE(std::equal(longer.begin(), longer.end(), tripled.begin(), tripled.end()));
        MovePath reserved;
        reserved.reserve(length + 40);
        reserved.append(plain.data(), plain.size());
        EXPECT_EQ(reserved, copy);
        if (length > 0) {
            EXPECT_EQ(copy.back(), plain.back());
            EXPECT_EQ(copy[length - 1], plain.back());
        }
    }
}

}  // namespace
}  // namespace solver
