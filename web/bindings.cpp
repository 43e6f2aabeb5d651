// The page's calls into the solve library, as JavaScript functions (embind). A board crosses
// over as an array of rows, top row first, each an array of tiles, leftmost first: a tile's
// number, or null for the hole. A path crosses over as its one-letter moves, e.g. "LURD".
// Every call answers with an object that is either {ok: true, ...} or {ok: false, failure},
// `failure` being the library's fixed text, so the page never needs a text of its own for
// the library's outcomes.
//
// A JavaScript string reaches the library as its UTF-8 bytes, as a UTF-8 terminal hands a
// typed board text to `solve`.
//
// A move crosses over as a slide: the hole's move (its letter), the tile that slides, the
// cells it leaves and enters as [row, column], and the way it goes ("left", "up", "right"
// or "down"), all read off the boards before and after the library's move, so that the page
// names, draws and picks moves without knowing how a move is made.

#include <emscripten/bind.h>
#include <emscripten/val.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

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

// The path of one-letter moves, each letter the one `solve::directionLetter` gives; the
// refused move for any other character.
solve::Result<solve::Path> pathOf(std::string_view moves) {
    solve::Path path;
    for (const char letter : moves) {
        const auto* direction = std::find_if(
            solve::moveOrder.begin(), solve::moveOrder.end(),
            [letter](solve::Direction d) { return solve::directionLetter(d) == letter; });
        if (direction == solve::moveOrder.end()) {
            return solve::Failure::RefusedMove;
        }
        path.push_back(*direction);
    }
    return path;
}

std::string letterOf(solve::Direction direction) {
    return std::string(1, solve::directionLetter(direction));
}

val cellValue(std::size_t row, std::size_t column) {
    val cell = val::array();
    cell.call<void>("push", static_cast<unsigned>(row));
    cell.call<void>("push", static_cast<unsigned>(column));
    return cell;
}

// The slide that turns `before` into `after` by the hole's `move`: the cell where a tile
// gives way to the hole is the one it leaves, the cell where the hole gives way to it the one
// it enters. Null when the boards are not of one shape or differ otherwise.
val slideValue(const solve::Board& before, const solve::Board& after, solve::Direction move) {
    if (before.size() != after.size()) {
        return val::null();
    }
    std::optional<std::array<std::size_t, 2>> from;
    std::optional<std::array<std::size_t, 2>> to;
    std::int32_t tile = 0;
    for (std::size_t r = 0; r < before.size(); ++r) {
        if (before[r].size() != after[r].size()) {
            return val::null();
        }
        for (std::size_t c = 0; c < before[r].size(); ++c) {
            const solve::Tile& was = before[r][c];
            const solve::Tile& is = after[r][c];
            if (was == is) {
                continue;
            }
            if (!was.hole && is.hole && !from) {
                from = std::array{r, c};
                tile = was.number;
            } else if (was.hole && !is.hole && !to) {
                to = std::array{r, c};
            } else {
                return val::null();
            }
        }
    }
    if (!from || !to) {
        return val::null();
    }
    const auto [fromRow, fromColumn] = *from;
    const auto [toRow, toColumn] = *to;
    const char* way = toColumn < fromColumn   ? "left"
                      : toColumn > fromColumn ? "right"
                      : toRow < fromRow       ? "up"
                                              : "down";
    val slide = val::object();
    slide.set("move", letterOf(move));
    slide.set("tile", tile);
    slide.set("from", cellValue(fromRow, fromColumn));
    slide.set("to", cellValue(toRow, toColumn));
    slide.set("way", std::string(way));
    return slide;
}

// {ok: false, failure}: the library's own text for the failure.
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

// The outcome of a step that may fail: what `then` makes of its value, or the failure, so
// that each call reads as its steps one after another.
template <typename T, typename Then>
val orFailed(const solve::Result<T>& result, Then&& then) {
    return result ? std::forward<Then>(then)(result.value()) : failed(result.error());
}

// The text of each board that `boardOf` finds in the items, in order; the failure of the
// first that cannot be written.
template <typename Items, typename BoardOf>
solve::Result<std::vector<std::string>> textsOf(const Items& items, BoardOf boardOf) {
    std::vector<std::string> texts;
    for (const auto& item : items) {
        solve::Result<std::string> text = solve::boardText(boardOf(item));
        if (!text) {
            return text.error();
        }
        texts.push_back(std::move(text).value());
    }
    return texts;
}

// {ok, board, text}: a board as an array of rows and in the notation.
val boardOutcome(const solve::Board& board) {
    return orFailed(solve::boardText(board), [&board](const std::string& text) {
        val outcome = succeeded();
        outcome.set("board", boardValue(board));
        outcome.set("text", text);
        return outcome;
    });
}

// {ok, board, text}: the board a text holds and its text in the notation, or the
// unreadable failure.
val readBoard(const std::string& text) {
    return orFailed(solve::readBoard(text), boardOutcome);
}

// {ok, moves, line}: the answer for a board text, its moves and the line `solve` prints for
// it, or the failure `solve` reports.
val solveText(const std::string& text) {
    return orFailed(solve::solveText(text), [](const solve::Path& path) {
        return orFailed(solve::pathLine(path), [&path](const std::string& line) {
            std::string moves;
            for (const solve::Direction move : path) {
                moves += solve::directionLetter(move);
            }
            val outcome = succeeded();
            outcome.set("moves", moves);
            outcome.set("line", line);
            return outcome;
        });
    });
}

// {ok, boards, texts, slides}: the board after each of the moves made on the board a text
// holds, as arrays and in the notation, and the slide of each move; the failure when the text
// does not read or a move is refused.
val boardsAlong(const std::string& text, const std::string& moves) {
    return orFailed(solve::readBoard(text), [&moves](const solve::Board& board) {
        return orFailed(pathOf(moves), [&board](const solve::Path& path) {
            return orFailed(
                solve::boardsAlong(board, path), [&](const std::vector<solve::Board>& boards) {
                    return orFailed(textsOf(boards, std::identity{}),
                                    [&](const std::vector<std::string>& texts) {
                                        val arrays = val::array();
                                        val textValues = val::array();
                                        val slides = val::array();
                                        const solve::Board* before = &board;
                                        for (std::size_t i = 0; i < boards.size(); ++i) {
                                            arrays.call<void>("push", boardValue(boards[i]));
                                            textValues.call<void>("push", texts[i]);
                                            slides.call<void>(
                                                "push", slideValue(*before, boards[i], path[i]));
                                            before = &boards[i];
                                        }
                                        val outcome = succeeded();
                                        outcome.set("boards", arrays);
                                        outcome.set("texts", textValues);
                                        outcome.set("slides", slides);
                                        return outcome;
                                    });
                });
        });
    });
}

// {ok, moves}: the moves the board a text holds admits, in the order L, U, R, D, each with
// the board it gives (`board`, `text`) and its slide (`slide`); the failure when the text
// does not read.
val admittedMoves(const std::string& text) {
    return orFailed(solve::readBoard(text), [](const solve::Board& board) {
        return orFailed(solve::admittedMoves(board), [&board](
                                                         const std::vector<solve::Move>& moves) {
            const auto boardOfMove = [](const solve::Move& move) -> const solve::Board& {
                return move.board;
            };
            return orFailed(
                textsOf(moves, boardOfMove), [&](const std::vector<std::string>& texts) {
                    val list = val::array();
                    for (std::size_t i = 0; i < moves.size(); ++i) {
                        val entry = val::object();
                        entry.set("move", letterOf(moves[i].direction));
                        entry.set("board", boardValue(moves[i].board));
                        entry.set("text", texts[i]);
                        entry.set("slide", slideValue(board, moves[i].board, moves[i].direction));
                        list.call<void>("push", entry);
                    }
                    val outcome = succeeded();
                    outcome.set("moves", list);
                    return outcome;
                });
        });
    });
}

// The distance of every board of three rows of three, made once by the page (a few
// milliseconds) and then read in constant time: the length of a board's answer, its first
// move, and boards drawn uniformly at a distance.
class Distances {
  public:
    Distances() : table_(solve::DistanceTable::make()) {}

    // False when the table could not be made (memory ran out); every other call then answers
    // as for a board out of the goal's reach.
    [[nodiscard]] bool ok() const { return table_.has_value(); }

    // {distance, first}: the length of the answer for the board a text holds, and the
    // answer's first move (a letter, or null at the goal); distance -1 and first null for a
    // text that is not the tiles 1 to 8 and a hole on three rows of three, or whose board
    // cannot reach the goal.
    [[nodiscard]] val at(const std::string& text) const {
        int distance = -1;
        std::optional<solve::Direction> first;
        if (table_) {
            const solve::Result<solve::Board> board = solve::readBoard(text);
            const std::optional<solve::Cells> cells =
                board ? solve::cellsOf(board.value()) : std::nullopt;
            if (cells) {
                distance = table_.value().distance(*cells);
                first = table_.value().firstMove(*cells);
            }
        }
        val outcome = val::object();
        outcome.set("distance", distance);
        outcome.set("first", first ? val(letterOf(*first)) : val::null());
        return outcome;
    }

    // How many boards lie the distance from the goal.
    [[nodiscard]] double countAt(int distance) const {
        return table_ ? static_cast<double>(table_.value().countAt(distance)) : 0.0;
    }

    // {ok, board, text}: a board drawn uniformly among all those `distance` moves from the
    // goal, or among all that reach it when `distance` is null, from the 64-bit seed
    // high * 2^32 + low; the failure `Failure::NoSuchDistance` when none lies there.
    [[nodiscard]] val draw(const val& distance, std::uint32_t high, std::uint32_t low) const {
        if (!table_) {
            return failed(solve::Failure::OutOfMemory);
        }
        const std::optional<int> at =
            distance.isNumber() ? std::optional<int>(distance.as<int>()) : std::nullopt;
        const std::uint64_t seed = (static_cast<std::uint64_t>(high) << 32U) | low;
        std::array<solve::Cells, 1> drawn{};
        if (!table_.value().draw(at, seed, drawn)) {
            return failed(solve::Failure::NoSuchDistance);
        }
        return orFailed(solve::boardOf(drawn[0]), boardOutcome);
    }

  private:
    solve::Result<solve::DistanceTable> table_;
};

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

int largestDistance() {
    return solve::largestDistance;
}

}  // namespace

EMSCRIPTEN_BINDINGS(solve) {
    emscripten::function("readBoard", &readBoard);
    emscripten::function("solveText", &solveText);
    emscripten::function("boardsAlong", &boardsAlong);
    emscripten::function("boardText", &boardText);
    emscripten::function("goalBoard", &goalBoard);
    emscripten::function("version", &version);
    emscripten::function("admittedMoves", &admittedMoves);
    emscripten::function("largestDistance", &largestDistance);
    emscripten::class_<Distances>("Distances")
        .constructor<>()
        .function("ok", &Distances::ok)
        .function("at", &Distances::at)
        .function("countAt", &Distances::countAt)
        .function("draw", &Distances::draw);
}
