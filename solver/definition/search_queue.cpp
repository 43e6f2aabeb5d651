#include "solver/definition/search_queue.hpp"

#include <algorithm>
#include <cassert>

namespace solver {

Steps::Cell::~Cell() {
    // Release the cells that only this one holds one by one rather than by nested
    // destructors, so that dropping a long path cannot exhaust the stack.
    std::shared_ptr<Cell> next = std::move(rest);
    while (next && next.use_count() == 1) {
        next = std::move(next->rest);
    }
}

Steps Steps::push(puzzle::Direction direction) const {
    Steps pushed;
    pushed.cell_ = std::make_shared<Cell>(direction, cell_);
    return pushed;
}

MovePath Steps::path() const {
    MovePath moves;
    for (const Cell* cell = cell_.get(); cell != nullptr; cell = cell->rest.get()) {
        moves.push_back(cell->direction);
    }
    std::reverse(moves.begin(), moves.end());
    return moves;
}

std::optional<std::pair<SearchItem, SearchQueue>> popQueue(SearchQueue queue) {
    if (queue.first) {
        SearchItem next = std::move(*queue.first);
        queue.first.reset();
        return std::make_pair(std::move(next), std::move(queue));
    }
    if (queue.front.empty()) {
        if (queue.back.empty()) {
            return std::nullopt;
        }
        // `back` holds the oldest item first in the vector; reversed, the oldest item is at
        // the end, which is the head of `front`.
        std::reverse(queue.back.begin(), queue.back.end());
        std::swap(queue.front, queue.back);
        assert(queue.back.empty());
    }
    SearchItem next = std::move(queue.front.back());
    queue.front.pop_back();
    return std::make_pair(std::move(next), std::move(queue));
}

SearchQueue pushAll(SearchQueue queue, std::span<SearchItem> items) {
    for (SearchItem& item : items) {
        queue.back.push_back(std::move(item));
    }
    return queue;
}

}  // namespace solver
