#pragma once

#include <algorithm>
#include <array>
#include <cassert>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <span>
#include <variant>
#include <vector>

#include "puzzle/direction.hpp"

namespace solver {

// The moves from a board to the goal, first move first. The answer of every board of three
// rows of three (at most 31 moves) is held in place, so that answering such a board allocates
// nothing; a longer path, which only the search over other shapes finds, moves to the heap.
// A sequence container for the calls the solver and its callers make on it.
class MovePath {
  public:
    using value_type = puzzle::Direction;
    using iterator = puzzle::Direction*;
    using const_iterator = const puzzle::Direction*;
    using size_type = std::size_t;

    // Moves held in place: the longest answer of three rows of three, and one more.
    static constexpr std::size_t inPlace = 32;

    MovePath() = default;
    MovePath(std::initializer_list<puzzle::Direction> moves) { append(moves.begin(), moves.end()); }
    MovePath(const MovePath& other) { append(other.begin(), other.end()); }
    MovePath(MovePath&& other) noexcept : size_(other.size_), spilled_(std::move(other.spilled_)) {
        if (spilled_.empty()) {
            std::copy_n(other.place_.begin(), size_, place_.begin());
        }
        other.size_ = 0;
        other.spilled_.clear();
    }
    MovePath& operator=(const MovePath& other) {
        if (this != &other) {
            clear();
            append(other.begin(), other.end());
        }
        return *this;
    }
    MovePath& operator=(MovePath&& other) noexcept {
        if (this != &other) {
            size_ = other.size_;
            spilled_ = std::move(other.spilled_);
            if (spilled_.empty()) {
                std::copy_n(other.place_.begin(), size_, place_.begin());
            }
            other.size_ = 0;
            other.spilled_.clear();
        }
        return *this;
    }
    ~MovePath() = default;

    std::size_t size() const { return size_; }
    bool empty() const { return size_ == 0; }

    puzzle::Direction* data() { return spilled_.empty() ? place_.data() : spilled_.data(); }
    const puzzle::Direction* data() const {
        return spilled_.empty() ? place_.data() : spilled_.data();
    }
    iterator begin() { return data(); }
    iterator end() { return data() + size_; }
    const_iterator begin() const { return data(); }
    const_iterator end() const { return data() + size_; }

    puzzle::Direction operator[](std::size_t i) const {
        assert(i < size_);
        return data()[i];
    }
    puzzle::Direction back() const {
        assert(size_ > 0);
        return data()[size_ - 1];
    }

    // Room for `moves` moves; a path held in place needs none up to `inPlace`.
    void reserve(std::size_t moves) {
        if (moves > inPlace) {
            spill(moves);
        }
    }

    void push_back(puzzle::Direction move) {
        if (size_ == inPlace && spilled_.empty()) {
            spill(2 * inPlace);
        }
        if (!spilled_.empty() && size_ == spilled_.size()) {
            spilled_.resize(2 * spilled_.size());
        }
        data()[size_++] = move;
    }

    // Appends the moves of [first, last).
    template <typename Iterator>
    void append(Iterator first, Iterator last) {
        for (; first != last; ++first) {
            push_back(*first);
        }
    }

    // Appends `count` moves, at once where they fit in place.
    void append(const puzzle::Direction* moves, std::size_t count) {
        if (spilled_.empty() && size_ + count <= inPlace) {
            std::copy_n(moves, count, place_.data() + size_);
            size_ += count;
            return;
        }
        append(moves, moves + count);
    }

    void clear() { size_ = 0; }

    operator std::span<const puzzle::Direction>() const {  // NOLINT(google-explicit-constructor)
        return {data(), size_};
    }

    friend bool operator==(const MovePath& a, const MovePath& b) {
        return std::equal(a.begin(), a.end(), b.begin(), b.end());
    }

  private:
    // Moves the path to the heap with room for `moves` moves; `spilled_`'s size is its room.
    void spill(std::size_t moves) {
        if (!spilled_.empty()) {
            if (moves > spilled_.size()) {
                spilled_.resize(moves);
            }
            return;
        }
        std::vector<puzzle::Direction> heap(std::max(moves, inPlace));
        std::copy_n(place_.begin(), size_, heap.begin());
        spilled_ = std::move(heap);
    }

    std::size_t size_ = 0;
    // The moves when they are on the heap; empty while they are held in place.
    std::vector<puzzle::Direction> spilled_;
    std::array<puzzle::Direction, inPlace> place_{};
};

// How a search that found no path ended.
enum class SearchFailure : std::uint8_t {
    // Every node of the game tree was examined and none was the goal.
    QueueExhausted,
    // The game tree is infinite and holds no goal node: the boards reached lead back to
    // themselves, and the goal is not among them.
    NoSolution,
    // The boards held by the search passed the memory bound, or an allocation failed.
    OutOfMemory,
};

// The end of a search: the path to the goal, or the failure that ends it; never both.
using SearchOutcome = std::variant<MovePath, SearchFailure>;

}  // namespace solver
