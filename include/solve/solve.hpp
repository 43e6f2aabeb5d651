#pragma once

// solve: the shortest solutions of the sliding-tile puzzle of three rows of three cells, for
// programs. This is the library under the `solve` and `solve-batch` programs: the same reader,
// the same answers and the same texts, byte for byte.
//
// Every call is safe to make from many threads at once (the library holds no state), never
// writes to a standard stream, never ends the process and never throws: a failed allocation
// comes back as `Failure::OutOfMemory`. The one exception is the caller's mistake of taking
// the value of a failed `Result` or the failure of a successful one, which ends the process
// with a message (see `Result`).
//
//     #include <solve/solve.hpp>
//
//     const solve::Result<solve::Path> answer =
//         solve::solveText("[[I 1,I 2,I 3],[I 4,I 5,I 6],[I 7,Loch,I 8]]");
//     if (answer) {
//         // answer.value() is {solve::Direction::R}; solve::pathLine(answer.value()) is "[R]\n".
//     } else {
//         // solve::failureText(answer.error()) is what `solve` would print after "solve: ".
//     }

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <variant>
#include <vector>

#include "solve/export.hpp"
#include "solve/version.hpp"

namespace solve {

// The way the hole travels by one cell in a move. The enumerators keep the order and the
// values of 1.0 (L, R, U, D) for every 1.x release, since callers may have stored them; the
// order in which moves are tried and answers compared is `moveOrder`, which 2.0 is to give the
// enumerators too.
enum class Direction : std::uint8_t { L, R, U, D };

// The order in which the search tries a board's moves and compares equally short answers,
// move by move: L, U, R, D. `admittedMoves` lists a board's moves in it; a face that numbers
// the moves numbers them by it.
inline constexpr std::array<Direction, 4> moveOrder{Direction::L, Direction::U, Direction::R,
                                                    Direction::D};

// The letter of a direction in the result line: 'L', 'R', 'U' or 'D'.
[[nodiscard]] constexpr char directionLetter(Direction direction) noexcept {
    switch (direction) {
        case Direction::L:
            return 'L';
        case Direction::R:
            return 'R';
        case Direction::U:
            return 'U';
        case Direction::D:
            return 'D';
    }
    return '?';
}

// One cell of a board: the hole (`Loch`) or a numbered tile (`I(n)`). There is one hole:
// every tile with `hole` set equals `Loch`, whatever its `number` holds, so that
// `readBoard(boardText(b)) == b` for every board.
struct Tile {
    bool hole = true;
    std::int32_t number = 0;  // 0 for the hole; not part of a hole's value

    friend constexpr bool operator==(const Tile& a, const Tile& b) noexcept {
        return a.hole == b.hole && (a.hole || a.number == b.number);
    }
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
    // No board that can reach the goal lies that many moves from it (`boardAtDistance` only).
    NoSuchDistance,
};

namespace detail {

// Ends the process on a misuse of a `Result`: writes `message` to the standard error stream
// and aborts, in every build, so that the mistake stops where it is made rather than reading
// through a null pointer or carrying on with a failure that never happened.
[[noreturn]] inline void endOnMisusedResult(const char* message) noexcept {
    std::fputs(message, stderr);
    std::abort();
}

}  // namespace detail

// A value, or the failure that took its place; never both. Its members are named as those
// of `std::expected<T, Failure>`, which it is meant to become once the library may require
// C++23. Unlike `std::expected`, nothing of it throws. Taking the value of a failure (`value()`,
// `*`, `->`) and the failure of a value (`error()`) are the caller's mistake: the process ends
// there with a message on the standard error stream and `std::abort()`, in every build,
// whether assertions are on or off. Check `has_value()` (or the result as a `bool`) first, or
// use `value_or()`.
template <typename T>
class [[nodiscard]] Result {
  public:
    using value_type = T;
    using error_type = Failure;

    Result(T value) : held_(std::move(value)) {}  // NOLINT(google-explicit-constructor)
    Result(Failure failure) : held_(failure) {}   // NOLINT(google-explicit-constructor)

    [[nodiscard]] bool has_value() const noexcept { return held_.index() == 0; }
    explicit operator bool() const noexcept { return has_value(); }

    // The value; only when `has_value()`. A temporary result gives its value up by moving it,
    // so that `for (auto& x : call().value())` holds the value itself, not a reference into
    // the temporary.
    [[nodiscard]] const T& value() const& noexcept { return *held(); }
    [[nodiscard]] T& value() & noexcept { return *held(); }
    [[nodiscard]] T value() && noexcept(std::is_nothrow_move_constructible_v<T>) {
        return std::move(*held());
    }
    [[nodiscard]] const T& operator*() const& noexcept { return *held(); }
    [[nodiscard]] T& operator*() & noexcept { return *held(); }
    [[nodiscard]] T operator*() && noexcept(std::is_nothrow_move_constructible_v<T>) {
        return std::move(*held());
    }
    [[nodiscard]] const T* operator->() const noexcept { return held(); }
    [[nodiscard]] T* operator->() noexcept { return held(); }

    // The value, or `fallback` in place of a failure.
    template <typename U>
    [[nodiscard]] T value_or(U&& fallback) const& {
        return has_value() ? value() : static_cast<T>(std::forward<U>(fallback));
    }
    template <typename U>
    [[nodiscard]] T value_or(U&& fallback) && {
        return has_value() ? std::move(*held()) : static_cast<T>(std::forward<U>(fallback));
    }

    // The failure; only when not `has_value()`.
    [[nodiscard]] Failure error() const noexcept {
        const Failure* failure = std::get_if<1>(&held_);
        if (failure == nullptr) {
            detail::endOnMisusedResult(
                "solve::Result: error() on a result that holds a value; check has_value() "
                "first\n");
        }
        return *failure;
    }

    // The names of 1.1, kept until 2.0.
    [[deprecated("use has_value()")]] [[nodiscard]] bool ok() const noexcept { return has_value(); }
    [[deprecated("use error()")]] [[nodiscard]] Failure failure() const noexcept { return error(); }

    friend bool operator==(const Result&, const Result&) = default;

  private:
    static constexpr const char* valueOfFailure =
        "solve::Result: value(), * or -> on a result that holds a failure; check has_value() "
        "first\n";

    const T* held() const noexcept {
        const T* value = std::get_if<0>(&held_);
        if (value == nullptr) {
            detail::endOnMisusedResult(valueOfFailure);
        }
        return value;
    }
    T* held() noexcept {
        T* value = std::get_if<0>(&held_);
        if (value == nullptr) {
            detail::endOnMisusedResult(valueOfFailure);
        }
        return value;
    }

    std::variant<T, Failure> held_;
};

// The goal: the numbers 1 to 8 in reading order and the hole in the bottom-right cell.
[[nodiscard]] SOLVE_API Result<Board> goalBoard() noexcept;

// Reads a board from its text exactly as `solve` reads its argument, one character per byte,
// whatever the bytes: the board, or `Failure::UnreadableBoard`.
[[nodiscard]] SOLVE_API Result<Board> readBoard(std::string_view text) noexcept;

// The answer for a board: the shortest path to the goal that comes first when paths are
// compared move by move with L before U before R before D, or the failure `solve` reports for
// it (`QueueExhausted`, `NoSolution` or `OutOfMemory`).
[[nodiscard]] SOLVE_API Result<Path> solveBoard(const Board& board) noexcept;

// Reads a board text and answers it: exactly the outcome `solve TEXT` prints.
[[nodiscard]] SOLVE_API Result<Path> solveText(std::string_view text) noexcept;

// The line `solve` writes for a path on standard output: the one-letter moves between
// brackets, separated by commas, and a line feed, e.g. "[L,U,R,D]\n"; "[]\n" for no move.
[[nodiscard]] SOLVE_API Result<std::string> pathLine(const Path& path) noexcept;

// The one-letter name of a direction: "L", "R", "U" or "D", `directionLetter` as a text.
[[nodiscard]] SOLVE_API std::string_view directionName(Direction direction) noexcept;

// The fixed text `solve` prints for a failure after its name and ": ". The exhausted queue's
// text ends in a line feed of its own; the others have none. Callers match these texts byte
// for byte, so they never change.
[[nodiscard]] SOLVE_API std::string_view failureText(Failure failure) noexcept;

// A board in the notation, which `readBoard` reads back as the same board: rows in brackets,
// separated by commas without blanks, each tile `Loch` or `I n` with n in decimal, e.g.
// "[[I 1,I 2,I 3],[I 4,I 5,I 6],[I 7,Loch,I 8]]".
[[nodiscard]] SOLVE_API Result<std::string> boardText(const Board& board) noexcept;

// The boards along a path: the board after each of its moves, in order, made with the same
// moves as the search (for boards of any shape). `Failure::RefusedMove` when the board at
// hand refuses a move of the path; `Failure::OutOfMemory`, before they are made, when the
// boards would hold more than the memory bound of a search (1 GiB).
[[nodiscard]] SOLVE_API Result<std::vector<Board>> boardsAlong(const Board& board,
                                                               const Path& path) noexcept;

// The library's version, e.g. "1.3.0": major.minor.patch of the release, the same as
// SOLVE_VERSION_STRING of the header a program was built with when both come from one release.
[[nodiscard]] SOLVE_API std::string_view version() noexcept;

// Many board texts answered at once on up to `threads` threads (0: one per processor the
// process may run on, its affinity mask, as `solve-batch -j 0`): the outcome of `solveText`
// for each, in the order given, whatever the number of threads. Threads that cannot be
// started are done without: the calling thread and those that started answer every text.
// `OutOfMemory` as a whole when the outcomes themselves cannot be held.
[[nodiscard]] SOLVE_API Result<std::vector<Result<Path>>> solveTexts(
    std::span<const std::string_view> texts, unsigned threads) noexcept;

// (`solveTextsInSlices`, at the end, answers many texts while the caller takes up the
// outcomes and may stop it.)

// The moves a board admits: each move of the order L, U, R, D that the board does not refuse,
// with the board it gives, exactly the moves the search tries from it.
struct Move {
    Direction direction;
    Board board;

    friend bool operator==(const Move&, const Move&) = default;
};
[[nodiscard]] SOLVE_API Result<std::vector<Move>> admittedMoves(const Board& board) noexcept;

// Appends to `line` the line `pathLine` gives for the path; false, with `line` as it was,
// when memory runs out. For writers that gather many lines in one buffer.
[[nodiscard]] SOLVE_API bool appendPathLine(std::string& line, const Path& path) noexcept;

// Appends to `line` one line for a failure: `label`, a colon and a blank, the failure's text
// without the line feed that the exhausted queue's text ends in, and a line feed, e.g.
// "error: no solution: the goal board cannot be reached from this board\n"; false, with
// `line` as it was, when memory runs out. `solve-batch` writes its failed records so.
[[nodiscard]] SOLVE_API bool appendFailureLine(std::string& line, std::string_view label,
                                               Failure failure) noexcept;

// Reads a board text, answers it and appends to `line` the line of its outcome: the line
// `pathLine` gives for the answer of `solveText(text)`, or the line `appendFailureLine` gives
// for its failure with `label`. A board of three rows of three that holds the hole and the
// tiles 1 to 8, written as `boardText` writes it, is answered without any allocation once
// `line` has room for the answer. False, with `line` as it was, when memory runs out for the
// line itself. `solve-batch` answers its records so.
[[nodiscard]] SOLVE_API bool appendAnswerLine(std::string& line, std::string_view text,
                                              std::string_view label) noexcept;

// THREE ROWS OF THREE AS NINE CELLS
//
// The boards that can reach the goal are the arrangements of the hole and the tiles 1 to 8
// on three rows of three. As nine cells in reading order, 0 for the hole, they are what
// arrays of boards hold, and what the calls below answer in constant time.
using Cells = std::array<std::uint8_t, 9>;

// The most moves that any board needs to reach the goal.
inline constexpr int largestDistance = 31;

// The cells of a board of three rows of three that holds one hole and the tiles 1 to 8 once
// each; nothing for any other board.
[[nodiscard]] SOLVE_API std::optional<Cells> cellsOf(const Board& board) noexcept;

// The board of nine cells, 0 the hole; any other value v the tile `I(v)`.
[[nodiscard]] SOLVE_API Result<Board> boardOf(const Cells& cells) noexcept;

// The distance to the goal of each of the 9! arrangements, worked out once (a breadth-first
// walk from the goal, a few milliseconds and about 1.1 MiB) and then read in constant time
// from any number of threads. A plain value: copy it, keep it, drop it.
class DistanceTable {
  public:
    // The table, or `Failure::OutOfMemory`.
    [[nodiscard]] SOLVE_API static Result<DistanceTable> make() noexcept;

    // The number of moves from the cells to the goal, the length of the answer; -1 when the
    // cells cannot reach it, and when they are not the hole and the tiles 1 to 8 once each.
    [[nodiscard]] SOLVE_API int distance(const Cells& cells) const noexcept;

    // `distance` of each of `cells` into `out`, which is as long as `cells`.
    SOLVE_API void distances(std::span<const Cells> cells,
                             std::span<std::int8_t> out) const noexcept;

    // The first move of the answer for the cells; nothing at the goal and where `distance`
    // is -1.
    [[nodiscard]] SOLVE_API std::optional<Direction> firstMove(const Cells& cells) const noexcept;

    // How many arrangements lie at the distance from the goal; 0 outside 0 to
    // `largestDistance`. All distances together count 9!/2 = 181,440.
    [[nodiscard]] SOLVE_API std::size_t countAt(int distance) const noexcept;

    // Fills `out` with arrangements drawn independently and uniformly among all those at the
    // distance from the goal, or among all that can reach it when `distance` is empty, from a
    // stream of numbers that `seed` starts: the same seed gives the same arrangements on every
    // platform. False, leaving `out` as it was, when no arrangement lies at the distance.
    [[nodiscard]] SOLVE_API bool draw(std::optional<int> distance, std::uint64_t seed,
                                      std::span<Cells> out) const noexcept;

    // `draw` from the stream where `state` stands, which it leaves where its draws end: the
    // arrangements of one `draw` from a seed come from `drawFrom` with `state` set to the seed,
    // into any number of parts of `out` one after the other. `state` is left as it was when
    // no arrangement lies at the distance.
    [[nodiscard]] SOLVE_API bool drawFrom(std::optional<int> distance, std::uint64_t& state,
                                          std::span<Cells> out) const noexcept;

    friend bool operator==(const DistanceTable&, const DistanceTable&) = default;

  private:
    DistanceTable() = default;

    // The distance of every arrangement by its rank (-1 where the goal is out of reach), the
    // ranks of the reachable ones by distance, and where each distance's ranks begin.
    std::vector<std::int8_t> distanceByRank_;
    std::vector<std::uint32_t> ranksByDistance_;
    std::array<std::uint32_t, largestDistance + 2> firstOfDistance_{};
};

// A board drawn uniformly among all boards the given number of moves from the goal, from a
// seed, as `DistanceTable::draw` draws it; `Failure::NoSuchDistance` outside 0 to
// `largestDistance`. It makes a `DistanceTable` each time: for many boards, make one and
// draw from it.
[[nodiscard]] SOLVE_API Result<Board> boardAtDistance(int distance, std::uint64_t seed) noexcept;

// LONG CALLS THAT THEIR CALLER FOLLOWS AND MAY STOP
//
// The calls below work on threads of their own, and ask their caller, on the calling thread
// alone and at least every 10 ms while they work, whether to go on: a caller that must stay
// responsive (to a signal, an interpreter's interrupt) answers false to stop the call, which
// then leaves what it had not begun and returns once its threads have ended. The caller's
// functions must not throw.
class CallControl {
  public:
    // Whether the call goes on.
    [[nodiscard]] virtual bool goOn() noexcept = 0;

  protected:
    CallControl() = default;
    CallControl(const CallControl&) = default;
    CallControl& operator=(const CallControl&) = default;
    ~CallControl() = default;
};

// The caller of `solveTextsInSlices`, which hands it the outcomes a slice at a time.
class SliceReceiver : public CallControl {
  public:
    // The outcomes of the texts from index `first` on, every one answered as `solveText`
    // answers it: each slice once, the slices in the order of the texts, while the threads
    // answer the texts after them. The receiver may move from them; they are freed on its
    // return. False stops the call as `goOn` does.
    [[nodiscard]] virtual bool receive(std::size_t first,
                                       std::span<Result<Path>> outcomes) noexcept = 0;

  protected:
    SliceReceiver() = default;
    SliceReceiver(const SliceReceiver&) = default;
    SliceReceiver& operator=(const SliceReceiver&) = default;
    ~SliceReceiver() = default;
};

// `solveTexts` for a caller that makes something of each outcome while the rest are being
// answered: the texts are answered on up to `threads` threads (0: one per processor, as
// `solveTexts`), and their outcomes handed to `receiver` on the calling thread, slice after
// slice, the first slice short so that the receiver soon has work. The count of texts whose
// outcomes were handed over: all of them, unless the receiver stopped the call. With no
// thread started, the calling thread answers the texts itself between the receiver's calls.
// `OutOfMemory` when the outcomes cannot be held.
[[nodiscard]] SOLVE_API Result<std::size_t> solveTextsInSlices(
    std::span<const std::string_view> texts, unsigned threads, SliceReceiver& receiver) noexcept;

// The moves of the answer for each of `cells`, as codes into `moves`, which holds
// `largestDistance` codes for each of them in order: `codes[d]` for the direction d of each
// move (indexed by the values of `Direction`), then `codes[4]` up to the end of the board's
// codes, and only `codes[4]` where the goal cannot be reached, as `DistanceTable::distance`
// has it. The answers are `solveBoard`'s for the boards of the cells, made on up to `threads`
// threads (0: one per processor) and the calling thread. True when every board has its
// codes; false when `control` stopped the call, with the codes of the boards not begun left
// as they were; `OutOfMemory` when an answer could not be held.
[[nodiscard]] SOLVE_API Result<bool> pathCodes(const DistanceTable& table,
                                               std::span<const Cells> cells,
                                               std::span<std::uint8_t> moves,
                                               const std::array<std::uint8_t, 5>& codes,
                                               unsigned threads, CallControl& control) noexcept;

}  // namespace solve
