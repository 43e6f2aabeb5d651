#include "solver/distance_walk.hpp"

#include <utility>

#include "puzzle/moves.hpp"
#include "solver/arrangement.hpp"

namespace solver::arrangement {

namespace {

// Three rows of three with one hole stay so under every move (fold_solution.hpp, claim 1).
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
    std::vector<puzzle::Board> frontier{puzzle::goalBoard()};
    const std::optional<Cells> goal = cellsOf(puzzle::goalBoard());
    if (!goal) {
        return std::nullopt;
    }
    distances[arr::rank(*goal)] = 0;
    arr::setTableEntry(table.data(), arr::rank(*goal), 0);
    std::size_t reached = 1;
    for (unsigned distance = 1; !frontier.empty(); ++distance) {
        std::vector<puzzle::Board> next;
        for (const puzzle::Board& board : frontier) {
            for (const puzzle::Direction direction : puzzle::moveOrder) {
                std::optional<puzzle::MoveResult> moved = puzzle::moveOf(direction)(board);
                if (!moved) {
                    continue;
                }
                const std::optional<Cells> cells = cellsOf(moved->board);
                if (!cells) {
                    return std::nullopt;
                }
                const std::uint32_t rank = arr::rank(*cells);
                if (arr::tableEntry(table.data(), rank) == arr::unreachable) {
                    arr::setTableEntry(table.data(), rank, static_cast<std::uint8_t>(distance % 3));
                    distances[rank] = static_cast<std::uint8_t>(distance);
                    ++reached;
                    next.push_back(std::move(moved->board));
                }
            }
        }
        frontier = std::move(next);
    }
    return GoalDistances{std::move(table), std::move(distances), reached};
}

}  // namespace solver::arrangement
