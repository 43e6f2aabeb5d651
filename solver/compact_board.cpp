#include "solver/compact_board.hpp"

#include <algorithm>
#include <numeric>
#include <optional>

#include "puzzle/moves.hpp"
#include "solver/memory_bound.hpp"

namespace solver::compact {

bool operator==(LiveView a, LiveView b) {
    return std::ranges::equal(a.packed_, b.packed_);
}

void LiveBoard::assign(Shape shape, std::span<const Cell> cells) {
    assert(cells.data() != packed_.data() + 1);
    packed_.clear();
    packed_.push_back(static_cast<Cell>(shape));
    packed_.insert(packed_.end(), cells.begin(), cells.end());
}

std::size_t LiveBoard::bytes() const {
    return heapBytes(packed_.capacity() * sizeof(Cell));
}

namespace {

// A number that none of the given numbers is: past the greatest or below the least, else the
// least one missing from the `numbers.size() + 1` numbers from the least up.
std::int32_t numberOutside(std::span<const std::int32_t> numbers, std::int32_t least,
                           std::int32_t greatest) {
    if (greatest < INT32_MAX) {
        return greatest + 1;
    }
    if (least > INT32_MIN) {
        return least - 1;
    }
    std::vector<std::uint8_t> taken(numbers.size() + 1);
    for (const std::int32_t number : numbers) {
        const std::int64_t above = std::int64_t{number} - least;
        if (above < static_cast<std::int64_t>(taken.size())) {
            taken[static_cast<std::size_t>(above)] = 1;
        }
    }
    const auto free = std::find(taken.begin(), taken.end(), std::uint8_t{0});
    return static_cast<std::int32_t>(least + (free - taken.begin()));
}

// Shifts the cells of each triple, which stand in this order in their row or column, towards
// the start or the end; false at the first triple that the shift refuses.
template <bool towardsStart>
bool shiftEach(std::span<Cell> cells, std::span<const std::array<std::uint32_t, 3>> triples,
               Cell hole) {
    for (const auto& [a, b, c] : triples) {
        const std::array<Cell, 3> three{cells[a], cells[b], cells[c]};
        const std::optional<std::array<Cell, 3>> shifted =
            towardsStart ? puzzle::shiftThreeLeft(three, hole)
                         : puzzle::shiftThreeRight(three, hole);
        if (!shifted) {
            return false;
        }
        cells[a] = (*shifted)[0];
        cells[b] = (*shifted)[1];
        cells[c] = (*shifted)[2];
    }
    return true;
}

bool shiftEach(std::span<Cell> cells, std::span<const std::array<std::uint32_t, 3>> triples,
               puzzle::Direction direction, Cell hole) {
    const bool towardsStart =
        direction == puzzle::Direction::L || direction == puzzle::Direction::U;
    return towardsStart ? shiftEach<true>(cells, triples, hole)
                        : shiftEach<false>(cells, triples, hole);
}

}  // namespace

// The places that a triple can hold are numbered here, before the live ones are picked:
// columns 0, 1 and 2 rank by rank, one after the other, then the columns of three beyond
// them, three ranks each. Each place lies in at most three triples: a row of three of each
// shape and a column of three.
std::pair<Frame, LiveBoard> Frame::of(const puzzle::Board& root) {
    // longer[j]: the number of rows longer than j, for j up to 3; top: the four greatest
    // lengths, greatest first, 0 for rows that are not there.
    std::array<std::size_t, 4> longer{};
    std::array<std::size_t, 4> top{};
    bool sorted = true;
    std::size_t previous = SIZE_MAX;
    for (const puzzle::Row& row : root) {
        std::size_t length = row.size();
        if (length == 0) {
            continue;
        }
        ++longer[0];
        longer[1] += length > 1 ? 1 : 0;
        longer[2] += length > 2 ? 1 : 0;
        longer[3] += length > 3 ? 1 : 0;
        sorted = sorted && length <= previous;
        previous = length;
        if (length > top[3]) {
            for (std::size_t& greatest : top) {
                if (length > greatest) {
                    std::swap(length, greatest);
                }
            }
        }
    }
    // Column j holds three cells exactly when the third longest row is longer than j and the
    // fourth is not. The sorted rows of three have the ranks from longer[3] to longer[2].
    const std::size_t firstColumn = top[3];
    const std::size_t endColumn = top[2];
    const std::size_t firstRow = longer[3];
    const std::size_t endRow = longer[2];

    Frame frame;
    frame.columnOneStart_ = longer[0];
    frame.columnTwoStart_ = longer[0] + longer[1];
    frame.wideStart_ = frame.columnTwoStart_ + longer[2];
    frame.firstWideColumn_ = std::max<std::size_t>(3, firstColumn);
    const std::size_t wideColumns =
        endColumn > frame.firstWideColumn_ ? endColumn - frame.firstWideColumn_ : 0;
    const std::size_t placeCount = frame.wideStart_ + 3 * wideColumns;
    assert(placeCount < UINT32_MAX);
    const std::array<std::size_t, 3> start{0, frame.columnOneStart_, frame.columnTwoStart_};
    const auto placeAt = [&](std::size_t column, std::size_t rank) {
        return static_cast<std::uint32_t>(
            column < 3 ? start[column] + rank
                       : frame.wideStart_ + 3 * (column - frame.firstWideColumn_) + rank);
    };

    // The shape and the root's cell at every place, packed as a board; the rows of three as
    // given, when they are not sorted (else they are the sorted ones), with the one of each
    // place; and the places that hold a hole.
    constexpr std::uint32_t none = UINT32_MAX;
    std::vector<Cell> packed(1 + placeCount);
    packed[0] = static_cast<Cell>(sorted ? Shape::Sorted : Shape::AsGiven);
    const std::span<Cell> cells = std::span<Cell>(packed).subspan(1);
    std::vector<std::uint8_t> canHoldHole(placeCount);
    std::vector<Triple> rowsAsGiven;
    std::vector<std::uint32_t> rowAsGivenOf(sorted ? 0 : frame.wideStart_, none);
    std::array<std::size_t, 3> rank{};
    std::size_t wideRank = 0;
    // The holes are coded 0 until the code is known; `zero` tells whether a tile is 0.
    std::int32_t least = INT32_MAX;
    std::int32_t greatest = INT32_MIN;
    bool zero = false;
    const auto place = [&](std::uint32_t at, puzzle::Tile tile) {
        const std::int32_t number = tile.number();
        cells[at] = static_cast<Cell>(number);
        canHoldHole[at] = tile.isLoch() ? 1 : 0;
        if (!tile.isLoch()) {
            least = std::min(least, number);
            greatest = std::max(greatest, number);
            zero = zero || number == 0;
        }
    };
    for (const puzzle::Row& row : root) {
        const std::size_t length = row.size();
        if (length == 3 && !sorted) {
            const Triple triple{placeAt(0, rank[0]), placeAt(1, rank[1]), placeAt(2, rank[2])};
            for (const std::uint32_t at : triple) {
                rowAsGivenOf[at] = static_cast<std::uint32_t>(rowsAsGiven.size());
            }
            rowsAsGiven.push_back(triple);
        }
        for (std::size_t j = 0; j < std::min<std::size_t>(3, length); ++j) {
            place(static_cast<std::uint32_t>(start[j] + rank[j]++), row[j]);
        }
        if (wideColumns > 0 && length > firstColumn) {
            for (std::size_t j = frame.firstWideColumn_; j < endColumn; ++j) {
                place(placeAt(j, wideRank), row[j]);
            }
            ++wideRank;
        }
    }
    assert(wideColumns == 0 || wideRank == 3);
    if (zero) {
        std::vector<std::int32_t> numbers;
        for (std::size_t at = 0; at < placeCount; ++at) {
            if (canHoldHole[at] == 0) {
                numbers.push_back(static_cast<std::int32_t>(cells[at]));
            }
        }
        frame.hole_ = static_cast<Cell>(numberOutside(numbers, least, greatest));
        for (std::size_t at = 0; at < placeCount; ++at) {
            if (canHoldHole[at] != 0) {
                cells[at] = frame.hole_;
            }
        }
    }

    // The live triples: those that hold a hole, and then every triple of a place that a live
    // triple makes able to hold one. The triples are numbered kind by kind: the rows as
    // given, the sorted rows, the columns.
    const std::size_t sortedStart = rowsAsGiven.size();
    const std::size_t columnStart = sortedStart + (endRow - firstRow);
    const std::size_t tripleCount = columnStart + (endColumn - firstColumn);
    const auto tripleOf = [&](std::size_t t) -> Triple {
        if (t < sortedStart) {
            return rowsAsGiven[t];
        }
        if (t < columnStart) {
            const std::size_t k = firstRow + (t - sortedStart);
            return {placeAt(0, k), placeAt(1, k), placeAt(2, k)};
        }
        const std::size_t j = firstColumn + (t - columnStart);
        return {placeAt(j, 0), placeAt(j, 1), placeAt(j, 2)};
    };
    std::vector<std::uint8_t> live(tripleCount);
    std::vector<std::uint32_t> pending;
    const auto holdsHole = [&](const Triple& triple) {
        return (canHoldHole[triple[0]] | canHoldHole[triple[1]] | canHoldHole[triple[2]]) != 0;
    };
    for (std::size_t t = 0; t < sortedStart; ++t) {
        live[t] = holdsHole(rowsAsGiven[t]) ? 1 : 0;
    }
    for (std::size_t k = firstRow; k < endRow; ++k) {
        live[sortedStart + k - firstRow] = holdsHole({static_cast<std::uint32_t>(start[0] + k),
                                                      static_cast<std::uint32_t>(start[1] + k),
                                                      static_cast<std::uint32_t>(start[2] + k)})
                                               ? 1
                                               : 0;
    }
    for (std::size_t t = columnStart; t < tripleCount; ++t) {
        live[t] = holdsHole(tripleOf(t)) ? 1 : 0;
    }
    // On sorted rows only the sorted rows of ranks 0 to 2 and the columns 0 to 2 share
    // places: the columns hold ranks 0 to 2 only, and a column beyond the third crosses no
    // row of three. The other triples make no other triple live.
    const auto seed = [&](std::size_t from, std::size_t to) {
        for (std::size_t t = from; t < to; ++t) {
            if (live[t] != 0) {
                pending.push_back(static_cast<std::uint32_t>(t));
            }
        }
    };
    if (sorted) {
        seed(sortedStart, std::min(columnStart, sortedStart + (firstRow < 3 ? 3 - firstRow : 0)));
        seed(columnStart,
             std::min(tripleCount, columnStart + (firstColumn < 3 ? 3 - firstColumn : 0)));
    } else {
        seed(0, tripleCount);
    }
    const auto makeLive = [&](std::size_t t) {
        if (live[t] == 0) {
            live[t] = 1;
            pending.push_back(static_cast<std::uint32_t>(t));
        }
    };
    while (!pending.empty()) {
        const Triple triple = tripleOf(pending.back());
        pending.pop_back();
        for (const std::uint32_t at : triple) {
            if (canHoldHole[at] != 0) {
                continue;
            }
            canHoldHole[at] = 1;
            const auto [column, rankOf] = frame.columnAndRank(at);
            if (!sorted && at < frame.wideStart_ && rowAsGivenOf[at] != none) {
                makeLive(rowAsGivenOf[at]);
            }
            if (column < 3 && rankOf >= firstRow && rankOf < endRow) {
                makeLive(sortedStart + (rankOf - firstRow));
            }
            if (rankOf < 3 && column >= firstColumn && column < endColumn) {
                makeLive(columnStart + (column - firstColumn));
            }
        }
    }

    // The live triples, over the live places in the order of their numbers: every place
    // when all are live, as on a board full of holes.
    std::vector<std::uint8_t>& livePlace = canHoldHole;
    std::fill(livePlace.begin(), livePlace.end(), 0);
    std::size_t liveCount = 0;
    frame.rowsSorted_.reserve(static_cast<std::size_t>(
        std::count(live.begin() + static_cast<std::ptrdiff_t>(sortedStart),
                   live.begin() + static_cast<std::ptrdiff_t>(columnStart), std::uint8_t{1})));
    const auto keep = [&](std::vector<Triple>& kind, std::uint32_t a, std::uint32_t b,
                          std::uint32_t c) {
        liveCount += (livePlace[a] ^ 1) + (livePlace[b] ^ 1) + (livePlace[c] ^ 1);
        livePlace[a] = 1;
        livePlace[b] = 1;
        livePlace[c] = 1;
        kind.push_back({a, b, c});
    };
    for (std::size_t t = 0; t < sortedStart; ++t) {
        if (live[t] != 0) {
            keep(frame.rowsAsGiven_, rowsAsGiven[t][0], rowsAsGiven[t][1], rowsAsGiven[t][2]);
        }
    }
    for (std::size_t k = firstRow; k < endRow; ++k) {
        if (live[sortedStart + (k - firstRow)] != 0) {
            keep(frame.rowsSorted_, static_cast<std::uint32_t>(start[0] + k),
                 static_cast<std::uint32_t>(start[1] + k),
                 static_cast<std::uint32_t>(start[2] + k));
        }
    }
    for (std::size_t j = firstColumn; j < endColumn; ++j) {
        if (live[columnStart + (j - firstColumn)] != 0) {
            keep(frame.columns_, placeAt(j, 0), placeAt(j, 1), placeAt(j, 2));
        }
    }
    if (liveCount == placeCount) {
        return {std::move(frame), LiveBoard(std::move(packed))};
    }
    std::vector<std::uint32_t> index(placeCount, none);
    frame.livePlaces_.reserve(liveCount);
    std::size_t kept = 1;
    for (std::uint32_t at = 0; at < placeCount; ++at) {
        if (livePlace[at] != 0) {
            index[at] = static_cast<std::uint32_t>(frame.livePlaces_.size());
            frame.livePlaces_.push_back(at);
            packed[kept++] = cells[at];
        }
    }
    packed.resize(kept);
    for (std::vector<Triple>* kind : {&frame.rowsAsGiven_, &frame.rowsSorted_, &frame.columns_}) {
        for (Triple& triple : *kind) {
            for (std::uint32_t& at : triple) {
                at = index[at];
            }
        }
    }
    packed.shrink_to_fit();
    return {std::move(frame), LiveBoard(std::move(packed))};
}

std::pair<std::size_t, std::size_t> Frame::columnAndRank(std::size_t place) const {
    if (place < columnOneStart_) {
        return {0, place};
    }
    if (place < columnTwoStart_) {
        return {1, place - columnOneStart_};
    }
    if (place < wideStart_) {
        return {2, place - columnTwoStart_};
    }
    return {firstWideColumn_ + (place - wideStart_) / 3, (place - wideStart_) % 3};
}

bool Frame::move(LiveView board, puzzle::Direction direction, LiveBoard& moved) const {
    const bool horizontalMove =
        direction == puzzle::Direction::L || direction == puzzle::Direction::R;
    return horizontalMove ? horizontal(board, direction, moved) : vertical(board, direction, moved);
}

// L and R shift the rows of three of the board's shape, which stays as it is.
bool Frame::horizontal(LiveView board, puzzle::Direction direction, LiveBoard& moved) const {
    moved.assign(board.shape(), board.cells());
    return shiftEach(moved.cells(), board.shape() == Shape::AsGiven ? rowsAsGiven_ : rowsSorted_,
                     direction, hole_);
}

// U and D shift the columns of three; every cell keeps its place and the rows are sorted.
bool Frame::vertical(LiveView board, puzzle::Direction direction, LiveBoard& moved) const {
    moved.assign(Shape::Sorted, board.cells());
    return shiftEach(moved.cells(), columns_, direction, hole_);
}

puzzle::Board Frame::wholeBoard(const puzzle::Board& root, LiveView board) const {
    std::vector<puzzle::Row> columns;
    for (const puzzle::Row& row : root) {
        columns.resize(std::max(columns.size(), row.size()));
        for (std::size_t j = 0; j < row.size(); ++j) {
            columns[j].push_back(row[j]);
        }
    }
    for (std::size_t i = 0; i < board.cells().size(); ++i) {
        const auto [column, rank] = columnAndRank(livePlaces_.empty() ? i : livePlaces_[i]);
        const Cell cell = board.cells()[i];
        columns[column][rank] =
            cell == hole_ ? puzzle::Loch : puzzle::I(static_cast<std::int32_t>(cell));
    }
    puzzle::Board whole;
    if (board.shape() == Shape::AsGiven) {
        std::vector<std::size_t> rank(columns.size(), 0);
        for (const puzzle::Row& row : root) {
            if (row.empty()) {
                continue;
            }
            puzzle::Row& rebuilt = whole.emplace_back();
            for (std::size_t j = 0; j < row.size(); ++j) {
                rebuilt.push_back(columns[j][rank[j]++]);
            }
        }
        return whole;
    }
    // Columns are longest first, so row k holds rank k of the first columns longer than k.
    for (std::size_t k = 0; !columns.empty() && k < columns[0].size(); ++k) {
        puzzle::Row& row = whole.emplace_back();
        for (std::size_t j = 0; j < columns.size() && k < columns[j].size(); ++j) {
            row.push_back(columns[j][k]);
        }
    }
    return whole;
}

std::size_t Frame::bytes() const {
    return heapBytes(rowsAsGiven_.capacity() * sizeof(Triple)) +
           heapBytes(rowsSorted_.capacity() * sizeof(Triple)) +
           heapBytes(columns_.capacity() * sizeof(Triple)) +
           heapBytes(livePlaces_.capacity() * sizeof(std::uint32_t));
}

}  // namespace solver::compact
