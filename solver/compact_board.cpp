#include "solver/compact_board.hpp"

#include <algorithm>
#include <cstring>
#include <memory>
#include <numeric>
#include <optional>

#include "puzzle/row_shift.hpp"
#include "solver/memory_bound.hpp"

namespace solver::compact {

bool operator==(LiveView a, LiveView b) {
    // std::equal over iterators: the page's standard library has no std::ranges::equal.
    return std::equal(a.packed_.begin(), a.packed_.end(), b.packed_.begin(), b.packed_.end());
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

bool towardsStart(puzzle::Direction direction) {
    return direction == puzzle::Direction::L || direction == puzzle::Direction::U;
}

bool shiftEach(std::span<Cell> cells, std::span<const std::array<std::uint32_t, 3>> triples,
               puzzle::Direction direction, Cell hole) {
    return towardsStart(direction) ? shiftEach<true>(cells, triples, hole)
                                   : shiftEach<false>(cells, triples, hole);
}

// Shifts the cells three by three, each three a column in order, as `shiftEach` does.
template <bool towardsStart>
bool shiftBackToBack(std::span<Cell> cells, Cell hole) {
    assert(cells.size() % 3 == 0);
    for (Cell* three = cells.data(); three != cells.data() + cells.size(); three += 3) {
        const std::optional<std::array<Cell, 3>> shifted =
            towardsStart
                ? puzzle::shiftThreeLeft(std::array<Cell, 3>{three[0], three[1], three[2]}, hole)
                : puzzle::shiftThreeRight(std::array<Cell, 3>{three[0], three[1], three[2]}, hole);
        if (!shifted) {
            return false;
        }
        three[0] = (*shifted)[0];
        three[1] = (*shifted)[1];
        three[2] = (*shifted)[2];
    }
    return true;
}

bool shiftBackToBack(std::span<Cell> cells, puzzle::Direction direction, Cell hole) {
    return towardsStart(direction) ? shiftBackToBack<true>(cells, hole)
                                   : shiftBackToBack<false>(cells, hole);
}

// What shifting each triple does to the cells, which it only reads, added to `effects` (those
// of `shiftEffects`): it stops at the first triple that refuses.
template <bool towardsStart>
unsigned effectsOfShifts(std::span<const Cell> cells,
                         std::span<const std::array<std::uint32_t, 3>> triples, Cell hole,
                         unsigned effects) {
    constexpr unsigned refuses = towardsStart ? shift::startRefuses : shift::endRefuses;
    for (const auto& [a, b, c] : triples) {
        const unsigned holes = (cells[a] == hole ? 1U : 0U) | (cells[b] == hole ? 2U : 0U) |
                               (cells[c] == hole ? 4U : 0U);
        effects |= shiftEffects[holes];
        if ((effects & refuses) != 0) {
            return effects;
        }
    }
    return effects;
}

// The hole pattern of three cells, as `shiftEffects` takes it.
unsigned holesOf(const Cell* three, Cell hole) {
    return (three[0] == hole ? 1U : 0U) | (three[1] == hole ? 2U : 0U) |
           (three[2] == hole ? 4U : 0U);
}

// The same for cells three by three, each three a column in order; four columns a round, and
// a refusal looked for once a round.
template <bool towardsStart>
unsigned effectsBackToBack(std::span<const Cell> cells, Cell hole, unsigned effects) {
    constexpr unsigned refuses = towardsStart ? shift::startRefuses : shift::endRefuses;
    assert(cells.size() % 3 == 0);
    const Cell* three = cells.data();
    const Cell* const end = three + cells.size();
    for (; end - three >= 12; three += 12) {
        effects |= shiftEffects[holesOf(three, hole)] | shiftEffects[holesOf(three + 3, hole)] |
                   shiftEffects[holesOf(three + 6, hole)] | shiftEffects[holesOf(three + 9, hole)];
        if ((effects & refuses) != 0) {
            return effects;
        }
    }
    for (; three != end; three += 3) {
        effects |= shiftEffects[holesOf(three, hole)];
    }
    return effects;
}

// Refused when a triple refuses, else a change when some triple's cells change.
template <bool towardsStart>
Frame::Effect effectOf(unsigned effects) {
    constexpr unsigned refuses = towardsStart ? shift::startRefuses : shift::endRefuses;
    constexpr unsigned changes = towardsStart ? shift::startChanges : shift::endChanges;
    if ((effects & refuses) != 0) {
        return Frame::Effect::Refused;
    }
    return (effects & changes) != 0 ? Frame::Effect::Changes : Frame::Effect::GivesBack;
}

template <bool towardsStart>
Frame::Effect effectOfShifts(std::span<const Cell> cells,
                             std::span<const std::array<std::uint32_t, 3>> triples,
                             std::span<const Cell> backToBack, Cell hole) {
    unsigned effects = effectsOfShifts<towardsStart>(cells, triples, hole, 0);
    if (!backToBack.empty()) {
        effects = effectsBackToBack<towardsStart>(backToBack, hole, effects);
    }
    return effectOf<towardsStart>(effects);
}

// The number of rows from row `r` on, at most `most`, that have the length of row `r`.
std::size_t runOfOneLength(std::span<const std::size_t> lengths, std::size_t r, std::size_t most) {
    const std::size_t length = lengths[r];
    std::size_t run = 1;
    while (run < most && lengths[r + run] == length) {
        ++run;
    }
    return run;
}

// Whether none of the eight flags from `flags` on is set.
bool noneOfEight(const std::uint8_t* flags) {
    std::uint64_t eight = 0;
    std::memcpy(&eight, flags, sizeof eight);
    return eight == 0;
}

}  // namespace

Frame::Layout Frame::Layout::of(const puzzle::FlatBoard& root) {
    // rows[n]: the number of rows of length n, for n from 1 to 3, and rows[4] of the longer
    // ones; top: the four greatest lengths, greatest first, 0 for rows that are not there.
    // Only the lengths are read, in one pass; a run of empty rows is passed over four at a
    // time.
    std::array<std::size_t, 5> rows{};
    std::array<std::size_t, 4> top{};
    // Where the tiles of the row of each of the top lengths start, and of the row at hand.
    std::array<std::size_t, 4> topStart{};
    std::size_t start = 0;
    bool sorted = true;
    std::size_t heldRows = 0;
    std::size_t previous = SIZE_MAX;
    const std::span<const std::size_t> lengths = root.rowLengths;
    for (std::size_t r = puzzle::nextNonEmptyRow(lengths, 0); r < lengths.size();
         r = puzzle::nextNonEmptyRow(lengths, r + 1)) {
        const std::size_t length = lengths[r];
        if (length == previous && length <= top[3]) {
            // A run of rows of the length before, which the top lengths hold already: they
            // are counted at once.
            const std::size_t run = runOfOneLength(lengths, r, lengths.size() - r);
            rows[std::min<std::size_t>(length, 4)] += run;
            start += run * length;
            r += run - 1;
            heldRows = r + 1;
            continue;
        }
        heldRows = r + 1;
        ++rows[std::min<std::size_t>(length, 4)];
        sorted = sorted && length <= previous;
        previous = length;
        if (length > top[3]) {
            top[3] = length;
            topStart[3] = start;
            for (std::size_t k = 3; k > 0 && top[k] > top[k - 1]; --k) {
                std::swap(top[k], top[k - 1]);
                std::swap(topStart[k], topStart[k - 1]);
            }
        }
        start += length;
    }
    Layout layout;
    // When the third greatest length passes the fourth, exactly three rows are longer than
    // the fourth; in row order they hold the columns of three.
    layout.columnRows = {topStart[0], topStart[1], topStart[2]};
    std::sort(layout.columnRows.begin(), layout.columnRows.end());
    layout.sorted = sorted;
    layout.heldRows = heldRows;
    // longer[j]: the number of rows longer than j.
    const std::array<std::size_t, 4> longer{rows[1] + rows[2] + rows[3] + rows[4],
                                            rows[2] + rows[3] + rows[4], rows[3] + rows[4],
                                            rows[4]};
    layout.columnStart = {0, longer[0], longer[0] + longer[1]};
    layout.wideStart = layout.columnStart[2] + longer[2];
    // The sorted rows of three have the ranks from longer[3] to longer[2]. Column j holds
    // three cells exactly when the third longest row is longer than j and the fourth is not.
    layout.firstRow = longer[3];
    layout.endRow = longer[2];
    layout.firstColumn = top[3];
    layout.endColumn = top[2];
    layout.firstWide = std::max<std::size_t>(3, layout.firstColumn);
    layout.wideColumns =
        layout.endColumn > layout.firstWide ? layout.endColumn - layout.firstWide : 0;
    assert(layout.wideStart + 3 * layout.wideColumns < UINT32_MAX);
    return layout;
}

std::uint32_t Frame::Layout::placeAt(std::size_t column, std::size_t rank) const {
    assert(column < 3);
    return static_cast<std::uint32_t>(columnStart[column] + rank);
}

std::pair<std::size_t, std::size_t> Frame::Layout::columnAndRank(std::size_t place) const {
    if (place < columnStart[1]) {
        return {0, place};
    }
    if (place < columnStart[2]) {
        return {1, place - columnStart[1]};
    }
    if (place < wideStart) {
        return {2, place - columnStart[2]};
    }
    return {liveWide[(place - wideStart) / 3], (place - wideStart) % 3};
}

Frame::Triple Frame::Layout::sortedRow(std::size_t rank) const {
    return {placeAt(0, rank), placeAt(1, rank), placeAt(2, rank)};
}

Frame::Triple Frame::Layout::column(std::size_t column) const {
    return {placeAt(column, 0), placeAt(column, 1), placeAt(column, 2)};
}

namespace {

using Triple = Frame::Triple;
using Layout = Frame::Layout;

// The root's cells at the places, with the rows of three as given.
struct Reading {
    // The shape, then the cell at every place.
    std::vector<Cell> packed;
    // Whether each place of columns 0 to 2 holds a hole: the triples that cross one another
    // lie there. Every place beyond them is live.
    std::vector<std::uint8_t> holes;
    Cell hole = 0;
    // The rows of three as given, when they are not sorted (else they are the sorted ones),
    // top row first: so the places of each column among them rise from one to the next.
    std::vector<Triple> rowsAsGiven;
    // Whether the cells of some rows were left unread, as no triple holds them or no tile
    // can reach them: their places hold 0 and no hole.
    bool unread = false;
    // Whether rows of three holes left unread stand among the rows of three as given, and
    // among the sorted rows of three, and whether a column of three holes beyond the third,
    // which has no places, stands among the columns of three.
    bool threeHolesAsGiven = false;
    bool threeHolesSorted = false;
    bool threeHolesWide = false;
    // The ranks of the sorted rows of three that such runs hold, from the first to before the
    // end, rank by rank.
    std::vector<std::array<std::size_t, 2>> unreadSortedRows;
};

// The three rows that hold the columns of three, at their first tiles.
std::array<const puzzle::Tile*, 3> columnRowsOf(const puzzle::FlatBoard& root,
                                                const Layout& layout) {
    return {root.tiles.data() + layout.columnRows[0], root.tiles.data() + layout.columnRows[1],
            root.tiles.data() + layout.columnRows[2]};
}

// Picks the hole's code once every cell is read, holes read as 0: 0 unless a tile is 0.
void codeTheHole(Reading& reading, const puzzle::FlatBoard& root, const Layout& layout) {
    const std::span<Cell> cells = std::span<Cell>(reading.packed).subspan(1);
    // Whether each place holds a hole, those beyond column 2 read again from the root.
    std::vector<std::uint8_t> holes = reading.holes;
    const std::array<const puzzle::Tile*, 3> rows = columnRowsOf(root, layout);
    for (const std::uint32_t j : layout.liveWide) {
        for (const puzzle::Tile* const row : rows) {
            holes.push_back(row[j].isLoch() ? 1 : 0);
        }
    }
    std::vector<std::int32_t> numbers;
    for (std::size_t at = 0; at < cells.size(); ++at) {
        if (holes[at] == 0) {
            numbers.push_back(static_cast<std::int32_t>(cells[at]));
        }
    }
    const auto [least, greatest] = std::minmax_element(numbers.begin(), numbers.end());
    reading.hole = static_cast<Cell>(numberOutside(numbers, *least, *greatest));
    for (std::size_t at = 0; at < cells.size(); ++at) {
        if (holes[at] != 0) {
            cells[at] = reading.hole;
        }
    }
}

// Reads the columns of three beyond the third: those that hold both a hole and a tile into
// `layout.liveWide`, and their cells, column by column, after those of `packed`. True when
// another holds three holes; `zero` is set when a tile read is numbered 0.
bool readWideColumns(const puzzle::FlatBoard& root, Layout& layout, std::vector<Cell>& packed,
                     unsigned& zero) {
    layout.liveWide.clear();
    if (layout.wideColumns == 0) {
        return false;
    }
    const auto [a, b, c] = columnRowsOf(root, layout);
    // Written first where the loop holds them in registers, then into their vectors at once.
    const std::unique_ptr<Cell[]> cells(new Cell[3 * layout.wideColumns]);
    const std::unique_ptr<std::uint32_t[]> columns(new std::uint32_t[layout.wideColumns]);
    Cell* three = cells.get();
    std::uint32_t* column = columns.get();
    bool threeHoles = false;
    // The holes of the live columns, which are read as 0.
    std::size_t holeCount = 0;
    for (std::size_t j = layout.firstWide; j < layout.endColumn; ++j) {
        const unsigned holes =
            (a[j].isLoch() ? 1U : 0U) + (b[j].isLoch() ? 1U : 0U) + (c[j].isLoch() ? 1U : 0U);
        if (holes == 3) {
            threeHoles = true;
        } else if (holes != 0) {
            *column++ = static_cast<std::uint32_t>(j);
            three[0] = static_cast<Cell>(a[j].number());
            three[1] = static_cast<Cell>(b[j].number());
            three[2] = static_cast<Cell>(c[j].number());
            three += 3;
            holeCount += holes;
        }
    }
    // A tile is numbered 0 when more cells are 0 than there are holes.
    std::uint32_t zeros = 0;
    for (const Cell* cell = cells.get(); cell != three; ++cell) {
        zeros += *cell == 0 ? 1U : 0U;
    }
    if (zeros > holeCount) {
        zero = 1;
    }
    layout.liveWide.assign(columns.get(), column);
    packed.insert(packed.end(), cells.get(), three);
    return threeHoles;
}

// Reads the root's cells at the places, and finds which columns beyond the third have places
// (`Layout::liveWide`).
Reading read(const puzzle::FlatBoard& root, Layout& layout) {
    Reading reading;
    // Room for every column beyond the third, whose live ones are added at the end.
    reading.packed.reserve(1 + layout.wideStart + 3 * layout.wideColumns);
    reading.packed.resize(1 + layout.wideStart);
    reading.packed[0] = static_cast<Cell>(layout.sorted ? Shape::Sorted : Shape::AsGiven);
    reading.holes.resize(layout.wideStart);
    Cell* const cells = reading.packed.data() + 1;
    std::uint8_t* const holes = reading.holes.data();
    // Not 0 when a tile is numbered 0, as the holes are read.
    unsigned zero = 0;
    const auto place = [&](std::size_t at, puzzle::Tile tile) {
        cells[at] = static_cast<Cell>(tile.number());
        holes[at] = tile.isLoch() ? 1 : 0;
        zero |= (tile.number() == 0 ? 1U : 0U) & (tile.isLoch() ? 0U : 1U);
    };
    // A row holds a place of a triple when it is a row of three as given, when it holds the
    // columns of three beyond the third, or when a cell of it in columns 0 to 2 has the rank
    // of a sorted row of three, or a rank below 3 in a column of three. The other rows are left
    // unread.
    const auto inSortedRowOrColumn = [&layout](std::size_t column, std::size_t rank) {
        return (rank >= layout.firstRow && rank < layout.endRow) ||
               (rank < 3 && column >= layout.firstColumn && column < layout.endColumn);
    };
    const bool narrowColumnsOfThree =
        layout.firstColumn < std::min<std::size_t>(3, layout.endColumn);
    const auto threeHoles = [](const puzzle::Tile* row) {
        return row[0].isLoch() && row[1].isLoch() && row[2].isLoch();
    };
    std::array<std::size_t, 3> rank{};
    const puzzle::Tile* tiles = root.tiles.data();
    // The rows after the held ones are empty.
    const std::span<const std::size_t> lengths = std::span(root.rowLengths).first(layout.heldRows);
    for (std::size_t r = puzzle::nextNonEmptyRow(lengths, 0); r < lengths.size();
         r = puzzle::nextNonEmptyRow(lengths, r + 1)) {
        const std::size_t length = lengths[r];
        const puzzle::Tile* const row = tiles;
        tiles += length;
        const std::size_t narrow = std::min<std::size_t>(3, length);
        if (length == 3 && rank[0] == rank[1] && rank[1] == rank[2] &&
            (rank[0] >= 3 || !narrowColumnsOfThree) && threeHoles(row)) {
            // A run of rows of three holes whose cells have one rank in each column: the
            // places of the run are those of the sorted rows of its ranks, and no column of
            // three holds one, so the run's rows as given and sorted are the only triples that
            // hold them, and no tile ever reaches them. They are left unread; each makes R
            // refused on every board of its shape (compact_board.hpp, point 3), a sorted row
            // only where it is one of three.
            std::size_t run = 1;
            while (run < lengths.size() - r && lengths[r + run] == 3 && threeHoles(row + 3 * run)) {
                ++run;
            }
            reading.threeHolesAsGiven = reading.threeHolesAsGiven || !layout.sorted;
            const std::size_t first = std::max(rank[0], layout.firstRow);
            const std::size_t end = std::min(rank[0] + run, layout.endRow);
            if (first < end) {
                reading.threeHolesSorted = true;
                reading.unreadSortedRows.push_back({first, end});
            }
            for (std::size_t j = 0; j < 3; ++j) {
                rank[j] += run;
            }
            tiles += 3 * (run - 1);
            r += run - 1;
            reading.unread = true;
            continue;
        }
        if (length == 3 && !layout.sorted) {
            reading.rowsAsGiven.push_back({layout.placeAt(0, rank[0]), layout.placeAt(1, rank[1]),
                                           layout.placeAt(2, rank[2])});
        } else if (!inSortedRowOrColumn(0, rank[0]) &&
                   (narrow < 2 || !inSortedRowOrColumn(1, rank[1])) &&
                   (narrow < 3 || !inSortedRowOrColumn(2, rank[2])) &&
                   (layout.wideColumns == 0 || length <= layout.firstColumn)) {
            // So are the rows of its length after it, until the rank of one of their cells
            // reaches those of the sorted rows of three: ranks only rise, so they never come
            // back below 3, and a row of that length is no row of three as given and holds no
            // column of three beyond the third.
            std::size_t most = lengths.size() - r;
            for (std::size_t j = 0; j < narrow; ++j) {
                if (rank[j] < layout.firstRow && layout.firstRow < layout.endRow) {
                    most = std::min(most, layout.firstRow - rank[j]);
                }
            }
            const std::size_t run = runOfOneLength(lengths, r, most);
            for (std::size_t j = 0; j < narrow; ++j) {
                rank[j] += run;
            }
            tiles += (run - 1) * length;
            r += run - 1;
            reading.unread = true;
            continue;
        }
        for (std::size_t j = 0; j < narrow; ++j) {
            place(layout.columnStart[j] + rank[j]++, row[j]);
        }
    }
    // The places beyond the third column follow those of columns 0 to 2, column by column.
    reading.threeHolesWide = readWideColumns(root, layout, reading.packed, zero);
    assert(reading.packed.size() == 1 + layout.placeCount());
    if (zero != 0) {
        codeTheHole(reading, root, layout);
    }
    return reading;
}

// Calls `visit` with every rank of the sorted rows of three but those of the runs of three
// holes left unread.
template <class Visit>
void forEachReadSortedRow(const Layout& layout, const Reading& reading, const Visit& visit) {
    std::size_t rank = layout.firstRow;
    for (const auto& [first, end] : reading.unreadSortedRows) {
        for (; rank < first; ++rank) {
            visit(rank);
        }
        rank = end;
    }
    for (; rank < layout.endRow; ++rank) {
        visit(rank);
    }
}

// Which triples are live (compact_board.hpp, point 3), numbered kind by kind: the rows as
// given, the sorted rows, the columns. Those that hold a hole are; then every triple of a
// place that a live triple makes able to hold one.
class LiveTriples {
  public:
    LiveTriples(const Layout& layout, const Reading& reading)
        : layout_(layout),
          reading_(reading),
          sortedStart_(reading.rowsAsGiven.size()),
          columnStart_(sortedStart_ + (layout.endRow - layout.firstRow)),
          live_(columnStart_ + (layout.endNarrowColumn() - layout.firstColumn)),
          canHoldBoth_(layout.wideStart) {
        const std::vector<std::uint8_t>& holes = reading.holes;
        forEachTriple([&](std::size_t t, const Triple& triple) {
            const auto [a, b, c] = triple;
            const unsigned holeCount = holes[a] + holes[b] + holes[c];
            live_[t] = holeCount != 0 && holeCount != 3 ? 1 : 0;
        });
        spread();
        // What is not live keeps the root's cells: three tiles, or three holes.
        forEachTriple([&](std::size_t t, const Triple& triple) {
            if (live_[t] == 0 && holes[triple[0]] != 0) {
                (t < sortedStart_   ? holesInRowsAsGiven_
                 : t < columnStart_ ? holesInRowsSorted_
                                    : holesInColumns_) = true;
            }
        });
    }

    // Calls `visit` with the number and the places of every triple but the sorted rows of
    // three of the runs left unread, which are not live.
    template <class Visit>
    void forEachTriple(const Visit& visit) const {
        for (std::size_t t = 0; t < sortedStart_; ++t) {
            visit(t, reading_.rowsAsGiven[t]);
        }
        forEachReadSortedRow(layout_, reading_, [&](std::size_t rank) {
            visit(sortedStart_ + (rank - layout_.firstRow), layout_.sortedRow(rank));
        });
        for (std::size_t t = columnStart_; t < live_.size(); ++t) {
            visit(t, layout_.column(layout_.firstColumn + (t - columnStart_)));
        }
    }

    bool asGiven(std::size_t t) const { return live_[t] != 0; }
    bool sortedRow(std::size_t rank) const {
        return live_[sortedStart_ + (rank - layout_.firstRow)] != 0;
    }
    bool column(std::size_t column) const {
        return live_[columnStart_ + (column - layout_.firstColumn)] != 0;
    }

    // Whether a triple of three holes that is not live stands among the rows of three as
    // given, the sorted rows of three, and the columns of three.
    bool holesInRowsAsGiven() const { return holesInRowsAsGiven_; }
    bool holesInRowsSorted() const { return holesInRowsSorted_; }
    bool holesInColumns() const { return holesInColumns_; }

  private:
    Triple triple(std::size_t t) const {
        if (t < sortedStart_) {
            return reading_.rowsAsGiven[t];
        }
        if (t < columnStart_) {
            return layout_.sortedRow(layout_.firstRow + (t - sortedStart_));
        }
        return layout_.column(layout_.firstColumn + (t - columnStart_));
    }

    // On sorted rows only the sorted rows of ranks 0 to 2 and the columns 0 to 2 share
    // places: the columns hold ranks 0 to 2 only, and a column beyond the third crosses no
    // row of three. The other triples make no other triple live.
    void spread() {
        const auto seedOne = [&](std::size_t t) {
            if (live_[t] != 0) {
                pending_.push_back(static_cast<std::uint32_t>(t));
            }
        };
        const auto seed = [&](std::size_t from, std::size_t to) {
            for (std::size_t t = from; t < to; ++t) {
                seedOne(t);
            }
        };
        // A column beyond the third crosses no row of three in either shape, so it makes no
        // other triple live, and no other triple makes it live.
        const std::size_t firstColumn = layout_.firstColumn;
        const std::size_t narrowColumnsEnd =
            std::min(live_.size(), columnStart_ + (firstColumn < 3 ? 3 - firstColumn : 0));
        if (layout_.sorted) {
            const std::size_t firstRow = layout_.firstRow;
            seed(sortedStart_,
                 std::min(columnStart_, sortedStart_ + (firstRow < 3 ? 3 - firstRow : 0)));
        } else {
            seed(0, sortedStart_);
            forEachReadSortedRow(layout_, reading_, [&](std::size_t rank) {
                seedOne(sortedStart_ + (rank - layout_.firstRow));
            });
        }
        seed(columnStart_, narrowColumnsEnd);
        while (!pending_.empty()) {
            const Triple reached = triple(pending_.back());
            pending_.pop_back();
            for (const std::uint32_t at : reached) {
                if (canHoldBoth_[at] == 0) {
                    canHoldBoth_[at] = 1;
                    makeLiveTheTriplesOf(at);
                }
            }
        }
    }

    void makeLiveTheTriplesOf(std::uint32_t at) {
        const auto makeLive = [&](std::size_t t) {
            if (live_[t] == 0) {
                live_[t] = 1;
                pending_.push_back(static_cast<std::uint32_t>(t));
            }
        };
        const auto [column, rank] = layout_.columnAndRank(at);
        if (!layout_.sorted && column < 3) {
            // The row of three as given that holds the place, if any: the places of a column
            // rise from one row of three to the next.
            const std::vector<Triple>& rows = reading_.rowsAsGiven;
            const auto row =
                std::lower_bound(rows.begin(), rows.end(), at,
                                 [j = column](const Triple& triple, std::uint32_t place) {
                                     return triple[j] < place;
                                 });
            if (row != rows.end() && (*row)[column] == at) {
                makeLive(static_cast<std::size_t>(row - rows.begin()));
            }
        }
        if (column < 3 && rank >= layout_.firstRow && rank < layout_.endRow) {
            makeLive(sortedStart_ + (rank - layout_.firstRow));
        }
        if (rank < 3 && column >= layout_.firstColumn && column < layout_.endNarrowColumn()) {
            makeLive(columnStart_ + (column - layout_.firstColumn));
        }
    }

    const Layout& layout_;
    const Reading& reading_;
    const std::size_t sortedStart_;
    const std::size_t columnStart_;
    std::vector<std::uint8_t> live_;
    // Whether a live triple holds the place, which a hole and a tile may then both reach.
    std::vector<std::uint8_t> canHoldBoth_;
    std::vector<std::uint32_t> pending_;
    bool holesInRowsAsGiven_ = false;
    bool holesInRowsSorted_ = false;
    bool holesInColumns_ = false;
};

}  // namespace

std::pair<Frame, LiveBoard> Frame::of(const puzzle::FlatBoard& root, const Layout& rootLayout) {
    Frame frame;
    frame.layout_ = rootLayout;
    Reading reading = read(root, frame.layout_);
    const Layout& layout = frame.layout_;
    frame.hole_ = reading.hole;
    const LiveTriples live(layout, reading);
    frame.holesInRowsAsGiven_ = live.holesInRowsAsGiven() || reading.threeHolesAsGiven;
    frame.holesInRowsSorted_ = live.holesInRowsSorted() || reading.threeHolesSorted;
    frame.holesInColumns_ = live.holesInColumns() || reading.threeHolesWide;

    // The live triples, over the live places in the order of their numbers: every place
    // when all are live, as on a board full of holes.
    std::vector<std::uint8_t>& livePlace = reading.holes;
    std::fill(livePlace.begin(), livePlace.end(), 0);
    std::size_t liveCount = 0;
    const auto keep = [&](std::vector<Triple>& kind, const Triple& triple) {
        for (const std::uint32_t at : triple) {
            liveCount += livePlace[at] ^ 1U;
            livePlace[at] = 1;
        }
        kind.push_back(triple);
    };
    frame.rowsAsGiven_.reserve(reading.rowsAsGiven.size());
    for (std::size_t t = 0; t < reading.rowsAsGiven.size(); ++t) {
        if (live.asGiven(t)) {
            keep(frame.rowsAsGiven_, reading.rowsAsGiven[t]);
        }
    }
    frame.rowsSorted_.reserve(layout.endRow - layout.firstRow);
    forEachReadSortedRow(layout, reading, [&](std::size_t k) {
        if (live.sortedRow(k)) {
            keep(frame.rowsSorted_, layout.sortedRow(k));
        }
    });
    frame.columns_.reserve(layout.endNarrowColumn() - layout.firstColumn);
    for (std::size_t j = layout.firstColumn; j < layout.endNarrowColumn(); ++j) {
        if (live.column(j)) {
            keep(frame.columns_, layout.column(j));
        }
    }
    // Every place beyond the third column is live.
    liveCount += 3 * layout.liveWide.size();
    frame.wideCells_ = layout.wideStart;
    // The inert places are dropped from the boards when they are at least as many as the
    // live ones, or when some of them were left unread; fewer of them the boards keep at the
    // root's cells, which no move changes, as dropping them would cost more than they do.
    if (reading.unread || 2 * liveCount <= layout.placeCount()) {
        frame.keepOnly(livePlace, liveCount, reading.packed);
    }
    return {std::move(frame), LiveBoard(std::move(reading.packed))};
}

void Frame::keepOnly(std::span<const std::uint8_t> live, std::size_t liveCount,
                     std::vector<Cell>& packed) {
    // Every entry of `index` that a triple reads is written: the triples hold live places.
    const std::unique_ptr<std::uint32_t[]> index(new std::uint32_t[live.size()]);
    livePlaces_.resize(liveCount);
    std::uint32_t kept = 0;
    for (std::uint32_t at = 0; at < live.size(); ++at) {
        // Eight places at a time where none of them is live, as most are on a board of many
        // rows whose cells no move changes.
        if (at % 8 == 0) {
            while (live.size() - at >= 8 && noneOfEight(live.data() + at)) {
                at += 8;
            }
            if (at == live.size()) {
                break;
            }
        }
        if (live[at] != 0) {
            index[at] = kept;
            livePlaces_[kept] = at;
            packed[1 + kept] = packed[1 + at];
            ++kept;
        }
    }
    // The places beyond column 2, all live, follow the others.
    wideCells_ = kept;
    for (std::size_t at = live.size(); at < layout_.placeCount(); ++at) {
        livePlaces_[kept] = static_cast<std::uint32_t>(at);
        packed[1 + kept] = packed[1 + at];
        ++kept;
    }
    assert(kept == liveCount);
    packed.resize(1 + kept);
    packed.shrink_to_fit();
    // Room was reserved for every triple of each kind, of which few may be live.
    rowsAsGiven_.shrink_to_fit();
    rowsSorted_.shrink_to_fit();
    columns_.shrink_to_fit();
    for (std::vector<Triple>* kind : {&rowsAsGiven_, &rowsSorted_, &columns_}) {
        for (Triple& triple : *kind) {
            triple = {index[triple[0]], index[triple[1]], index[triple[2]]};
        }
    }
}

bool Frame::alwaysRefused(Shape shape, puzzle::Direction direction) const {
    switch (direction) {
        case puzzle::Direction::R:
            return shape == Shape::AsGiven ? holesInRowsAsGiven_ : holesInRowsSorted_;
        case puzzle::Direction::D:
            return holesInColumns_;
        case puzzle::Direction::L:
        case puzzle::Direction::U:
            break;
    }
    return false;
}

bool Frame::move(LiveView board, puzzle::Direction direction, LiveBoard& moved) const {
    if (alwaysRefused(board.shape(), direction)) {
        return false;
    }
    const bool horizontalMove =
        direction == puzzle::Direction::L || direction == puzzle::Direction::R;
    return horizontalMove ? horizontal(board, direction, moved) : vertical(board, direction, moved);
}

// L and R shift the rows of three of the board's shape, which stays as it is.
bool Frame::horizontal(LiveView board, puzzle::Direction direction, LiveBoard& moved) const {
    moved.assign(board.shape(), board.cells());
    return shiftEach(moved.cells(), shifted(board.shape(), direction), direction, hole_);
}

// U and D shift the columns of three; every cell keeps its place and the rows are sorted.
bool Frame::vertical(LiveView board, puzzle::Direction direction, LiveBoard& moved) const {
    moved.assign(Shape::Sorted, board.cells());
    return shiftEach(moved.cells(), columns_, direction, hole_) &&
           shiftBackToBack(wideCells(moved.cells()), direction, hole_);
}

std::span<const Frame::Triple> Frame::shifted(Shape shape, puzzle::Direction direction) const {
    if (direction == puzzle::Direction::U || direction == puzzle::Direction::D) {
        return columns_;
    }
    return shape == Shape::AsGiven ? rowsAsGiven_ : rowsSorted_;
}

Frame::Effect Frame::effect(LiveView board, puzzle::Direction direction) const {
    if (alwaysRefused(board.shape(), direction)) {
        return Effect::Refused;
    }
    const std::span<const Triple> triples = shifted(board.shape(), direction);
    const bool vertical = direction == puzzle::Direction::U || direction == puzzle::Direction::D;
    const std::span<const Cell> backToBack =
        vertical ? wideCells(board.cells()) : std::span<const Cell>();
    const Effect cells = towardsStart(direction)
                             ? effectOfShifts<true>(board.cells(), triples, backToBack, hole_)
                             : effectOfShifts<false>(board.cells(), triples, backToBack, hole_);
    // A vertical move sorts the rows: a board of its root's unsorted shape changes.
    if (cells == Effect::GivesBack && vertical && board.shape() == Shape::AsGiven) {
        return Effect::Changes;
    }
    return cells;
}

std::size_t Frame::bytes() const {
    return heapBytes(rowsAsGiven_.capacity() * sizeof(Triple)) +
           heapBytes(rowsSorted_.capacity() * sizeof(Triple)) +
           heapBytes(columns_.capacity() * sizeof(Triple)) +
           heapBytes(livePlaces_.capacity() * sizeof(std::uint32_t)) +
           heapBytes(layout_.liveWide.capacity() * sizeof(std::uint32_t));
}

}  // namespace solver::compact
