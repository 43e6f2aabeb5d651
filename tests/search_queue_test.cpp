#include "solver/definition/search_queue.hpp"

#include <gtest/gtest.h>

#include "tests/support.hpp"

namespace solver {
namespace {

using puzzle::Direction;
using puzzle::I;

// An item told apart by its board, a single numbered tile.
SearchItem item(int tag) {
    return SearchItem{unfoldSpiel(puzzle::Board{{I(tag)}}), Steps{}};
}

std::vector<int> drain(SearchQueue queue) {
    std::vector<int> order;
    while (auto popped = popQueue(std::move(queue))) {
        order.push_back(popped->first.node.board()[0][0].number());
        queue = std::move(popped->second);
    }
    return order;
}

TEST(SearchQueueTest, EmptyQueueGivesNothing) {
    EXPECT_FALSE(popQueue(SearchQueue{}).has_value());
}

TEST(SearchQueueTest, FrontThenBackOldestFirst) {
    // Both sequences keep their head at the end of the vector: `front` its next item,
    // `back` its most recently added one.
    SearchQueue queue;
    queue.front.push_back(item(2));
    queue.front.push_back(item(1));
    queue.back.push_back(item(3));
    queue.back.push_back(item(4));
    EXPECT_EQ(drain(std::move(queue)), (std::vector<int>{1, 2, 3, 4}));
}

TEST(SearchQueueTest, BackOnlyIsServedOldestFirst) {
    SearchQueue queue;
    for (int tag : {1, 2, 3}) {
        queue.back.push_back(item(tag));
    }
    auto popped = popQueue(std::move(queue));
    ASSERT_TRUE(popped.has_value());
    EXPECT_EQ(popped->first.node.board()[0][0].number(), 1);
    EXPECT_TRUE(popped->second.back.empty());
    EXPECT_EQ(drain(std::move(popped->second)), (std::vector<int>{2, 3}));
}

TEST(SearchQueueTest, PushAllAppendsInOrderBehindEverything) {
    SearchQueue queue;
    queue.front.push_back(item(1));
    std::vector<SearchItem> first;
    first.push_back(item(2));
    first.push_back(item(3));
    queue = pushAll(std::move(queue), first);
    queue = pushAll(std::move(queue), {});
    auto popped = popQueue(std::move(queue));
    ASSERT_TRUE(popped.has_value());
    std::vector<SearchItem> second;
    second.push_back(item(4));
    queue = pushAll(std::move(popped->second), second);
    EXPECT_EQ(drain(std::move(queue)), (std::vector<int>{2, 3, 4}));
}

TEST(SearchQueueTest, TakingAndAddingKeepTheQueuesBuffers) {
    // Moving the queue in and out of popQueue and pushAll hands its buffers on; once they
    // have grown, a search step allocates nothing for the queue.
    SearchQueue queue;
    queue.back.reserve(8);
    queue.front.reserve(8);
    for (int tag = 0; tag < 4; ++tag) {
        queue.back.push_back(item(tag));
    }
    const SearchItem* const buffers[] = {queue.front.data(), queue.back.data()};
    for (int step = 0; step < 4; ++step) {
        auto popped = popQueue(std::move(queue));
        ASSERT_TRUE(popped.has_value());
        std::vector<SearchItem> child;
        child.push_back(item(10 + step));
        queue = pushAll(std::move(popped->second), child);
        for (const std::vector<SearchItem>* side : {&queue.front, &queue.back}) {
            EXPECT_TRUE(side->empty() || side->data() == buffers[0] || side->data() == buffers[1]);
        }
    }
    EXPECT_EQ(drain(std::move(queue)), (std::vector<int>{10, 11, 12, 13}));
}

TEST(StepsTest, PathIsFirstMoveFirstAndSharedByChildren) {
    const Steps parent = Steps{}.push(Direction::R).push(Direction::D);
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
    steps = Steps{};
    EXPECT_TRUE(steps.empty());
}

}  // namespace
}  // namespace solver
