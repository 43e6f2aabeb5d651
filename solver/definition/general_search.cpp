#include "solver/definition/general_search.hpp"

#include <optional>
#include <span>
#include <unordered_map>
#include <utility>
#include <variant>

#include "solver/definition/reach_graph.hpp"
#include "solver/hash.hpp"

namespace solver {

namespace {

struct BoardHash {
    std::size_t operator()(const puzzle::FlatBoard& board) const {
        std::uint64_t h = hash::start(board.rowLengths.size());
        for (const std::span<const puzzle::Tile> row : puzzle::rowsOf(board)) {
            h = hash::mix(h, 0x100000000ULL | row.size());
            for (const puzzle::Tile tile : row) {
                h = hash::mix(
                    h, tile.isLoch() ? 0x1ULL << 40 : static_cast<std::uint32_t>(tile.number()));
            }
        }
        return static_cast<std::size_t>(hash::finish(h));
    }
};

// A board met by the search: the number of its node, and whether it is met for the first
// time.
struct Meeting {
    std::uint32_t node;
    bool isNew;
};

// The bytes that a board occupies: the board itself and each of its arrays by its capacity.
std::size_t boardBytes(const puzzle::FlatBoard& board) {
    return sizeof(puzzle::FlatBoard) + heapBytes(board.tiles.capacity() * sizeof(puzzle::Tile)) +
           heapBytes(board.rowLengths.capacity() * sizeof(std::size_t));
}

}  // namespace

SearchOutcome searchGeneral(SearchQueue queue, std::size_t memoryBound) {
    // Every board queued so far, with the number of its node in the graph of reached boards.
    std::unordered_map<puzzle::FlatBoard, std::uint32_t, BoardHash> queued;
    ReachGraph graph;
    std::size_t held = 0;

    // The meeting with a board; nothing once the boards held pass the bound. A board met for the
    // first time is held twice: by the queue and by `queued`, whose copy has no more capacity than
    // the board it copies.
    const auto meet = [&](const puzzle::FlatBoard& board) -> std::optional<Meeting> {
        const auto found = queued.find(board);
        if (found != queued.end()) {
            return Meeting{found->second, false};
        }
        held += 2 * boardBytes(board);
        if (held > memoryBound || graph.size() >= UINT32_MAX) {
            return std::nullopt;
        }
        const std::uint32_t node = graph.addNode();
        queued.emplace(board, node);
        return Meeting{node, true};
    };

    // A root read as a plain board is searched laid out flat, as every child is.
    const auto layFlat = [](SearchItem& item) {
        if (item.node.plain() != nullptr) {
            item.node = std::move(item.node).laidFlat();
        }
    };
    if (queue.first) {
        layFlat(*queue.first);
    }
    for (auto* items : {&queue.front, &queue.back}) {
        for (SearchItem& item : *items) {
            layFlat(item);
        }
    }

    if (queue.first && !meet(queue.first->node.board())) {
        return SearchFailure::OutOfMemory;
    }
    for (const auto* items : {&queue.front, &queue.back}) {
        for (const SearchItem& item : *items) {
            if (!meet(item.node.board())) {
                return SearchFailure::OutOfMemory;
            }
        }
    }
    std::vector<SearchItem> fresh;
    while (auto popped = popQueue(std::move(queue))) {
        SearchItem item = std::move(popped->first);
        queue = std::move(popped->second);
        Examined examined = examine(item.node);
        if (std::holds_alternative<Done>(examined)) {
            return item.steps.path();
        }
        const std::uint32_t index = queued.at(item.node.board());
        fresh.clear();
        for (auto& [direction, child] : std::get<N>(examined).children) {
            const auto met = meet(child.board());
            if (!met) {
                return SearchFailure::OutOfMemory;
            }
            graph.addEdge(index, met->node);
            if (met->isNew) {
                fresh.push_back(SearchItem{std::move(child), item.steps.push(direction)});
            }
        }
        queue = pushAll(std::move(queue), fresh);
    }
    return graph.hasCycle() ? SearchFailure::NoSolution : SearchFailure::QueueExhausted;
}

}  // namespace solver
