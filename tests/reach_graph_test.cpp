/*
 * Builds small directed graphs and checks whether a cycle is reported, first over a table of
 * shapes and then over one long chain. Nodes come before the edges that name them, by numbers
 * counted from 0.
 */
#include "solver/definition/reach_graph.hpp"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace solver {
namespace {

struct GraphCase {
    const char* name;
    std::uint32_t boards;
    std::vector<std::pair<std::uint32_t, std::uint32_t>> edges;
    bool cycle;
};

TEST(ReachGraphTest, TellsWhetherTheBoardsLeadBackToThemselves) {
    // A node reached twice is no cycle by itself: in the diamond 1 and 2 both lead to 3, and only
    // the edge from 3 to 0 closes it.
    const GraphCase cases[] = {
        {"no boards", 0, {}, false},
        {"one board, no move", 1, {}, false},
        {"a move back to the board itself", 1, {{0, 0}}, true},
        {"a move and the move back", 2, {{0, 1}, {1, 0}}, true},
        {"a triangle", 3, {{0, 1}, {1, 2}, {2, 0}}, true},
        {"a triangle behind a chain", 5, {{0, 1}, {1, 2}, {2, 3}, {3, 4}, {4, 2}}, true},
        {"a diamond", 4, {{0, 1}, {0, 2}, {1, 3}, {2, 3}}, false},
        {"a diamond closed at its bottom", 4, {{0, 1}, {0, 2}, {1, 3}, {2, 3}, {3, 0}}, true},
        {"two moves to one board", 2, {{0, 1}, {0, 1}}, false},
    };
    for (const GraphCase& c : cases) {
        ReachGraph graph;
        for (std::uint32_t i = 0; i < c.boards; ++i) {
            EXPECT_EQ(graph.addNode(), i);
        }
        for (const auto& [from, to] : c.edges) {
            graph.addEdge(from, to);
        }
        EXPECT_EQ(graph.hasCycle(), c.cycle) << c.name;
    }
}

TEST(ReachGraphTest, ALongChainHasNoCycleUntilItsEndLeadsBack) {
    constexpr std::uint32_t length = 200000;
    ReachGraph graph;
    graph.addNode();
    for (std::uint32_t i = 1; i < length; ++i) {
        graph.addEdge(i - 1, graph.addNode());
    }
    EXPECT_FALSE(graph.hasCycle());
    // The edge from 199999 to 100000 closes the second half only, and the graph has already
    // answered once before it is added.
    graph.addEdge(length - 1, length / 2);
    EXPECT_TRUE(graph.hasCycle());
}

}  // namespace
}  // namespace solver
