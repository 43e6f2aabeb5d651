// The library's public calls, on the program's own reader, solver and texts. Each call turns
// the internal values into the public ones at its edge and catches a failed allocation, so
// that no exception leaves the library.

#include "solve/solve.hpp"

#include <algorithm>
#include <array>
#include <cassert>
#include <cstddef>
#include <cstring>
#include <exception>
#include <new>
#include <optional>
#include <stdexcept>
#include <type_traits>
#include <utility>

#include "frontend/board_reader.hpp"
#include "frontend/board_writer.hpp"
#include "frontend/failure_table.hpp"
#include "frontend/result_output.hpp"
#include "puzzle/flat_board.hpp"
#include "puzzle/moves.hpp"
#include "solver/definition/game_tree.hpp"
#include "solver/definition/search_queue.hpp"
#include "solver/fold_solution.hpp"
#include "solver/memory_bound.hpp"

namespace solve {

namespace {

// The public and the internal directions share their names and declaration order.
static_assert(static_cast<int>(Direction::L) == static_cast<int>(puzzle::Direction::L) &&
              static_cast<int>(Direction::R) == static_cast<int>(puzzle::Direction::R) &&
              static_cast<int>(Direction::U) == static_cast<int>(puzzle::Direction::U) &&
              static_cast<int>(Direction::D) == static_cast<int>(puzzle::Direction::D) &&
              sizeof(Direction) == sizeof(puzzle::Direction));

constexpr puzzle::Direction internalOf(Direction direction) {
    return static_cast<puzzle::Direction>(direction);
}

constexpr Direction publicOf(puzzle::Direction direction) {
    return static_cast<Direction>(direction);
}

constexpr puzzle::Tile internalOf(Tile tile) {
    return tile.hole ? puzzle::Loch : puzzle::I(tile.number);
}

constexpr Tile publicOf(puzzle::Tile tile) {
    return tile.isLoch() ? Loch : I(tile.number());
}

puzzle::Board internalOf(const Board& board) {
    puzzle::Board internal;
    internal.reserve(board.size());
    for (const Row& row : board) {
        puzzle::Row& tiles = internal.emplace_back();
        tiles.reserve(row.size());
        for (const Tile tile : row) {
            tiles.push_back(internalOf(tile));
        }
    }
    return internal;
}

// Works for both a `puzzle::Board` and the rows of a `puzzle::FlatBoard`.
template <typename Rows>
Board publicOf(const Rows& rows) {
    Board result;
    result.reserve(rows.size());
    for (const auto& row : rows) {
        Row& tiles = result.emplace_back();
        tiles.reserve(row.size());
        for (const puzzle::Tile tile : row) {
            tiles.push_back(publicOf(tile));
        }
    }
    return result;
}

Result<Path> publicOf(solver::SearchOutcome&& outcome) {
    if (const auto* failure = std::get_if<solver::SearchFailure>(&outcome)) {
        return frontend::publicOf(*failure);
    }
    // Not a failure, so a path: looked up without std::get, which could throw.
    const solver::MovePath* moves = std::get_if<solver::MovePath>(&outcome);
    assert(moves != nullptr);
    // Made at its size and filled in one pass, which the compiler turns into a plain copy.
    Path path(moves->size());
    std::transform(moves->begin(), moves->end(), path.begin(),
                   [](puzzle::Direction direction) { return publicOf(direction); });
    return path;
}

// The outcome of the search from the root of the board's game tree, exactly as `solve` runs
// it: `unfoldSpiel`'s node alone in the queue that `foldSolution` takes.
Result<Path> searchFromRoot(puzzle::ReadBoard board) {
    return publicOf(
        solver::foldSolution(solver::initialQueue(solver::unfoldSpiel(std::move(board)))));
}

// The answer of a plain board, from the step `foldSolution` takes for it: the moves in place,
// then the path made once at its size.
Result<Path> plainAnswer(const puzzle::PlainBoard& plain) {
    solver::WalkMoves moves;  // NOLINT(cppcoreguidelines-pro-type-member-init)
    const std::optional<std::size_t> made = solver::answerPlain(plain, moves);
    if (!made) {
        return frontend::publicOf(solver::SearchFailure::NoSolution);
    }
    // The public directions share the internal ones' values and size, so the moves are copied
    // over as they are (by memcpy: the page's standard library has no std::bit_cast).
    std::array<Direction, std::tuple_size_v<solver::WalkMoves>> publicMoves;  // NOLINT
    static_assert(sizeof publicMoves == sizeof moves &&
                  std::is_trivially_copyable_v<decltype(publicMoves)>);
    std::memcpy(publicMoves.data(), moves.data(), sizeof moves);
    return Path(publicMoves.begin(), publicMoves.begin() + static_cast<std::ptrdiff_t>(*made));
}

// The heap bytes of the public form of a board, its rows and their tiles, as a search counts
// them (memory_bound.hpp).
std::size_t heldBytes(const puzzle::Board& board) {
    std::size_t bytes = solver::heapBytes(board.size() * sizeof(Row));
    for (const puzzle::Row& row : board) {
        bytes += solver::heapBytes(row.size() * sizeof(Tile));
    }
    return bytes;
}

// Runs a call, giving the out-of-memory failure where an allocation fails in it.
template <typename Call>
auto guarded(Call call) noexcept -> decltype(call()) {
    try {
        return call();
    } catch (const std::bad_alloc&) {
        return Failure::OutOfMemory;
    } catch (const std::length_error&) {
        // A size past what a container can hold: memory by another name.
        return Failure::OutOfMemory;
    }
}

// Runs `append` on the line: true, or false with the line as it was where an allocation fails.
template <typename Append>
bool appended(std::string& line, Append append) noexcept {
    const std::size_t before = line.size();
    try {
        append();
        return true;
    } catch (const std::exception&) {
        line.resize(before);
        return false;
    }
}

}  // namespace

Result<Board> goalBoard() noexcept {
    return guarded([]() -> Result<Board> { return publicOf(puzzle::goalBoard()); });
}

Result<Board> readBoard(std::string_view text) noexcept {
    return guarded([&]() -> Result<Board> {
        const std::optional<puzzle::FlatBoard> board = frontend::readFlatBoard(text);
        if (!board) {
            return Failure::UnreadableBoard;
        }
        return publicOf(puzzle::rowsOf(*board));
    });
}

Result<Path> solveBoard(const Board& board) noexcept {
    return guarded([&] { return searchFromRoot(puzzle::flatOf(internalOf(board))); });
}

Result<Path> solveText(std::string_view text) noexcept {
    return guarded([&]() -> Result<Path> {
        // A plain board in the writer's form, nearly every text, is answered in place by the
        // step `foldSolution` takes for it, and the path made once at its size.
        puzzle::PlainBoard written;  // NOLINT(cppcoreguidelines-pro-type-member-init)
        if (frontend::readWrittenPlainBoard(text, written)) {
            return plainAnswer(written);
        }
        std::optional<puzzle::ReadBoard> board = frontend::readBoard(text);
        if (!board) {
            return Failure::UnreadableBoard;
        }
        if (const auto* plain = std::get_if<puzzle::PlainBoard>(&*board)) {
            return plainAnswer(*plain);
        }
        return searchFromRoot(std::move(*board));
    });
}

Result<std::string> pathLine(const Path& path) noexcept {
    return guarded([&]() -> Result<std::string> {
        std::string line;
        frontend::appendPathLine(line, std::span<const Direction>(path));
        return line;
    });
}

std::string_view directionName(Direction direction) noexcept {
    return puzzle::directionName(internalOf(direction));
}

std::string_view failureText(Failure failure) noexcept {
    return frontend::failureText(failure);
}

Result<std::string> boardText(const Board& board) noexcept {
    return guarded(
        [&]() -> Result<std::string> { return frontend::writeBoard(internalOf(board)); });
}

Result<std::vector<Board>> boardsAlong(const Board& board, const Path& path) noexcept {
    return guarded([&]() -> Result<std::vector<Board>> {
        // The boards are held to the bound of a search, counted the same way, and checked
        // before they are allocated. Moves only rearrange tiles (fold_solution.hpp, claim 1),
        // so each board holds at least the tiles of the first: a path too long for them fails
        // before anything is made.
        std::size_t tiles = 0;
        for (const Row& row : board) {
            tiles += row.size();
        }
        const std::size_t bound = solver::searchMemoryBound;
        const std::size_t perBoard = tiles * sizeof(Tile);
        std::size_t held = solver::heapBytes(path.size() * sizeof(Board));
        if (held > bound || (perBoard != 0 && path.size() > (bound - held) / perBoard)) {
            return Failure::OutOfMemory;
        }
        std::vector<Board> boards;
        boards.reserve(path.size());
        puzzle::Board current = internalOf(board);
        for (const Direction direction : path) {
            std::optional<puzzle::MoveResult> moved =
                puzzle::moveOf(internalOf(direction))(current);
            if (!moved) {
                return Failure::RefusedMove;
            }
            current = std::move(moved->board);
            held += heldBytes(current);
            if (held > bound) {
                return Failure::OutOfMemory;
            }
            boards.push_back(publicOf(current));
        }
        return boards;
    });
}

Result<std::vector<Move>> admittedMoves(const Board& board) noexcept {
    return guarded([&]() -> Result<std::vector<Move>> {
        const puzzle::Board internal = internalOf(board);
        std::vector<Move> moves;
        for (const puzzle::Direction direction : puzzle::moveOrder) {
            if (const std::optional<puzzle::MoveResult> moved =
                    puzzle::moveOf(direction)(internal)) {
                moves.push_back(Move{publicOf(direction), publicOf(moved->board)});
            }
        }
        return moves;
    });
}

bool appendPathLine(std::string& line, const Path& path) noexcept {
    return appended(line,
                    [&] { frontend::appendPathLine(line, std::span<const Direction>(path)); });
}

bool appendFailureLine(std::string& line, std::string_view label, Failure failure) noexcept {
    std::string_view text = failureText(failure);
    if (text.ends_with('\n')) {
        text.remove_suffix(1);
    }
    return appended(line, [&] {
        // Put together on the stack and appended at once, as the path lines are.
        const std::size_t size = label.size() + 2 + text.size() + 1;
        constexpr std::size_t onStack = 256;
        if (size > onStack) {
            line.reserve(line.size() + size);
            line += label;
            line += ": ";
            line += text;
            line += '\n';
            return;
        }
        std::array<char, onStack> buffer;  // NOLINT(cppcoreguidelines-pro-type-member-init)
        char* cell = std::copy(label.begin(), label.end(), buffer.data());
        *cell++ = ':';
        *cell++ = ' ';
        cell = std::copy(text.begin(), text.end(), cell);
        *cell++ = '\n';
        line.append(buffer.data(), size);
    });
}

bool appendAnswerLine(std::string& line, std::string_view text, std::string_view label) noexcept {
    // The outcome as `solveText` has it, without its public path: the solver's path is held
    // in place and written from there.
    Failure failure = Failure::OutOfMemory;
    // A plain board is answered in place by the step `foldSolution` takes for it.
    const auto appendPlain = [&](const puzzle::PlainBoard& plain) {
        solver::WalkMoves moves;  // NOLINT(cppcoreguidelines-pro-type-member-init)
        if (const std::optional<std::size_t> made = solver::answerPlain(plain, moves)) {
            return appended(line, [&] {
                frontend::appendPathLine(line,
                                         std::span<const puzzle::Direction>(moves.data(), *made));
            });
        }
        return appendFailureLine(line, label,
                                 frontend::publicOf(solver::SearchFailure::NoSolution));
    };
    // Nearly every text is a plain board in the writer's form.
    puzzle::PlainBoard written;  // NOLINT(cppcoreguidelines-pro-type-member-init)
    if (frontend::readWrittenPlainBoard(text, written)) {
        return appendPlain(written);
    }
    try {
        std::optional<puzzle::ReadBoard> board = frontend::readBoard(text);
        if (!board) {
            failure = Failure::UnreadableBoard;
        } else if (const auto* plain = std::get_if<puzzle::PlainBoard>(&*board)) {
            return appendPlain(*plain);
        } else {
            const solver::SearchOutcome outcome =
                solver::foldSolution(solver::initialQueue(solver::unfoldSpiel(std::move(*board))));
            if (const auto* path = std::get_if<solver::MovePath>(&outcome)) {
                return appended(line, [&] {
                    frontend::appendPathLine(line, std::span<const puzzle::Direction>(*path));
                });
            }
            failure = frontend::publicOf(*std::get_if<solver::SearchFailure>(&outcome));
        }
    } catch (const std::bad_alloc&) {
        failure = Failure::OutOfMemory;
    } catch (const std::length_error&) {
        failure = Failure::OutOfMemory;
    }
    return appendFailureLine(line, label, failure);
}

std::optional<Cells> cellsOf(const Board& board) noexcept {
    if (board.size() != 3) {
        return std::nullopt;
    }
    Cells cells{};
    unsigned seen = 0;
    std::size_t at = 0;
    for (const Row& row : board) {
        if (row.size() != 3) {
            return std::nullopt;
        }
        for (const Tile tile : row) {
            const std::int32_t value = tile.hole ? 0 : tile.number;
            if (value < 0 || value > 8 || (!tile.hole && value == 0)) {
                return std::nullopt;
            }
            seen |= 1U << static_cast<unsigned>(value);
            cells[at++] = static_cast<std::uint8_t>(value);
        }
    }
    if (seen != 0x1FFU) {
        return std::nullopt;
    }
    return cells;
}

Result<Board> boardOf(const Cells& cells) noexcept {
    return guarded([&]() -> Result<Board> {
        Board board(3);
        for (std::size_t r = 0; r < 3; ++r) {
            board[r].reserve(3);
            for (std::size_t c = 0; c < 3; ++c) {
                const std::uint8_t value = cells[3 * r + c];
                board[r].push_back(value == 0 ? Loch : I(value));
            }
        }
        return board;
    });
}

std::string_view version() noexcept {
    return SOLVE_VERSION_STRING;
}

}  // namespace solve
