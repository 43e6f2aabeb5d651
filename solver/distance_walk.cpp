#include "solver/distance_walk.hpp"

#include <cstddef>
#include <utility>

#include "puzzle/moves.hpp"
#include "solver/arrangement.hpp"
#include "solver/ranked_arrangement.hpp"

namespace solver::arrangement {

namespace {

// The goal board as an arrangement: three rows of three that hold the hole and the tiles 1 to 8.
std::optional<Cells> cellsOf(const puzzle::Board& board) {
    const std::optional<Reachable> reachable = reachableArrangement(puzzle::flatOf(board));
    if (!reachable) {
        return std::nullopt;
    }
    return reachable->cells;
}

}  // namespace

std::optional<GoalDistances> walkFromGoal() {
    namespace arr = solver::arrangement;
    std::vector<std::uint8_t> table(arr::tableBytes, 0xFF);  // every entry unreachable

    // The exact distances, for the first moves.
    std::vector<std::uint8_t> distances(arr::count, 0xFF);
    const std::optional<Cells> goal = cellsOf(puzzle::goalBoard());
    if (!goal) {
        return std::nullopt;
    }
    // The queue is the arrangements in the order they are reached, each distance's after
    // those of the distance before; each arrangement moves by its slides (claim 1).
    std::vector<Ranked> queue;
    queue.reserve(arr::count / 2);
    std::vector<std::uint32_t> order;
    order.reserve(arr::count / 2);
    queue.emplace_back(*goal);
    distances[queue.front().rank()] = 0;
    arr::setTableEntry(table.data(), queue.front().rank(), 0);
    for (std::size_t next = 0; next < queue.size(); ++next) {
        const Ranked at = queue[next];
        order.push_back(at.rank());
        const auto distance = static_cast<std::uint8_t>(distances[at.rank()] + 1);
        for (const puzzle::Direction direction : puzzle::moveOrder) {
            if (!at.canSlide(direction)) {
                continue;
            }
            const std::uint32_t rank = at.rankAfter(direction);
            if (arr::tableEntry(table.data(), rank) == arr::unreachable) {
                arr::setTableEntry(table.data(), rank, static_cast<std::uint8_t>(distance % 3));
                distances[rank] = distance;
                queue.push_back(at.slid(direction));
            }
        }
    }
    return GoalDistances{std::move(table), std::move(distances), std::move(order)};
}

}  // namespace solver::arrangement
