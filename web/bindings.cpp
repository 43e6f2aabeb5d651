// The page's calls into the solve library, as JavaScript functions (embind). A board crosses
// over as an array of rows, top row first, each an array of tiles, leftmost first: a tile's
// number, or null for the hole. A path crosses over as its one-letter moves, e.g. "LURD".
// Every call answers with an object that is either {ok: true, ...} or {ok: false, failure},
// `failure` being the library's fixed text, so the page never needs a text of its own for
// the library's outcomes.
//
// A JavaScript string reaches the library as its UTF-8 bytes, as a UTF-8 terminal hands a
// typed board text to `solve`.

#include <emscripten/bind.h>
#include <emscripten/val.h>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include <solve/solve.hpp>

namespace {

using emscripten::val;

val boardValue(const solve::Board& board) {
    val rows = val::array();
    for (const solve::Row& row : board) {
        val tiles = val::array();
        for (const solve::Tile& tile : row) {
            tiles.call<void>("push", tile.hole ? val::null() : val(tile.number));
        }
        rows.call<void>("push", tiles);
    }
    return rows;
}

bool isArray(const val& value) {
    return val::global("Array").call<bool>("isArray", value);
}

// The board an array of rows stands for; nothing when it is not such an array.
std::optional<solve::Board> boardOf(const val& rows) {
    if (!isArray(rows)) {
        return std::nullopt;
    }
    solve::Board board;
    const auto height = rows["length"].as<unsigned>();
    for (unsigned r = 0; r < height; ++r) {
        const val tiles = rows[r];
        if (!isArray(tiles)) {
            return std::nullopt;
        }
        solve::Row row;
        const auto width = tiles["length"].as<unsigned>();
        for (unsigned c = 0; c < width; ++c) {
            const val tile = tiles[c];
            if (tile.isNull()) {
                row.push_back(solve::Loch);
            } else if (tile.isNumber()) {
                row.push_back(solve::I(tile.as<std::int32_t>()));
            } else {
                return std::nullopt;
            }
        }
        board.push_back(std::move(row));
    }
    return board;
}

std::optional<solve::Path> pathOf(std::string_view moves) {
    solve::Path path;
    for (const char move : moves) {
        switch (move) {
            case 'L':
                path.push_back(solve::Direction::L);
                break;
            case 'R':
                path.push_back(solve::Direction::R);
                break;
            case 'U':
                path.push_back(solve::Direction::U);
                break;
            case 'D':
                path.push_back(solve::Direction::D);
                break;
            default:
                return std::nullopt;
        }
    }
    return path;
}

val failed(solve::Failure failure) {
    val outcome = val::object();
    outcome.set("ok", false);
    outcome.set("failure", std::string(solve::failureText(failure)));
    return outcome;
}

val succeeded() {
    val outcome = val::object();
    outcome.set("ok", true);
    return outcome;
}

// {ok, board, text}: the board a text holds and its text in the notation, or the
// unreadable failure.
val readBoard(const std::string& text) {
    const solve::Result<solve::Board> board = solve::readBoard(text);
    if (!board) {
        return failed(board.error());
    }
    const solve::Result<std::string> canonical = solve::boardText(board.value());
    if (!canonical) {
        return failed(canonical.error());
    }
    val outcome = succeeded();
    outcome.set("board", boardValue(board.value()));
    outcome.set("text", canonical.value());
    return outcome;
}

// {ok, moves, line}: the answer for a board text, its moves and the line `solve` prints for
// it, or the failure `solve` reports.
val solveText(const std::string& text) {
    const solve::Result<solve::Path> path = solve::solveText(text);
    if (!path) {
        return failed(path.error());
    }
    const solve::Result<std::string> line = solve::pathLine(path.value());
    if (!line) {
        return failed(line.error());
    }
    std::string moves;
    for (const solve::Direction move : path.value()) {
        moves += solve::directionName(move);
    }
    val outcome = succeeded();
    outcome.set("moves", moves);
    outcome.set("line", line.value());
    return outcome;
}

// {ok, boards, texts}: the board after each of the moves made on the board a text holds,
// as arrays and in the notation; the failure when the text does not read or a move is
// refused.
val boardsAlong(const std::string& text, const std::string& moves) {
    const solve::Result<solve::Board> board = solve::readBoard(text);
    if (!board) {
        return failed(board.error());
    }
    const std::optional<solve::Path> path = pathOf(moves);
    if (!path) {
        return failed(solve::Failure::RefusedMove);
    }
    const solve::Result<std::vector<solve::Board>> boards =
        solve::boardsAlong(board.value(), *path);
    if (!boards) {
        return failed(boards.error());
    }
    val arrays = val::array();
    val texts = val::array();
    for (const solve::Board& along : boards.value()) {
        const solve::Result<std::string> canonical = solve::boardText(along);
        if (!canonical) {
            return failed(canonical.error());
        }
        arrays.call<void>("push", boardValue(along));
        texts.call<void>("push", canonical.value());
    }
    val outcome = succeeded();
    outcome.set("boards", arrays);
    outcome.set("texts", texts);
    return outcome;
}

// The text in the notation of a board given as an array of rows; null when it is none.
val boardText(const val& rows) {
    const std::optional<solve::Board> board = boardOf(rows);
    if (!board) {
        return val::null();
    }
    const solve::Result<std::string> text = solve::boardText(*board);
    return text ? val(text.value()) : val::null();
}

// The goal board as an array of rows; null when it cannot be held.
val goalBoard() {
    const solve::Result<solve::Board> goal = solve::goalBoard();
    return goal ? boardValue(goal.value()) : val::null();
}

std::string version() {
    return std::string(solve::version());
}

}  // namespace

EMSCRIPTEN_BINDINGS(solve) {
    emscripten::function("readBoard", &readBoard);
    emscripten::function("solveText", &solveText);
    emscripten::function("boardsAlong", &boardsAlong);
    emscripten::function("boardText", &boardText);
    emscripten::function("goalBoard", &goalBoard);
    emscripten::function("version", &version);
}
