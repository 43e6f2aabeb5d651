#pragma once

#include <algorithm>
#include <array>
#include <cassert>
#include <cstddef>
#include <cstring>
#include <span>
#include <string>
#include <type_traits>

#include "puzzle/direction.hpp"
#include "solve/solve.hpp"
#include "solver/outcome.hpp"

namespace frontend {

// The letters of the directions by their values, which the library's public directions and
// `puzzle::Direction` share: the public header's `solve::directionLetter`, the one table of
// them for every face.
inline constexpr std::array<char, 4> directionLetters = [] {
    std::array<char, 4> letters{};
    for (const solve::Direction direction : solve::moveOrder) {
        letters.at(static_cast<std::size_t>(direction)) = solve::directionLetter(direction);
    }
    return letters;
}();

// The text of each four moves, a letter and a comma each, by the four moves' values two bits
// each from the lowest: the result line is written four moves at a time.
inline constexpr std::array<std::array<char, 8>, 256> fourMoveTexts = [] {
    std::array<std::array<char, 8>, 256> texts{};
    for (std::size_t moves = 0; moves < texts.size(); ++moves) {
        for (std::size_t i = 0; i < 4; ++i) {
            texts[moves][2 * i] = directionLetters[(moves >> (2 * i)) & 3U];
            texts[moves][2 * i + 1] = ',';
        }
    }
    return texts;
}();

// Appends the result line of a path to `line`: the path's one-letter moves between brackets,
// separated by commas, and a line feed, e.g. "[L,U,R,D]\n"; "[]\n" for the empty path. The
// moves are `puzzle::Direction`s or values of another enumeration with the same values (the
// library's public directions), so that every writer of the line is this one. A line of up to
// 63 moves (every answer of three rows of three) is written on the stack and appended at once,
// which spares `line` a fill of bytes that would be overwritten; a longer one is written in
// place.
template <typename Move>
requires std::is_enum_v<Move>
void appendPathLine(std::string& line, std::span<const Move> path) {
    const std::size_t size = std::max<std::size_t>(3, 2 * path.size() + 2);
    const auto write = [&path](char* cell) {
        *cell++ = '[';
        // Each move and a comma, four at a time and then one at a time; the last comma becomes
        // the closing bracket.
        const auto code = [](Move move) { return static_cast<std::size_t>(move) & 3U; };
        std::size_t at = 0;
        for (; at + 4 <= path.size(); at += 4) {
            const std::size_t four = code(path[at]) | code(path[at + 1]) << 2 |
                                     code(path[at + 2]) << 4 | code(path[at + 3]) << 6;
            std::memcpy(cell, fourMoveTexts[four].data(), fourMoveTexts[four].size());
            cell += fourMoveTexts[four].size();
        }
        for (const Move move : path.subspan(at)) {
            cell[0] = directionLetters[static_cast<std::size_t>(move) & 3U];
            cell[1] = ',';
            cell += 2;
        }
        if (path.empty()) {
            *cell++ = ']';
        } else {
            cell[-1] = ']';
        }
        *cell++ = '\n';
        return cell;
    };
    constexpr std::size_t onStack = 128;
    if (size <= onStack) {
        std::array<char, onStack> buffer;  // NOLINT(cppcoreguidelines-pro-type-member-init)
        [[maybe_unused]] const char* const end = write(buffer.data());
        assert(end == buffer.data() + size);
        line.append(buffer.data(), size);
        return;
    }
    const std::size_t at = line.size();
    line.resize(at + size);
    [[maybe_unused]] const char* const end = write(line.data() + at);
    assert(end == line.data() + line.size());
}

// The result line of a path, as `appendPathLine` writes it.
std::string pathLine(const solver::MovePath& path);

}  // namespace frontend
