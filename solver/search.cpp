#include "solver/search.hpp"

#include <algorithm>
#include <bit>
#include <new>
#include <tuple>
#include <unordered_map>
#include <variant>

#include "puzzle/moves.hpp"
#include "solver/packed_board.hpp"
#include "solver/reach_graph.hpp"
#include "solver/table_walk.hpp"

namespace solver {

namespace {

struct BoardHash {
    std::size_t operator()(const puzzle::Board& board) const {
        std::uint64_t hash = 0x9E3779B97F4A7C15ULL ^ board.size();
        for (const puzzle::Row& row : board) {
            hash = (hash ^ (0x100000000ULL | row.size())) * 0x100000001B3ULL;
            for (const puzzle::Tile tile : row) {
                const std::uint64_t cell =
                    tile.isLoch() ? 0x1ULL << 40 : static_cast<std::uint32_t>(tile.number());
                hash = (hash ^ cell) * 0x100000001B3ULL;
            }
        }
        return static_cast<std::size_t>(hash ^ (hash >> 29));
    }
};

// The heap bytes of one allocation: the allocator's header, rounded up to its granule.
constexpr std::size_t heapBytes(std::size_t bytes) {
    return bytes == 0 ? 0 : std::max<std::size_t>(32, (bytes + 8 + 15) / 16 * 16);
}

// The bytes that a board occupies, allocations included.
std::size_t boardBytes(const puzzle::Board& board) {
    std::size_t bytes = sizeof(puzzle::Board) + heapBytes(board.size() * sizeof(puzzle::Row));
    for (const puzzle::Row& row : board) {
        bytes += heapBytes(row.size() * sizeof(puzzle::Tile));
    }
    return bytes;
}

puzzle::Direction opposite(puzzle::Direction direction) {
    switch (direction) {
        case puzzle::Direction::L:
            return puzzle::Direction::R;
        case puzzle::Direction::R:
            return puzzle::Direction::L;
        case puzzle::Direction::U:
            return puzzle::Direction::D;
        case puzzle::Direction::D:
            return puzzle::Direction::U;
    }
    return direction;
}

// Ends a general search that passed its memory bound.
struct OverMemoryBound {};

SearchOutcome failed(SearchFailureKind kind) {
    return SearchOutcome{kind, {}};
}

}  // namespace

SearchOutcome searchGeneral(SearchQueue queue, std::size_t memoryBound) {
    // Every board queued so far, with its index in the graph of reached boards.
    std::unordered_map<puzzle::Board, std::uint32_t, BoardHash> queued;
    ReachGraph graph;
    std::size_t held = 0;

    // Gives the index of a board and whether it is met for the first time.
    const auto meet = [&](const puzzle::Board& board, std::uint32_t parent) {
        const auto found = queued.find(board);
        if (found != queued.end()) {
            return std::make_pair(found->second, false);
        }
        // A board met for the first time is held twice: by the queue and by `queued`.
        held += 2 * boardBytes(board);
        if (held > memoryBound || graph.size() >= ReachGraph::noParent) {
            throw OverMemoryBound{};
        }
        const std::uint32_t index = graph.addBoard(parent);
        queued.emplace(board, index);
        return std::make_pair(index, true);
    };

    try {
        for (const auto* items : {&queue.front, &queue.back}) {
            for (const SearchItem& item : *items) {
                meet(item.node.board(), ReachGraph::noParent);
            }
        }
        while (auto popped = popQueue(std::move(queue))) {
            SearchItem item = std::move(popped->first);
            queue = std::move(popped->second);
            Examined examined = examine(item.node);
            if (std::holds_alternative<Done>(examined)) {
                return SearchOutcome{std::nullopt, item.steps.path()};
            }
            const std::uint32_t index = queued.at(item.node.board());
            std::vector<SearchItem> fresh;
            for (auto& [direction, child] : std::get<N>(examined).children) {
                const auto [childIndex, isNew] = meet(child.board(), index);
                graph.addEdge(index, childIndex);
                if (isNew) {
                    fresh.push_back(SearchItem{std::move(child), item.steps.push(direction)});
                }
            }
            queue = pushAll(std::move(queue), std::move(fresh));
        }
    } catch (const OverMemoryBound&) {
        return failed(SearchFailureKind::OutOfMemory);
    }
    return failed(graph.hasCycle() ? SearchFailureKind::NoSolution
                                   : SearchFailureKind::QueueExhausted);
}

namespace {

// A set of packed boards with open addressing, each stored with its index in the graph of
// reached boards. It doubles when half full.
class PackedSet {
  public:
    // The index of the board, inserting it with `index` when absent; and whether it was.
    std::pair<std::uint32_t, bool> meet(packed::Word board, std::uint32_t index) {
        if (2 * (count_ + 1) > slots_.size()) {
            grow();
        }
        std::uint64_t* const slot = find(board);
        if (*slot != empty) {
            return {static_cast<std::uint32_t>(*slot >> packed::wordBits), false};
        }
        *slot = board | (std::uint64_t{index} << packed::wordBits);
        ++count_;
        return {index, true};
    }

  private:
    static constexpr std::uint64_t empty = ~std::uint64_t{0};
    static constexpr std::uint64_t boardMask = (std::uint64_t{1} << packed::wordBits) - 1;

    std::uint64_t* find(packed::Word board) {
        const std::size_t mask = slots_.size() - 1;
        std::size_t slot = static_cast<std::size_t>((board * 0x9E3779B97F4A7C15ULL) >> shift_);
        while (slots_[slot] != empty && (slots_[slot] & boardMask) != board) {
            slot = (slot + 1) & mask;
        }
        return &slots_[slot];
    }

    void grow() {
        std::vector<std::uint64_t> old(slots_.empty() ? 512 : 2 * slots_.size(), empty);
        old.swap(slots_);
        shift_ = 64 - std::countr_zero(slots_.size());
        for (const std::uint64_t entry : old) {
            if (entry != empty) {
                *find(entry & boardMask) = entry;
            }
        }
    }

    std::vector<std::uint64_t> slots_;
    std::size_t count_ = 0;
    int shift_ = 64;
};

// The set of packed boards met so far, one bit per rank.
class RankSet {
  public:
    explicit RankSet(const packed::Coding& coding)
        : coding_(coding), bits_((packed::rankCount + 63) / 64, 0) {}

    // Whether the board is met for the first time; it is in the set afterwards.
    bool meet(packed::Word board) {
        const std::uint32_t rank = coding_.rank(board);
        std::uint64_t& word = bits_[rank / 64];
        const std::uint64_t bit = std::uint64_t{1} << (rank % 64);
        const bool isNew = (word & bit) == 0;
        word |= bit;
        return isNew;
    }

  private:
    const packed::Coding& coding_;
    std::vector<std::uint64_t> bits_;
};

}  // namespace

std::optional<SearchOutcome> searchPacked(const puzzle::Board& board) {
    const std::optional<packed::Coding> coding = packed::Coding::of(board);
    if (!coding) {
        return std::nullopt;
    }
    const packed::Word root = *coding->pack(board);
    // A goal holding a number that the board lacks cannot be reached: moves only rearrange.
    const std::optional<packed::Word> goal = coding->pack(puzzle::goalBoard);

    // With at most one hole the graph of reached boards needs no edges: every move of a
    // single hole can be undone by the opposite move, and a board without a hole admits
    // every move and gets itself back, so the boards always lead back to themselves. With
    // more holes a move may be final, and the edges decide.
    const int holeCount = std::popcount(packed::holeMask(root));
    const bool cyclic = holeCount <= 1;
    const bool oneHole = holeCount == 1;
    std::optional<RankSet> seen;
    if (cyclic) {
        seen.emplace(*coding);
    }
    PackedSet indexed;

    ReachGraph graph;
    // The boards in the order they were queued: the queue is the part from `next` on.
    std::vector<packed::Word> boards;
    std::vector<puzzle::Direction> reachedBy;
    if (cyclic) {
        const std::size_t bound = coding->arrangements();
        graph.reserve(bound);
        boards.reserve(bound);
        reachedBy.reserve(bound);
    }

    graph.addBoard(ReachGraph::noParent);
    boards.push_back(root);
    reachedBy.push_back(puzzle::Direction::L);  // unused for the root
    if (cyclic) {
        seen->meet(root);
    } else {
        indexed.meet(root, 0);
    }

    for (std::uint32_t next = 0; next < boards.size(); ++next) {
        const packed::Word current = boards[next];
        if (goal && current == *goal) {
            MovePath path;
            for (std::uint32_t at = next; graph.parent(at) != ReachGraph::noParent;
                 at = graph.parent(at)) {
                path.push_back(reachedBy[at]);
            }
            return SearchOutcome{std::nullopt, MovePath(path.rbegin(), path.rend())};
        }
        const unsigned holes = packed::holeMask(current);
        // With one hole, the move opposite to the one that reached this board leads back to
        // the board it was reached from, which has been met.
        const bool skipBack = oneHole && next != 0;
        const puzzle::Direction back = opposite(reachedBy[next]);
        for (const puzzle::Direction direction : puzzle::moveDirections) {
            if (skipBack && direction == back) {
                continue;
            }
            const std::optional<packed::Word> moved = packed::move(current, holes, direction);
            if (!moved) {
                continue;
            }
            std::uint32_t index = static_cast<std::uint32_t>(boards.size());
            bool isNew = false;
            if (cyclic) {
                isNew = seen->meet(*moved);
            } else {
                std::tie(index, isNew) = indexed.meet(*moved, index);
            }
            if (isNew) {
                graph.addBoard(next);
                boards.push_back(*moved);
                reachedBy.push_back(direction);
            }
            if (!cyclic) {
                graph.addEdge(next, index);
            }
        }
    }
    return failed(cyclic || graph.hasCycle() ? SearchFailureKind::NoSolution
                                             : SearchFailureKind::QueueExhausted);
}

namespace {

// The answer for a queue of one item from the distance table or the packed search, when its
// board suits either; the item's own steps come first in the path.
std::optional<SearchOutcome> answerOneItem(const SearchQueue& queue) {
    if (queue.front.size() + queue.back.size() != 1) {
        return std::nullopt;
    }
    const SearchItem& only = queue.front.empty() ? queue.back.front() : queue.front.front();
    std::optional<SearchOutcome> outcome = solveByTable(only.node.board());
    if (!outcome) {
        outcome = searchPacked(only.node.board());
    }
    if (outcome && !outcome->failure && !only.steps.empty()) {
        MovePath path = only.steps.path();
        path.insert(path.end(), outcome->path.begin(), outcome->path.end());
        outcome->path = std::move(path);
    }
    return outcome;
}

}  // namespace

SearchOutcome foldSolution(SearchQueue queue) {
    try {
        if (std::optional<SearchOutcome> outcome = answerOneItem(queue)) {
            return std::move(*outcome);
        }
        return searchGeneral(std::move(queue));
    } catch (const std::bad_alloc&) {
        return failed(SearchFailureKind::OutOfMemory);
    }
}

}  // namespace solver
