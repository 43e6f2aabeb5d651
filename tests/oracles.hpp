#pragma once

// Plain references for the tests: the literal walk of the game tree, an independent
// breadth-first pass over arrangements, applying a path with the board moves, and generated
// boards of every shape.

#include <algorithm>
#include <array>
#include <cstdint>
#include <random>
#include <stdexcept>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include <gtest/gtest.h>

#include "frontend/result_output.hpp"
#include "puzzle/moves.hpp"
#include "solver/definition/game_tree.hpp"
#include "solver/definition/search_queue.hpp"
#include "solver/outcome.hpp"
#include "tests/support.hpp"

namespace solver {

using Arrangement = std::array<int, 9>;

inline puzzle::Board boardOf(const Arrangement& cells) {
    puzzle::Board board(3);
    for (std::size_t i = 0; i < 9; ++i) {
        board[i / 3].push_back(cells[i] == 0 ? puzzle::Loch : puzzle::I(cells[i]));
    }
    return board;
}

// The path as the program prints it, without the line feed.
// The queue the programs start from, for a board given as rows.
inline SearchQueue queueOf(const puzzle::Board& board) {
    return initialQueue(unfoldSpiel(puzzle::flatOf(board)));
}

inline std::string pathString(const MovePath& path) {
    std::string line = frontend::pathLine(path);
    line.pop_back();
    return line;
}

// The distances of all solvable arrangements, in flat arrays: each arrangement with its
// distance in the order they are met, and the distance by the arrangement's place among all
// 9! (counted here in the textbook way, apart from the solver's ranks).
class Distances {
  public:
    using Entry = std::pair<Arrangement, int>;

    // A breadth-first pass from the goal that swaps cells of an array, independent of the
    // board moves.
    Distances() : byPlace_(362880, -1) {
        reached_.reserve(181440);
        reached_.push_back({{1, 2, 3, 4, 5, 6, 7, 8, 0}, 0});
        byPlace_[placeOf(reached_[0].first)] = 0;
        for (std::size_t next = 0; next < reached_.size(); ++next) {
            const auto [cells, distance] = reached_[next];
            const int hole =
                static_cast<int>(std::find(cells.begin(), cells.end(), 0) - cells.begin());
            for (const int step : {-1, 1, -3, 3}) {
                const int to = hole + step;
                if (to < 0 || to > 8 || ((step == 1 || step == -1) && to / 3 != hole / 3)) {
                    continue;
                }
                Arrangement moved = cells;
                std::swap(moved[static_cast<std::size_t>(hole)],
                          moved[static_cast<std::size_t>(to)]);
                std::int8_t& known = byPlace_[placeOf(moved)];
                if (known < 0) {
                    known = static_cast<std::int8_t>(distance + 1);
                    reached_.push_back({moved, distance + 1});
                }
            }
        }
    }

    std::size_t size() const { return reached_.size(); }
    std::vector<Entry>::const_iterator begin() const { return reached_.begin(); }
    std::vector<Entry>::const_iterator end() const { return reached_.end(); }

    std::size_t count(const Arrangement& cells) const {
        return byPlace_[placeOf(cells)] >= 0 ? 1 : 0;
    }
    int at(const Arrangement& cells) const {
        const int distance = byPlace_[placeOf(cells)];
        if (distance < 0) {
            throw std::out_of_range("not a solvable arrangement");
        }
        return distance;
    }

  private:
    static std::size_t placeOf(const Arrangement& cells) {
        std::size_t place = 0;
        for (std::size_t i = 0; i < cells.size(); ++i) {
            std::size_t smallerLater = 0;
            for (std::size_t j = i + 1; j < cells.size(); ++j) {
                smallerLater += cells[j] < cells[i] ? 1 : 0;
            }
            place = place * (cells.size() - i) + smallerLater;
        }
        return place;
    }

    std::vector<Entry> reached_;
    std::vector<std::int8_t> byPlace_;
};

inline Distances distancesFromGoal() {
    return Distances();
}

// The board after the moves of the path; every move must succeed.
inline puzzle::Board applyPath(puzzle::Board board, const MovePath& path) {
    for (const puzzle::Direction direction : path) {
        std::optional<puzzle::MoveResult> moved = puzzle::moveOf(direction)(board);
        if (!moved) {
            ADD_FAILURE() << "refused move in " << pathString(path);
            return board;
        }
        board = std::move(moved->board);
    }
    return board;
}

inline std::string outcomeString(const SearchOutcome& outcome) {
    if (const auto* path = std::get_if<MovePath>(&outcome)) {
        return pathString(*path);
    }
    switch (std::get<SearchFailure>(outcome)) {
        case SearchFailure::QueueExhausted:
            return "queue exhausted";
        case SearchFailure::NoSolution:
            return "no solution";
        case SearchFailure::OutOfMemory:
            break;
    }
    return "out of memory";
}

// The literal tree walk: every move sequence in breadth-first order, no board remembered,
// each node examined when it is taken. Stops after `budget` nodes.
struct WalkResult {
    enum Kind { Found, Exhausted, OverBudget } kind;
    MovePath path;
    std::size_t examined = 0;
    std::size_t depth = 0;  // of the node the walk stopped at, over its budget
};

inline WalkResult referenceWalk(const puzzle::Board& board, std::size_t budget) {
    SearchQueue queue = queueOf(board);
    std::size_t examined = 0;
    std::vector<SearchItem> children;
    for (;;) {
        auto popped = popQueue(std::move(queue));
        if (!popped) {
            return {WalkResult::Exhausted, {}, examined};
        }
        SearchItem item = std::move(popped->first);
        queue = std::move(popped->second);
        if (examined == budget) {
            return {WalkResult::OverBudget, {}, examined, item.steps.path().size()};
        }
        ++examined;
        Examined node = examine(item.node);
        if (std::holds_alternative<Done>(node)) {
            return {WalkResult::Found, item.steps.path(), examined};
        }
        children.clear();
        for (auto& [direction, child] : std::get<N>(node).children) {
            children.push_back(SearchItem{std::move(child), item.steps.push(direction)});
        }
        queue = pushAll(std::move(queue), children);
    }
}

// Generated boards for the cross-checks.
class BoardMaker {
  public:
    explicit BoardMaker(unsigned seed) : random_(seed) {}

    int below(int bound) { return std::uniform_int_distribution<int>(0, bound - 1)(random_); }

    // A random walk of the hole from the goal, with the real moves.
    puzzle::Board walkFromGoal(int moves) {
        puzzle::Board board = puzzle::goalBoard();
        for (int i = 0; i < moves; ++i) {
            std::vector<puzzle::Board> next;
            for (const puzzle::Direction direction : puzzle::moveOrder) {
                if (auto result = puzzle::moveOf(direction)(board)) {
                    next.push_back(std::move(result->board));
                }
            }
            board = next[static_cast<std::size_t>(below(static_cast<int>(next.size())))];
        }
        return board;
    }

    // A board of the given shape; each cell is a hole with the given odds, else a number
    // from `lowest` to `lowest + numbers - 1`.
    puzzle::Board fill(const std::vector<std::size_t>& shape, int holePercent, int numbers,
                       int lowest = 1) {
        puzzle::Board board;
        for (const std::size_t length : shape) {
            puzzle::Row row;
            for (std::size_t i = 0; i < length; ++i) {
                row.push_back(below(100) < holePercent ? puzzle::Loch
                                                       : puzzle::I(lowest + below(numbers)));
            }
            board.push_back(std::move(row));
        }
        return board;
    }

    // Up to `rows` rows of up to `longest` tiles each.
    std::vector<std::size_t> shape(int rows = 4, int longest = 5) {
        std::vector<std::size_t> lengths(static_cast<std::size_t>(below(rows + 1)));
        for (std::size_t& length : lengths) {
            length = static_cast<std::size_t>(below(longest + 1));
        }
        return lengths;
    }

  private:
    std::mt19937 random_;
};

}  // namespace solver
