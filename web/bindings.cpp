// The page's calls into the solve library, as plain C functions that the module exports and
// web/module_api.js turns into the JavaScript functions the page calls. Texts come in as
// their UTF-8 bytes in the module's memory (a UTF-8 terminal hands a typed board text to
// `solve` so), a board as its cells (see `boardOfCells`). Every answer goes out as JSON text
// in a block of the module's memory: its length in four bytes, then the text; the caller
// frees the block with `free`. An answer is either {ok: true, ...} or {ok: false, failure},
// `failure` being the library's fixed text, so the page never needs a text of its own for the
// library's outcomes.
//
// A board goes out as an array of rows, top row first, each an array of tiles, leftmost
// first: a tile's number, or null for the hole. A path goes out as its one-letter moves, e.g.
// "LURD". A move goes out as a slide: the hole's move (its letter), the tile that slides, the
// cells it leaves and enters as [row, column], and the way it goes ("left", "up", "right" or
// "down"), all read off the boards before and after the library's move, so that the page
// names, draws and picks moves without knowing how a move is made.

#include <emscripten/emscripten.h>

#include <algorithm>
#include <array>
#include <charconv>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <new>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <solve/solve.hpp>

namespace {

// An answer as JSON text, written value by value; separators come with the values, so that
// each call reads as the values it gives, in order.
class Json {
  public:
    Json() { text_.reserve(512); }

    Json& open(char bracket) {
        separate();
        text_ += bracket;
        first_ = true;
        return *this;
    }
    Json& close(char bracket) {
        text_ += bracket;
        first_ = false;
        return *this;
    }
    // The name of an object's member; its value follows.
    Json& key(std::string_view name) {
        string(name);
        text_ += ':';
        first_ = true;
        return *this;
    }
    Json& string(std::string_view value) {
        separate();
        text_ += '"';
        // Plain runs at once; the library's texts need no escape but the line feed of the
        // exhausted queue's text.
        for (std::size_t plain = 0; !value.empty(); value.remove_prefix(plain + 1)) {
            plain = 0;
            while (plain < value.size() && value[plain] != '"' && value[plain] != '\\' &&
                   static_cast<unsigned char>(value[plain]) >= 0x20) {
                ++plain;
            }
            text_.append(value.data(), plain);
            if (plain == value.size()) {
                break;
            }
            const char c = value[plain];
            const auto byte = static_cast<unsigned char>(c);
            if (c == '"' || c == '\\') {
                text_ += '\\';
                text_ += c;
            } else {
                constexpr std::string_view hex = "0123456789abcdef";
                text_ += "\\u00";
                text_ += hex[byte >> 4U];
                text_ += hex[byte & 15U];
            }
        }
        text_ += '"';
        return *this;
    }
    Json& number(std::int64_t value) {
        separate();
        std::array<char, 24> digits{};
        const std::to_chars_result written =
            std::to_chars(digits.data(), digits.data() + digits.size(), value);
        text_.append(digits.data(), written.ptr);
        return *this;
    }
    Json& boolean(bool value) {
        separate();
        text_ += value ? "true" : "false";
        return *this;
    }
    Json& null() {
        separate();
        text_ += "null";
        return *this;
    }

    // The answer's block: the length, then the text; null when memory runs out.
    [[nodiscard]] char* block() const {
        const std::uint32_t size = static_cast<std::uint32_t>(text_.size());
        auto* block = static_cast<char*>(std::malloc(sizeof size + text_.size()));
        if (block != nullptr) {
            std::memcpy(block, &size, sizeof size);
            std::memcpy(block + sizeof size, text_.data(), text_.size());
        }
        return block;
    }

  private:
    void separate() {
        if (!first_) {
            text_ += ',';
        }
        first_ = false;
    }

    std::string text_;
    bool first_ = true;
};

void writeBoard(Json& json, const solve::Board& board) {
    json.open('[');
    for (const solve::Row& row : board) {
        json.open('[');
        for (const solve::Tile& tile : row) {
            tile.hole ? json.null() : json.number(tile.number);
        }
        json.close(']');
    }
    json.close(']');
}

// The board that cells stand for: `rows`, then the length of each row, then two numbers a
// tile, 1 and 0 for the hole, 0 and its number for a numbered tile. Nothing when the cells
// do not add up.
std::optional<solve::Board> boardOfCells(const std::int32_t* cells, std::uint32_t count) {
    if (count == 0 || cells[0] < 0) {
        return std::nullopt;
    }
    const auto rows = static_cast<std::uint32_t>(cells[0]);
    if (rows > count - 1) {
        return std::nullopt;
    }
    std::uint32_t at = 1 + rows;
    solve::Board board;
    for (std::uint32_t r = 0; r < rows; ++r) {
        const std::int32_t width = cells[1 + r];
        if (width < 0 || (count - at) / 2 < static_cast<std::uint32_t>(width)) {
            return std::nullopt;
        }
        solve::Row row;
        for (std::int32_t c = 0; c < width; ++c, at += 2) {
            row.push_back(cells[at] != 0 ? solve::Loch : solve::I(cells[at + 1]));
        }
        board.push_back(std::move(row));
    }
    if (at != count) {
        return std::nullopt;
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

// The slide that turns `before` into `after` by the hole's `move`: the cell where a tile
// gives way to the hole is the one it leaves, the cell where the hole gives way to it the one
// it enters. Null when the boards are not of one shape or differ otherwise.
void writeSlide(Json& json, const solve::Board& before, const solve::Board& after,
                solve::Direction move) {
    if (before.size() != after.size()) {
        json.null();
        return;
    }
    std::optional<std::array<std::size_t, 2>> from;
    std::optional<std::array<std::size_t, 2>> to;
    std::int32_t tile = 0;
    for (std::size_t r = 0; r < before.size(); ++r) {
        if (before[r].size() != after[r].size()) {
            json.null();
            return;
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
                json.null();
                return;
            }
        }
    }
    if (!from || !to) {
        json.null();
        return;
    }
    const auto [fromRow, fromColumn] = *from;
    const auto [toRow, toColumn] = *to;
    const char* way = toColumn < fromColumn   ? "left"
                      : toColumn > fromColumn ? "right"
                      : toRow < fromRow       ? "up"
                                              : "down";
    json.open('{').key("move").string(letterOf(move)).key("tile").number(tile).key("from");
    const auto cell = [&json](std::size_t row, std::size_t column) {
        json.open('[').number(static_cast<std::int64_t>(row));
        json.number(static_cast<std::int64_t>(column)).close(']');
    };
    cell(fromRow, fromColumn);
    json.key("to");
    cell(toRow, toColumn);
    json.key("way").string(way).close('}');
}

// {ok: false, failure}: the library's own text for the failure.
Json failed(solve::Failure failure) {
    Json json;
    json.open('{').key("ok").boolean(false).key("failure").string(solve::failureText(failure));
    json.close('}');
    return json;
}

// {ok: true, ...}, the rest of the object to be written and closed.
Json succeeded() {
    Json json;
    json.open('{').key("ok").boolean(true);
    return json;
}

// The outcome of a step that may fail: what `then` makes of its value, or the failure, so
// that each call reads as its steps one after another.
template <typename T, typename Then>
Json orFailed(const solve::Result<T>& result, Then&& then) {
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
Json boardOutcome(const solve::Board& board) {
    return orFailed(solve::boardText(board), [&board](const std::string& text) {
        Json json = succeeded();
        writeBoard(json.key("board"), board);
        json.key("text").string(text).close('}');
        return json;
    });
}

std::string_view textAt(const char* bytes, std::uint32_t size) {
    return {bytes, size};
}

// The block of an answer, or null when memory ran out on the way.
template <typename Answer>
char* blockOf(Answer&& answer) {
    try {
        return std::forward<Answer>(answer)().block();
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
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
    [[nodiscard]] Json at(std::string_view text) const {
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
        Json json;
        json.open('{').key("distance").number(distance).key("first");
        first ? json.string(letterOf(*first)) : json.null();
        json.close('}');
        return json;
    }

    // How many boards lie the distance from the goal.
    [[nodiscard]] double countAt(int distance) const {
        return table_ ? static_cast<double>(table_.value().countAt(distance)) : 0.0;
    }

    // {ok, board, text}: a board drawn uniformly among all those `distance` moves from the
    // goal, or among all that reach it when there is no distance, from the 64-bit seed
    // high * 2^32 + low; the failure `Failure::NoSuchDistance` when none lies there.
    [[nodiscard]] Json draw(std::optional<int> distance, std::uint32_t high,
                            std::uint32_t low) const {
        if (!table_) {
            return failed(solve::Failure::OutOfMemory);
        }
        const std::uint64_t seed = (static_cast<std::uint64_t>(high) << 32U) | low;
        std::array<solve::Cells, 1> drawn{};
        if (!table_.value().draw(distance, seed, drawn)) {
            return failed(solve::Failure::NoSuchDistance);
        }
        return orFailed(solve::boardOf(drawn[0]), boardOutcome);
    }

  private:
    solve::Result<solve::DistanceTable> table_;
};

}  // namespace

extern "C" {

// {ok, board, text}: the board a text holds and its text in the notation, or the unreadable
// failure.
EMSCRIPTEN_KEEPALIVE char* solve_read_board(const char* text, std::uint32_t size) {
    return blockOf([&] { return orFailed(solve::readBoard(textAt(text, size)), boardOutcome); });
}

// The answer for a board text, without JSON and into `out`, since the page asks it most: "1",
// its moves as letters, a zero byte and the line `solve` prints for it; or "0" and the failure's
// text. Gives the answer's length in bytes; when that is more than `room`, nothing is written.
EMSCRIPTEN_KEEPALIVE std::uint32_t solve_solve_text(const char* text, std::uint32_t size, char* out,
                                                    std::uint32_t room) {
    const solve::Result<solve::Path> path = solve::solveText(textAt(text, size));
    const solve::Result<std::string> line =
        path ? solve::pathLine(path.value()) : solve::Failure::OutOfMemory;
    std::string_view failure;
    if (!path || !line) {
        failure = solve::failureText(path ? line.error() : path.error());
    }
    const std::size_t length =
        1 + (failure.empty() ? path->size() + 1 + line->size() : failure.size());
    if (length > room) {
        return static_cast<std::uint32_t>(length);
    }
    char* at = out;
    if (!failure.empty()) {
        *at++ = '0';
        std::memcpy(at, failure.data(), failure.size());
        return static_cast<std::uint32_t>(length);
    }
    *at++ = '1';
    for (const solve::Direction move : path.value()) {
        *at++ = solve::directionLetter(move);
    }
    *at++ = '\0';
    std::memcpy(at, line->data(), line->size());
    return static_cast<std::uint32_t>(length);
}

// {ok, boards, texts, slides}: the board after each of the moves made on the board a text
// holds, as arrays and in the notation, and the slide of each move; the failure when the text
// does not read or a move is refused.
EMSCRIPTEN_KEEPALIVE char* solve_boards_along(const char* text, std::uint32_t size,
                                              const char* moves, std::uint32_t movesSize) {
    return blockOf([&] {
        return orFailed(solve::readBoard(textAt(text, size)), [&](const solve::Board& board) {
            return orFailed(pathOf(textAt(moves, movesSize)), [&board](const solve::Path& path) {
                return orFailed(
                    solve::boardsAlong(board, path), [&](const std::vector<solve::Board>& boards) {
                        return orFailed(textsOf(boards, std::identity{}),
                                        [&](const std::vector<std::string>& texts) {
                                            Json json = succeeded();
                                            json.key("boards").open('[');
                                            for (const solve::Board& along : boards) {
                                                writeBoard(json, along);
                                            }
                                            json.close(']').key("texts").open('[');
                                            for (const std::string& along : texts) {
                                                json.string(along);
                                            }
                                            json.close(']').key("slides").open('[');
                                            const solve::Board* before = &board;
                                            for (std::size_t i = 0; i < boards.size(); ++i) {
                                                writeSlide(json, *before, boards[i], path[i]);
                                                before = &boards[i];
                                            }
                                            json.close(']').close('}');
                                            return json;
                                        });
                    });
            });
        });
    });
}

// {ok, moves}: the moves the board a text holds admits, in the order L, U, R, D, each with
// the board it gives (`board`, `text`) and its slide (`slide`); the failure when the text
// does not read.
EMSCRIPTEN_KEEPALIVE char* solve_admitted_moves(const char* text, std::uint32_t size) {
    return blockOf([&] {
        return orFailed(solve::readBoard(textAt(text, size)), [](const solve::Board& board) {
            return orFailed(
                solve::admittedMoves(board), [&board](const std::vector<solve::Move>& moves) {
                    const auto boardOfMove = [](const solve::Move& move) -> const solve::Board& {
                        return move.board;
                    };
                    return orFailed(
                        textsOf(moves, boardOfMove), [&](const std::vector<std::string>& texts) {
                            Json json = succeeded();
                            json.key("moves").open('[');
                            for (std::size_t i = 0; i < moves.size(); ++i) {
                                json.open('{').key("move").string(letterOf(moves[i].direction));
                                writeBoard(json.key("board"), moves[i].board);
                                json.key("text").string(texts[i]).key("slide");
                                writeSlide(json, board, moves[i].board, moves[i].direction);
                                json.close('}');
                            }
                            json.close(']').close('}');
                            return json;
                        });
                });
        });
    });
}

// The text in the notation of a board given as cells (see `boardOfCells`); null when the
// cells are no board or the board cannot be written.
EMSCRIPTEN_KEEPALIVE char* solve_board_text(const std::int32_t* cells, std::uint32_t count) {
    return blockOf([&] {
        const std::optional<solve::Board> board = boardOfCells(cells, count);
        const solve::Result<std::string> text =
            board ? solve::boardText(*board) : solve::Failure::UnreadableBoard;
        Json json;
        text ? json.string(text.value()) : json.null();
        return json;
    });
}

// The goal board as an array of rows; null when it cannot be held.
EMSCRIPTEN_KEEPALIVE char* solve_goal_board() {
    return blockOf([] {
        const solve::Result<solve::Board> goal = solve::goalBoard();
        Json json;
        goal ? writeBoard(json, goal.value()) : static_cast<void>(json.null());
        return json;
    });
}

EMSCRIPTEN_KEEPALIVE char* solve_version() {
    return blockOf([] {
        Json json;
        json.string(solve::version());
        return json;
    });
}

EMSCRIPTEN_KEEPALIVE int solve_largest_distance() {
    return solve::largestDistance;
}

// The page's table of distances, made once and freed with `solve_distances_free`; null when
// even the object cannot be held.
EMSCRIPTEN_KEEPALIVE Distances* solve_distances_make() {
    return new (std::nothrow) Distances();
}

EMSCRIPTEN_KEEPALIVE void solve_distances_free(Distances* distances) {
    delete distances;
}

EMSCRIPTEN_KEEPALIVE int solve_distances_ok(const Distances* distances) {
    return distances->ok() ? 1 : 0;
}

// {distance, first}, as `Distances::at` gives them.
EMSCRIPTEN_KEEPALIVE char* solve_distances_at(const Distances* distances, const char* text,
                                              std::uint32_t size) {
    return blockOf([&] { return distances->at(textAt(text, size)); });
}

EMSCRIPTEN_KEEPALIVE double solve_distances_count_at(const Distances* distances, int distance) {
    return distances->countAt(distance);
}

// {ok, board, text}, as `Distances::draw` gives them; any distance when `anyDistance` is set.
EMSCRIPTEN_KEEPALIVE char* solve_distances_draw(const Distances* distances, int anyDistance,
                                                int distance, std::uint32_t high,
                                                std::uint32_t low) {
    return blockOf([&] {
        return distances->draw(anyDistance != 0 ? std::nullopt : std::optional<int>(distance), high,
                               low);
    });
}

}  // extern "C"
