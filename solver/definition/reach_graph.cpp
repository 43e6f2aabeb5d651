/*
 * Decides whether the recorded moves form a cycle: edges are grouped by source node in flat
 * arrays, then nodes are peeled off.
 */
#include "solver/definition/reach_graph.hpp"

namespace solver {

bool ReachGraph::hasCycle() const {
    // Kahn's algorithm: repeatedly remove nodes that no remaining edge enters. Nodes left
    // over lie on or behind a cycle.
    const std::size_t count = nodes_;
    std::vector<std::uint32_t> start(count + 1, 0);
    std::vector<std::uint32_t> incoming(count, 0);
    for (const auto& [from, to] : edges_) {
        ++start[from + 1];
        ++incoming[to];
    }
    // Counts sit one slot late, so the running sum makes start[i] node i's first edge: out-degrees
    // 2, 0, 1 give 0, 2, 2, 3.
    for (std::size_t i = 0; i < count; ++i) {
        start[i + 1] += start[i];
    }
    std::vector<std::uint32_t> targets(edges_.size());
    std::vector<std::uint32_t> fill(start.begin(), start.end() - 1);
    for (const auto& [from, to] : edges_) {
        targets[fill[from]++] = to;
    }
    std::vector<std::uint32_t> ready;
    for (std::uint32_t i = 0; i < count; ++i) {
        if (incoming[i] == 0) {
            ready.push_back(i);
        }
    }
    std::size_t removed = 0;
    while (!ready.empty()) {
        const std::uint32_t node = ready.back();
        ready.pop_back();
        ++removed;
        for (std::uint32_t e = start[node]; e < start[node + 1]; ++e) {
            // A repeated edge is counted in incoming and stored in targets equally often, so the
            // count still reaches zero.
            if (--incoming[targets[e]] == 0) {
                ready.push_back(targets[e]);
            }
        }
    }
    return removed < count;
}

}  // namespace solver
