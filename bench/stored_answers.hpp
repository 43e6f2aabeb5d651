#pragma once

// The reference of the benchmarks: every answer line stored once, made from the library's own
// distance table, and a record answered by the least work such a table allows: its text read
// as the nine cells of three rows of three, their rank, and a copy of the stored line.

#include <solve/solve.hpp>

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace bench {

class StoredAnswers {
  public:
    // The line of every arrangement by its rank: the answer line, or the batch's error line
    // for one that cannot reach the goal. Nothing when memory runs out.
    static std::optional<StoredAnswers> make() {
        const solve::Result<solve::DistanceTable> table = solve::DistanceTable::make();
        if (!table) {
            return std::nullopt;
        }
        StoredAnswers stored;
        stored.start_.reserve(count + 1);
        std::string noSolution;
        if (!solve::appendFailureLine(noSolution, "error", solve::Failure::NoSolution)) {
            return std::nullopt;
        }
        solve::Cells cells{0, 1, 2, 3, 4, 5, 6, 7, 8};
        solve::Path path;
        for (std::uint32_t rank = 0; rank < count; ++rank) {
            stored.start_.push_back(static_cast<std::uint32_t>(stored.lines_.size()));
            if (table->distance(cells) < 0) {
                stored.lines_ += noSolution;
            } else {
                path.clear();
                solve::Cells at = cells;
                while (const std::optional<solve::Direction> move = table->firstMove(at)) {
                    path.push_back(*move);
                    at = slid(at, *move);
                }
                if (!solve::appendPathLine(stored.lines_, path)) {
                    return std::nullopt;
                }
            }
            nextArrangement(cells);
        }
        stored.start_.push_back(static_cast<std::uint32_t>(stored.lines_.size()));
        return stored;
    }

    // Appends the line of a text of three rows of three as the board writer writes it;
    // false for any other text.
    bool append(std::string& out, std::string_view text) const {
        std::array<unsigned, 9> cells{};
        const char* at = text.data();
        const char* const end = at + text.size();
        for (unsigned& cell : cells) {
            // Past the brackets and commas to the tile: `Loch`, or `I`, a blank and a digit.
            while (at != end && *at != 'I' && *at != 'L') {
                ++at;
            }
            if (end - at < 3) {
                return false;
            }
            if (*at == 'L') {
                cell = 0;
                at += 4;
            } else {
                cell = static_cast<unsigned>(at[2] - '0');
                at += 3;
            }
        }
        unsigned later = 0;
        std::uint32_t rank = 0;
        for (std::size_t i = 9; i-- > 0;) {
            if (cells[i] > 8) {
                return false;
            }
            rank += smaller[later & ((1U << cells[i]) - 1U)] * weight[i];
            later |= 1U << cells[i];
        }
        if (later != 0x1FFU) {
            return false;
        }
        out.append(lines_.data() + start_[rank], start_[rank + 1] - start_[rank]);
        return true;
    }

    std::size_t bytes() const { return lines_.size() + start_.size() * sizeof(std::uint32_t); }

  private:
    static constexpr std::uint32_t count = 362880;
    static constexpr std::array<std::uint32_t, 9> weight{40320, 5040, 720, 120, 24, 6, 2, 1, 1};
    static constexpr std::array<std::uint8_t, 512> smaller = [] {
        std::array<std::uint8_t, 512> counts{};
        for (std::size_t set = 1; set < counts.size(); ++set) {
            counts[set] = static_cast<std::uint8_t>(counts[set / 2] + set % 2);
        }
        return counts;
    }();

    static solve::Cells slid(solve::Cells cells, solve::Direction move) {
        std::size_t hole = 0;
        while (cells[hole] != 0) {
            ++hole;
        }
        const std::size_t to = move == solve::Direction::L   ? hole - 1
                               : move == solve::Direction::R ? hole + 1
                               : move == solve::Direction::U ? hole - 3
                                                             : hole + 3;
        std::swap(cells[hole], cells[to]);
        return cells;
    }

    // The next arrangement in lexicographic order, the order of the ranks.
    static void nextArrangement(solve::Cells& cells) {
        std::size_t i = cells.size() - 1;
        while (i > 0 && cells[i - 1] >= cells[i]) {
            --i;
        }
        if (i == 0) {
            return;
        }
        std::size_t j = cells.size() - 1;
        while (cells[j] <= cells[i - 1]) {
            --j;
        }
        std::swap(cells[i - 1], cells[j]);
        for (std::size_t a = i, b = cells.size() - 1; a < b; ++a, --b) {
            std::swap(cells[a], cells[b]);
        }
    }

    std::string lines_;
    std::vector<std::uint32_t> start_;
};

}  // namespace bench
