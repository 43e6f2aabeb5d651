#pragma once

// solve: the shortest solutions of the sliding-tile puzzle of three rows of three cells, for
// programs. This is the library under the `solve` and `solve-batch` programs: the same reader,
// the same answers and the same texts, byte for byte.
//
// Every call is safe to make from many threads at once (the library holds no state), never
// writes to a standard stream, never ends the process and never throws: a failed allocation
// comes back as `Failure::OutOfMemory`.
//
//     #include <solve/solve.hpp>
//
//     const solve::Result<solve::Path> answer =
//         solve::solveText("[[I 1,I 2,I 3],[I 4,I 5,I 6],[I 7,Loch,I 8]]");
//     if (answer) {
//         // answer.value() is {solve::Direction::R}; solve::pathLine(answer.value()) is "[R]\n".
//     } else {
//         // solve::failureText(answer.failure()) is what `solve` would print after "solve: ".
//     }

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "solve/export.hpp"

namespace solve {

// The way the hole travels by one cell in a move.
enum class Direction : std::uint8_t { L, R, U, D };

// One cell of a board: the hole (`Loch`) or a numbered tile (`I(n)`).
struct Tile {
    bool hole = true;
    std::int32_t number = 0;  // 0 for the hole

    friend constexpr bool operator==(const Tile&, const Tile&) = default;
};

// The hole.
inline constexpr Tile Loch{};

// A numbered tile.
constexpr Tile I(std::int32_t number) {
    return Tile{false, number};
}

// A row of tiles, leftmost first, and a board, top row first: any number of rows of any
// lengths, with any number of holes, compared by structure.
using Row = std::vector<Tile>;
using Board = std::vector<Row>;

// The moves from a board to the goal, first move first.
using Path = std::vector<Direction>;

// Why a call gave no result.
enum class Failure : std::uint8_t {
    // The text is not a board in the notation.
    UnreadableBoard,
    // Every board the moves reach admits no further move, and none is the goal.
    QueueExhausted,
    // The moves never run out, but the goal is never reached.
    NoSolution,
    // The search would need more than its memory bound, or an allocation failed.
    OutOfMemory,
    // A move of the path is refused by the board it is made on (`boardsAlong` only).
    RefusedMove,
};

// A value, or the failure that took its place; never both.
template <typename T>
class Result {
  public:
    Result(T value) : held_(std::move(value)) {}  // NOLINT(google-explicit-constructor)
    Result(Failure failure) : held_(failure) {}   // NOLINT(google-explicit-constructor)

    bool ok() const noexcept { return held_.index() == 0; }
    explicit operator bool() const noexcept { return ok(); }

    // The value; only when `ok()`. A temporary result gives its value up by moving it, so
    // that `for (auto& x : call().value())` holds the value itself, not a reference into
    // the temporary.
    const T& value() const& { return std::get<0>(held_); }
    T& value() & { return std::get<0>(held_); }
    T value() && { return std::get<0>(std::move(held_)); }

    // The failure; only when not `ok()`.
    Failure failure() const { return std::get<1>(held_); }

    friend bool operator==(const Result&, const Result&) = default;

  private:
    std::variant<T, Failure> held_;
};

// The goal: the numbers 1 to 8 in reading order and the hole in the bottom-right cell.
SOLVE_API Result<Board> goalBoard() noexcept;

// Reads a board from its text exactly as `solve` reads its argument, one character per byte,
// whatever the bytes: the board, or `Failure::UnreadableBoard`.
SOLVE_API Result<Board> readBoard(std::string_view text) noexcept;

// The answer for a board: the shortest path to the goal that comes first when paths are
// compared move by move with L before U before R before D, or the failure `solve` reports for
// it (`QueueExhausted`, `NoSolution` or `OutOfMemory`).
SOLVE_API Result<Path> solveBoard(const Board& board) noexcept;

// Reads a board text and answers it: exactly the outcome `solve TEXT` prints.
SOLVE_API Result<Path> solveText(std::string_view text) noexcept;

// The line `solve` writes for a path on standard output: the one-letter moves between
// brackets, separated by commas, and a line feed, e.g. "[L,U,R,D]\n"; "[]\n" for no move.
SOLVE_API Result<std::string> pathLine(const Path& path) noexcept;

// The one-letter name of a direction: "L", "R", "U" or "D".
SOLVE_API std::string_view directionName(Direction direction) noexcept;

// The fixed text `solve` prints for a failure after its name and ": ". The exhausted queue's
// text ends in a line feed of its own; the others have none. Callers match these texts byte
// for byte, so they never change.
SOLVE_API std::string_view failureText(Failure failure) noexcept;

// A board in the notation, which `readBoard` reads back as the same board: rows in brackets,
// separated by commas without blanks, each tile `Loch` or `I n` with n in decimal, e.g.
// "[[I 1,I 2,I 3],[I 4,I 5,I 6],[I 7,Loch,I 8]]".
SOLVE_API Result<std::string> boardText(const Board& board) noexcept;

// The boards along a path: the board after each of its moves, in order, made with the same
// moves as the search (for boards of any shape). `Failure::RefusedMove` when the board at
// hand refuses a move of the path.
SOLVE_API Result<std::vector<Board>> boardsAlong(const Board& board, const Path& path) noexcept;

// The library's version, e.g. "1.1.0": major.minor.patch of the release.
SOLVE_API std::string_view version() noexcept;

// Many board texts answered at once on up to `threads` threads (0: one per core): the
// outcome of `solveText` for each, in the order given, whatever the number of threads.
// `OutOfMemory` as a whole when the outcomes themselves cannot be held.
SOLVE_API Result<std::vector<Result<Path>>> solveTexts(std::span<const std::string_view> texts,
                                                       unsigned threads) noexcept;

}  // namespace solve
