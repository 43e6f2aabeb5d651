#include "frontend/board_reader.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <optional>
#include <random>
#include <string_view>
#include <variant>

#include "frontend/board_writer.hpp"
#include "tests/support.hpp"
#include "tests/support/plain_board_reader.hpp"
#include "tests/support/read_rows.hpp"

namespace frontend {
namespace {

using puzzle::Board;
using puzzle::I;
using puzzle::Loch;
using puzzle::Row;
using testing_support::readRows;

// A board of one tile, for the cases about a single tile.
Board one(puzzle::Tile tile) {
    return Board{{tile}};
}

// The text with every byte outside printable ASCII written as \xNN, for failure messages.
std::string shown(std::string_view text) {
    std::string result;
    for (const char c : text) {
        // Where char is signed, \xA0 would be negative and print as FFFFFFA0, so the byte is made
        // unsigned before it is compared or formatted.
        const auto byte = static_cast<unsigned char>(c);
        // The backslash is escaped too, as \x5C, so that a backslash in the output can only begin
        // an escape.
        if (byte >= 0x20 && byte < 0x7F && byte != '\\') {
            result += c;
        } else {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\x%02X", byte);
            result += escaped;
        }
    }
    return result;
}

// Both readers refuse the text, or both read the same board from it.
::testing::AssertionResult readersAgree(std::string_view text) {
    const std::optional<Board> board = readRows(text);
    const plain::Reading reference = plain::readBoard(text);
    // The plain reader's outcome decides what is expected of the other reader. TooDeep counts as a
    // failure and not as agreement, because there is then no verdict to compare with and the test
    // would pass without checking anything.
    switch (reference.outcome) {
        case plain::Outcome::TooDeep:
            return ::testing::AssertionFailure()
                   << "nested too deeply for the plain reader: " << shown(text);
        case plain::Outcome::Refused:
            if (board) {
                return ::testing::AssertionFailure()
                       << "read as " << puzzle::boardString(*board)
                       << " but refused by the plain reader: " << shown(text);
            }
            break;
        case plain::Outcome::Read:
            // This has to come before the comparison below, which dereferences the optional.
            if (!board) {
                return ::testing::AssertionFailure()
                       << "refused but read by the plain reader as "
                       << puzzle::boardString(reference.board) << ": " << shown(text);
            }
            if (*board != reference.board) {
                return ::testing::AssertionFailure()
                       << "read as " << puzzle::boardString(*board)
                       << " but by the plain reader as " << puzzle::boardString(reference.board)
                       << ": " << shown(text);
            }
            break;
    }
    return ::testing::AssertionSuccess();
}

// One text with the board it must read as.
struct Accepted {
    std::string text;
    Board board;
};

TEST(BoardReaderTest, ReadsEveryFormOfTheNotation) {
    const std::int32_t minInt = INT32_MIN;
    const Accepted cases[] = {
        {"[[I 1,I 2,I 3],[I 4,I 5,I 6],[I 7,Loch,I 8]]",
         {{I(1), I(2), I(3)}, {I(4), I(5), I(6)}, {I(7), Loch, I(8)}}},
        {"[]", {}},
        {"[[]]", {{}}},
        {"[[],[],[]]", {{}, {}, {}}},
        {"[[Loch,Loch],[],[I 0,I 0,I 0,I 0]]", {{Loch, Loch}, {}, {I(0), I(0), I(0), I(0)}}},
        {"[[I 9,I 9]]", {{I(9), I(9)}}},
        // White space of every kind, around the board and between tokens.
        {"\t\n\v\f\r [ [ Loch ] ]\r\n", one(Loch)},
        {"\xA0[[Loch\xA0]]\xA0", one(Loch)},
        {"[[Loch] ]", one(Loch)},
        {"[ ]", {}},
        {"[[I\t5]]", one(I(5))},
        {"[[I\n5]]", one(I(5))},
        {"[[I\v5]]", one(I(5))},
        {"[[I\xA0"
         "5]]",
         one(I(5))},
        {"[[I\n-\n5]]", one(I(-5))},
        // Parentheses around the board, a row, a tile or a number.
        {"([[Loch]])", one(Loch)},
        {"(([[Loch]]))", one(Loch)},
        {"[([Loch])]", one(Loch)},
        {"[[(Loch)]]", one(Loch)},
        {"[[((Loch))]]", one(Loch)},
        {"[[(I 5)]]", one(I(5))},
        {"[[I (5)]]", one(I(5))},
        {"[[I(5)]]", one(I(5))},
        {"[[I ((5))]]", one(I(5))},
        {"( [ ( [ ( I ( - ( 5 ) ) ) ] ) ] )", one(I(-5))},
        // Signs.
        {"[[I-5]]", one(I(-5))},
        {"[[I -5]]", one(I(-5))},
        {"[[I - 5]]", one(I(-5))},
        {"[[I (-5)]]", one(I(-5))},
        {"[[I -(5)]]", one(I(-5))},
        {"[[I-(5)]]", one(I(-5))},
        {"[[I ( - 5 )]]", one(I(-5))},
        {"[[I ((-(3)))]]", one(I(-3))},
        {"[[I - -5]]", one(I(5))},
        {"[[I- -5]]", one(I(5))},
        {"[[I - - -7]]", one(I(-7))},
        {"[[I -0]]", one(I(0))},
        // Literal forms.
        {"[[I 007]]", one(I(7))},
        {"[[I 08]]", one(I(8))},
        {"[[I 010]]", one(I(10))},
        {"[[I 0x1F]]", one(I(31))},
        {"[[I 0X1f]]", one(I(31))},
        {"[[I 0o17]]", one(I(15))},
        {"[[I 0O17]]", one(I(15))},
        {"[[I 0x1e5]]", one(I(485))},
        {"[[I 1e3]]", one(I(1000))},
        {"[[I 12E+1]]", one(I(120))},
        {"[[I 5e-0]]", one(I(5))},
        {"[[I 1e-00]]", one(I(1))},
        {"[[I 0e0]]", one(I(0))},
        // Values wrap around modulo 2 to the power 32.
        {"[[I 4294967295]]", one(I(-1))},
        {"[[I 2147483648]]", one(I(minInt))},
        {"[[I 4294967296]]", one(I(0))},
        {"[[I 4294967297]]", one(I(1))},
        {"[[I -2147483649]]", one(I(2147483647))},
        {"[[I -2147483648]]", one(I(minInt))},
        {"[[I -(-2147483648)]]", one(I(minInt))},
        {"[[I 0xFFFFFFFF]]", one(I(-1))},
        {"[[I 0x80000000]]", one(I(minInt))},
        {"[[I 0o37777777777]]", one(I(-1))},
        {"[[I 1e10]]", one(I(1410065408))},
        {"[[I 3e31]]", one(I(minInt))},
        {"[[I 1e32]]", one(I(0))},
        {"[[I 9e9999]]", one(I(0))},
        {"[[I 1e99999999999999999999999999]]", one(I(0))},
        {"[[I 18446744073709551617]]", one(I(1))},
        {"[[I 0x100000000000000000000000000000007]]", one(I(7))},
    };
    for (const Accepted& c : cases) {
        const std::optional<Board> board = readRows(c.text);
        ASSERT_TRUE(board.has_value()) << shown(c.text);
        EXPECT_EQ(*board, c.board) << shown(c.text);
        EXPECT_EQ(frontend::readFlatBoard(c.text), puzzle::flatOf(c.board)) << shown(c.text);
        const plain::Reading reference = plain::readBoard(c.text);
        EXPECT_EQ(reference.outcome, plain::Outcome::Read) << shown(c.text);
        EXPECT_EQ(reference.board, c.board) << shown(c.text);
    }
}

// Three rows of three of the hole and the tiles 1 to 8 come plain in every notation, with the
// cells of the board read; every other board comes flat, as the same board. A text of any
// form reads to the same board either way.
TEST(BoardReaderTest, GivesPlainExactlyTheHoleAndTheTilesOneToEightOnThreeRowsOfThree) {
    using Cells = std::array<std::uint8_t, 9>;
    const struct {
        std::string_view text;
        std::optional<Cells> plain;
    } cases[] = {
        {"[[I 1,I 2,I 3],[I 4,I 5,I 6],[I 7,I 8,Loch]]", Cells{1, 2, 3, 4, 5, 6, 7, 8, 0}},
        {"[[Loch,I 8,I 7],[I 6,I 5,I 4],[I 3,I 2,I 1]]", Cells{0, 8, 7, 6, 5, 4, 3, 2, 1}},
        {" [ [ I 1 , I 2 , I 3 ] , [ I 4 , I 5 , I 6 ] , [ I 7 , Loch , I 8 ] ] ",
         Cells{1, 2, 3, 4, 5, 6, 7, 0, 8}},
        {"([[(I (1)),I 0x2,I 0o3],[I 4e0,I 5,I 6],([I 7,(Loch),I 8])])",
         Cells{1, 2, 3, 4, 5, 6, 7, 0, 8}},
        {"[[I 4294967297,I 2,I 3],[I 4,I 5,I 6],[I 7,Loch,I 8]]", Cells{1, 2, 3, 4, 5, 6, 7, 0, 8}},
        {"[[I (-(-1)),I 2,I 3],[I 4,I 5,I 6],[I 7,Loch,I 8]]", Cells{1, 2, 3, 4, 5, 6, 7, 0, 8}},
        // Nine tiles that are not the hole and the tiles 1 to 8, or not on three rows of three.
        {"[[I 1,I 2,I 3],[I 4,I 5,I 6],[I 7,I 8,I 0]]", std::nullopt},
        {"[[I 1,I 2,I 3],[I 4,I 5,I 6],[I 7,I 9,Loch]]", std::nullopt},
        {"[[I 1,I 2,I 3],[I 4,I 5,I 6],[I 7,I 7,Loch]]", std::nullopt},
        {"[[I 1,I 2,I 3],[I 4,I 5,I 6],[I 7,Loch,Loch]]", std::nullopt},
        {"[[I 1,I 2,I 3],[I 4,I 5,I 6],[I 7,I -8,Loch]]", std::nullopt},
        {"[[I 1,I 2,I 3],[I 4,I 5,I 6],[I 7,I 4294967303,Loch]]", std::nullopt},
        {"[[I 1,I 2],[I 3,I 4,I 5,I 6],[I 7,I 8,Loch]]", std::nullopt},
        {"[[I 1,I 2,I 3],[I 4,I 5,I 6],[I 7,I 8,Loch],[]]", std::nullopt},
        {"[[],[I 1,I 2,I 3],[I 4,I 5,I 6],[I 7,I 8,Loch]]", std::nullopt},
        {"[[I 1,I 2,I 3,I 4,I 5,I 6,I 7,I 8,Loch]]", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(shown(c.text));
        const std::optional<puzzle::ReadBoard> read = frontend::readBoard(c.text);
        const plain::Reading reference = plain::readBoard(c.text);
        if (reference.outcome != plain::Outcome::Read) {
            EXPECT_FALSE(read.has_value());
            EXPECT_FALSE(c.plain.has_value());
            continue;
        }
        ASSERT_TRUE(read.has_value());
        const auto* plainBoard = std::get_if<puzzle::PlainBoard>(&*read);
        EXPECT_EQ(plainBoard != nullptr, c.plain.has_value());
        if (plainBoard != nullptr && c.plain) {
            EXPECT_EQ(plainBoard->cells, *c.plain);
        }
        EXPECT_EQ(puzzle::boardOf(puzzle::flatOf(*read)), reference.board);
        EXPECT_EQ(frontend::readFlatBoard(c.text), puzzle::flatOf(reference.board));
    }
}

// Every arrangement of the hole and the tiles 1 to 8, written as the writer writes it, comes
// plain with its own cells, also when read in place over the cells of the one before and over
// cells that hold no value; swapping its hole for a tile numbered 0 makes it flat.
TEST(BoardReaderTest, EveryArrangementComesPlainWithItsCells) {
    std::array<std::uint8_t, 9> cells{0, 1, 2, 3, 4, 5, 6, 7, 8};
    puzzle::PlainBoard inPlace{};
    do {
        Board board(3);
        Board numberedZero(3);
        for (std::size_t i = 0; i < 9; ++i) {
            board[i / 3].push_back(cells[i] == 0 ? Loch : I(cells[i]));
            numberedZero[i / 3].push_back(I(cells[i]));
        }
        const std::string text = writeBoard(board);
        const std::optional<puzzle::ReadBoard> read = frontend::readBoard(text);
        ASSERT_TRUE(read.has_value()) << text;
        const auto* plainBoard = std::get_if<puzzle::PlainBoard>(&*read);
        ASSERT_NE(plainBoard, nullptr) << text;
        ASSERT_EQ(plainBoard->cells, cells) << text;
        ASSERT_TRUE(frontend::readWrittenPlainBoard(text, inPlace)) << text;
        ASSERT_EQ(inPlace.cells, cells) << text;
        puzzle::PlainBoard stale{};
        stale.cells.fill(0xEE);
        ASSERT_TRUE(frontend::readWrittenPlainBoard(text, stale)) << text;
        ASSERT_EQ(stale.cells, cells) << text;
        const std::optional<puzzle::ReadBoard> zero = frontend::readBoard(writeBoard(numberedZero));
        ASSERT_TRUE(zero.has_value()) << text;
        ASSERT_EQ(*zero, puzzle::ReadBoard{puzzle::flatOf(numberedZero)}) << text;
    } while (std::next_permutation(cells.begin(), cells.end()));
}

TEST(BoardReaderTest, RefusesEverythingElse) {
    // The two texts with a NUL give their length of 9, since building the string from the bare
    // literal would stop at the NUL: the first would become [[Loch]], which is accepted. Literals
    // are split after \x1E and \x85 where a 5 follows, which the escape would otherwise swallow.
    // Note 0e-5: a negative exponent that is not zero is refused even where the value would be 0,
    // while 5e-0 is accepted above.
    const std::string refused[] = {
        "",
        " \t\n",
        "\xA0",
        // Names.
        "[[loch]]",
        "[[LOCH]]",
        "[[i 1]]",
        "[[I1]]",
        "[[I_1]]",
        "[[I' 1]]",
        "[[Loch1]]",
        "[[Loch_]]",
        "[[Loch']]",
        "[[Lochx]]",
        "[[Loch Loch]]",
        "[[NaN]]",
        "[[Infinity]]",
        "[[I NaN]]",
        "[[J 1]]",
        "[[_]]",
        // Commas.
        "[[Loch,]]",
        "[[,Loch]]",
        "[[Loch,,Loch]]",
        "[[Loch],]",
        "[,[Loch]]",
        "[,]",
        "[[I 1 I 2]]",
        "[[Loch;Loch]]",
        "[[Loch];[Loch]]",
        // Structure.
        "[Loch]",
        "[(I 5)]",
        "Loch",
        "I 5",
        "[[[Loch]]]",
        "[[I 1],(I 2)]",
        "[[(Loch,Loch)]]",
        "([[Loch]],[[Loch]])",
        "[[(I) 5]]",
        "[[I (-) 5]]",
        "[[- I 5]]",
        "[[(Loch]]",
        "[[Loch)]]",
        "()",
        "[()]",
        "[[()]]",
        "(",
        "[",
        "[[",
        "[[Loch]",
        "[[I]]",
        "[[I -]]",
        "([[Loch]]",
        "[[Loch]])",
        "[[I (5]]",
        "[[I 5)]]",
        // Trailing text.
        "[[Loch]]x",
        "[[Loch]] ;",
        "[[Loch]][[Loch]]",
        "[[Loch]] [[Loch]]",
        "[[I 0x1F]][]",
        "[[Loch]],",
        // Numbers.
        "[[I +1]]",
        "[[I --5]]",
        "[[I -+5]]",
        "[[I -.5]]",
        "[[I ~5]]",
        "[[I 1.5]]",
        "[[I 1.0]]",
        "[[I 1.]]",
        "[[I 1.0e3]]",
        "[[I 0x1F.5]]",
        "[[I 2e-3]]",
        "[[I 1e-1]]",
        "[[I 0e-5]]",
        "[[I 1e]]",
        "[[I 1e+]]",
        "[[I 1e-]]",
        "[[I 0x]]",
        "[[I 0o8]]",
        "[[I 0b1]]",
        "[[I 1_000]]",
        "[[I 1 000]]",
        "[[I 12abc]]",
        "[[I 1e5e5]]",
        "[[I 5-3]]",
        "[[I 5(]]",
        "[[I (5)(6)]]",
        "[[I 5,-3]]",
        "[[I -)]]",
        "[[I \"1\"]]",
        "[[I '1']]",
        "[[I 00x1]]",
        "[[I 0xg]]",
        "[[I 1E]]",
        "[[I 5 -]]",
        // Bytes that are no white space, and a NUL.
        "[[Loch,\xC2\xA0Loch]]",
        "[[Loch\x85]]",
        "[[Loch\x1C]]",
        "[[Loch\x1D]]",
        "[[Loch\x1E]]",
        "\x1E[[Loch]]",
        "[[Loch]]\x1E",
        "[[I\x1E"
        "5]]",
        "[[I\x85"
        "5]]",
        "[[Loch\xB2]]",
        "[[Loch\xE9]]",
        "[[Loch\x1F]]",
        std::string("[[Loch]]\0", 9),
        std::string("[[\0Loch]]", 9),
        "\x80",
        "[[Loch]]\x80",
    };
    for (const std::string& text : refused) {
        EXPECT_FALSE(readRows(text).has_value()) << shown(text);
        EXPECT_FALSE(frontend::readBoard(text).has_value()) << shown(text);
        EXPECT_EQ(plain::readBoard(text).outcome, plain::Outcome::Refused) << shown(text);
    }
}

TEST(BoardReaderTest, WhiteSpaceIsExactlyTheSevenCodes) {
    // The view ends before the literal's terminating NUL, so byte 0 is not among the spaces and is
    // tested as an ordinary byte.
    const std::string_view spaces("\t\n\v\f\r \xA0");
    // Where white space may stand; each place with a board that reads the same without it.
    struct Place {
        std::string before;
        std::string after;
        Board board;
    };
    const Place places[] = {
        {"", "[[Loch]]", one(Loch)},  {"[[Loch]]", "", one(Loch)},
        {"[[Loch", "]]", one(Loch)},  {"[[Loch,", "Loch]]", Board{{Loch, Loch}}},
        {"[[I", "5]]", one(I(5))},    {"[[I -", "5]]", one(I(-5))},
        {"[[I ", "-5]]", one(I(-5))},
    };
    for (const Place& place : places) {
        // The counter is an int because a char could not reach 256 and the loop would not end.
        for (int byte = 0; byte < 256; ++byte) {
            const char c = static_cast<char>(byte);
            const std::string text = place.before + c + place.after;
            const bool space = spaces.find(c) != std::string_view::npos;
            const std::optional<Board> board = readRows(text);
            if (space) {
                // Comparing the optional itself also fails when the text was refused, so no
                // separate check is needed.
                EXPECT_EQ(board, place.board) << shown(text);
            } else if (board) {
                // A byte that is no white space only ever reads as a token of its own: a digit
                // in a literal, or the minus sign that needs no white space after I.
                EXPECT_TRUE((byte >= '0' && byte <= '9') || byte == '-') << shown(text);
            }
            // Runs for all 256 bytes, so the refusals, which the branches above let through
            // unchecked, are compared as well. It also checks the value where a digit joins a
            // literal, such as a 3 put before the 5 of -5, giving -35.
            EXPECT_TRUE(readersAgree(text));
        }
    }
}

TEST(BoardReaderTest, DeepNestingAndLongSignRunsNeedNoRecursion) {
    // Far deeper than the stack would allow if each pair or sign cost a call.
    const std::size_t depth = 4 << 20;
    // The expected results are written out here and not taken from the plain reader, which gives
    // up past a depth limit.
    const std::string nested = std::string(depth, '(') + "[[Loch]]" + std::string(depth, ')');
    EXPECT_EQ(readRows(nested), one(Loch));
    // One closing parenthesis too many must be refused, so the pairs have to be counted exactly
    // even at this depth.
    EXPECT_FALSE(readRows(nested + ")").has_value());

    // The number of signs is depth / 2 + 1 = 2097153, which is odd, so the value is -5; an even
    // count would give 5 and hide a reader that drops the signs. The space after each sign is
    // needed, as two minus signs side by side are refused.
    std::string signs = "[[I ";
    for (std::size_t i = 0; i < depth / 2 + 1; ++i) {
        signs += "- ";
    }
    signs += "5]]";
    EXPECT_EQ(readRows(signs), one(I(-5)));

    // Parentheses stand on both sides of a single sign: depth + 1 open before it and depth + 1
    // after it, which the 2 * depth + 2 closing ones below match.
    std::string number = "[[I (" + std::string(depth, '(') + "- (" + std::string(depth, '(');
    number.append("7").append(2 * depth + 2, ')').append("]]");
    EXPECT_EQ(readRows(number), one(I(-7)));
}

// Writes random texts from the grammar of the notation: white space, parentheses and minus
// signs anywhere they may stand, and literals of every form. A decorated text of a board
// writes each number as a literal of its value, so that it reads back as the board; a free
// text writes literals of any value and length, on which the two readers must still agree.
class TextWriter {
  public:
    explicit TextWriter(unsigned seed) : random_(seed) {}

    // Zero to four rows of zero to four tiles each, so empty boards, empty rows and rows of
    // unequal length all occur. About a third of the tiles are Loch.
    Board randomBoard() {
        Board board(static_cast<std::size_t>(below(5)));
        for (Row& row : board) {
            row.resize(static_cast<std::size_t>(below(5)));
            for (puzzle::Tile& tile : row) {
                tile = below(3) == 0 ? Loch : I(randomNumber());
            }
        }
        return board;
    }

    std::string decorated(const Board& board) { return text(board, true); }

    // Only the shape of the random board and the places of its Loch tiles reach the text, because
    // anyLiteral ignores the numbers.
    std::string anyText() { return text(randomBoard(), false); }

  private:
    // A number from 0 to bound - 1, so bound must be at least 1.
    int below(int bound) { return std::uniform_int_distribution<int>(0, bound - 1)(random_); }

    // Nests the pieces as the grammar does: each row comes already wrapped, commas go between rows
    // only, and the whole board is wrapped once more. With exact set, the numbers keep their
    // values all the way down to literal.
    std::string text(const Board& board, bool exact) {
        std::string rows;
        for (std::size_t r = 0; r < board.size(); ++r) {
            rows += (r > 0 ? space() + "," + space() : "") + row(board[r], exact);
        }
        return space() +
               wrap(std::string("[").append(space()).append(rows).append(space()).append("]")) +
               space();
    }

    // Empty seven times in nine: one call in three draws a length, and that length is 0, 1 or 2.
    // This keeps the texts short while still mixing in every kind of white space.
    std::string space() {
        static constexpr char spaces[] = {'\t', '\n', '\v', '\f', '\r', ' ', '\xA0'};
        std::string text;
        for (int n = below(3) == 0 ? below(3) : 0; n > 0; --n) {
            text += spaces[below(7)];
        }
        return text;
    }

    // White space that is not empty, for where two tokens would otherwise run together.
    std::string someSpace() {
        // Takes what space gives and falls back on a single blank or \xA0 when that is empty.
        std::string text = space();
        return text.empty() ? std::string(1, below(2) == 0 ? ' ' : '\xA0') : text;
    }

    // Leaves three texts in four as they are and puts one to three pairs of parentheses around the
    // rest. It may only be given a whole board, row, tile or number, since parentheses around
    // anything else, such as two tiles with their comma, are refused.
    std::string wrap(std::string inner) {
        for (int n = below(4) == 0 ? 1 + below(3) : 0; n > 0; --n) {
            inner = std::string("(").append(space()).append(inner).append(space()).append(")");
        }
        return inner;
    }

    std::string row(const Row& tiles, bool exact) {
        std::string text;
        for (std::size_t t = 0; t < tiles.size(); ++t) {
            text += (t > 0 ? space() + "," + space() : "") + tile(tiles[t], exact);
        }
        return wrap(std::string("[").append(space()).append(text).append(space()).append("]"));
    }

    std::string tile(puzzle::Tile tile, bool exact) {
        if (tile.isLoch()) {
            return wrap("Loch");
        }
        // A third of the numbers may carry up to four signs, the others at most one.
        const std::string number =
            numberText(static_cast<std::uint32_t>(tile.number()), below(3) == 0 ? 4 : 1, exact);
        const bool needsSpace = number[0] >= '0' && number[0] <= '9';
        return wrap(std::string("I").append(needsSpace ? someSpace() : space()).append(number));
    }

    // A text of a number equal to `value` modulo 2 to the power 32, or of any number.
    std::string numberText(std::uint32_t value, int signs, bool exact) {
        // Each level writes one sign or ends in a literal, and signs bounds the recursion.
        if (signs > 0 && below(3) == 0) {
            // The sign in front is made up for by negating the value that the rest must have. For
            // -5 the value is 4294967291: with a sign the rest is a text of 5, without one the
            // literal is 4294967291 itself, which wraps to -5. Unsigned arithmetic keeps this
            // defined for the smallest number too, whose negation is itself.
            const std::string rest = numberText(0U - value, signs - 1, exact);
            // Two signs that touch are refused, so white space must part them; a parenthesis after
            // the sign parts them by itself.
            return wrap(
                std::string("-").append(rest[0] == '-' ? someSpace() : space()).append(rest));
        }
        return wrap(exact ? literal(value) : anyLiteral());
    }

    // A literal of the value, in one of its forms.
    std::string literal(std::uint32_t value) {
        switch (below(6)) {
            case 0: {
                // The longest text is 0x, eight digits and the NUL, 11 bytes in all.
                char text[16];
                std::snprintf(text, sizeof text, below(2) == 0 ? "0x%x" : "0X%X", value);
                return text;
            }
            case 1: {
                // 32 bits take up to eleven octal digits, which makes 14 bytes with the prefix and
                // the NUL.
                char text[16];
                std::snprintf(text, sizeof text, below(2) == 0 ? "0o%o" : "0O%o", value);
                return text;
            }
            case 2: {
                // Wrapped by a multiple of 2 to the power 32.
                const std::uint64_t wrapped =
                    value + (static_cast<std::uint64_t>(below(1000)) << 32);
                // With a draw of 2, the value 5 is written as 8589934597, which must read back as
                // 5.
                return std::to_string(wrapped);
            }
            case 3: {
                int exponent = 0;
                std::uint32_t mantissa = value;
                // Moves trailing zeros into the exponent, so 1200 becomes 12e2 or 12E+2. The test
                // for zero is what ends the loop for a value of 0, which would divide evenly
                // forever.
                while (mantissa != 0 && mantissa % 10 == 0) {
                    mantissa /= 10;
                    ++exponent;
                }
                // Zero stays zero under any power of ten, so its exponent is free.
                if (value == 0 && below(2) == 0) {
                    return "0e" + std::to_string(below(50));
                }
                return std::to_string(mantissa) + (below(2) == 0 ? "e" : "E+") +
                       std::to_string(exponent);
            }
            // Leading zeros must not turn the literal octal, and an exponent of -0 must be
            // accepted and change nothing.
            case 4:
                return std::string(static_cast<std::size_t>(below(3)), '0') +
                       std::to_string(value) + (below(2) == 0 ? "e-0" : "");
            default:
                return std::to_string(value);
        }
    }

    // One to most characters drawn from the alphabet, so the result is not empty and may begin
    // with zeros.
    std::string digits(std::string_view alphabet, int most) {
        std::string text;
        for (int n = 1 + below(most); n > 0; --n) {
            text += alphabet[static_cast<std::size_t>(below(static_cast<int>(alphabet.size())))];
        }
        return text;
    }

    // Decimal, exponent, hexadecimal and octal literals of any value, short and long.
    std::string anyLiteral() {
        // One literal in four may run to 60 digits, well past what 64 bits hold, to exercise the
        // wrapping of long numbers.
        const int most = below(4) == 0 ? 60 : 10;
        switch (below(5)) {
            case 0:
                return std::string(below(2) == 0 ? "0x" : "0X") +
                       digits("0123456789abcdefABCDEF", most);
            case 1:
                return std::string(below(2) == 0 ? "0o" : "0O") + digits("01234567", most);
            case 2: {
                static constexpr const char* signs[] = {"", "+", "-"};
                const char* sign = signs[below(3)];
                // A negative exponent is refused unless it is zero; most are zero here.
                const std::string exponent = sign[0] == '-' && below(4) != 0
                                                 ? std::string(1 + below(3), '0')
                                                 : digits("0123456789", below(3) == 0 ? 30 : 2);
                // A nonzero negative exponent can still come up, so a free text may be one that
                // must be refused. Callers can only ask that the readers agree, not that the text
                // is read.
                return digits("0123456789", most) + (below(2) == 0 ? "e" : "E") + sign + exponent;
            }
            default:
                return std::string(below(3) == 0 ? below(5) : 0, '0') + digits("0123456789", most);
        }
    }

    // Half of the draws lie within two of the smallest or largest number, where negation and
    // wrapping are most easily got wrong; the rest are single digits or any 32 bits.
    std::int32_t randomNumber() {
        switch (below(4)) {
            case 0:
                return below(10);
            case 1:
                return INT32_MIN + below(3);
            case 2:
                return INT32_MAX - below(3);
            default:
                return static_cast<std::int32_t>(random_());
        }
    }

    // Every choice draws from this one engine, so adding, removing or reordering a draw changes
    // all the texts that follow.
    std::mt19937 random_;
};

// The text with one byte inserted, deleted or replaced; the bytes are those that sit at the
// edges of the tokens and the character classes.
std::string mutated(std::string text, std::mt19937& random) {
    static constexpr char interesting[] =
        "\x1C\x1D\x1E\x1F\x85\xA0\xC2\x80\xFF\x00\t\n\v\f\r "
        "eExXoOIiLl_'aAfFgG09578[](),-+.;\"~|";
    // The length is given because the bytes hold a NUL in their middle; a view made from the
    // pointer alone would lose everything after it. The 1 taken off drops the literal's own
    // terminator.
    const std::string_view bytes(interesting, sizeof interesting - 1);
    // The position may equal the size, so that an insertion can also append at the end.
    const std::size_t at = std::uniform_int_distribution<std::size_t>(0, text.size())(random);
    const char byte =
        random() % 4 == 0 ? static_cast<char>(random() % 256) : bytes[random() % bytes.size()];
    // Erasing and replacing need an existing byte, so the position is pulled back to the last one.
    // An empty text gets 0, which the checks below keep from being used.
    const std::size_t last = text.empty() ? 0 : std::min(at, text.size() - 1);
    switch (random() % 3) {
        case 0:
            text.insert(at, 1, byte);
            break;
        case 1:
            if (!text.empty()) {
                text.erase(last, 1);
            }
            break;
        default:
            // The new byte may equal the old one, so the result is not certain to differ from the
            // text given.
            if (!text.empty()) {
                text[last] = byte;
            }
            break;
    }
    return text;
}

TEST(BoardReaderTest, DecoratedTextsReadBackAsTheBoardWritten) {
    TextWriter writer(17);
    for (int i = 0; i < 3000; ++i) {
        const Board board = writer.randomBoard();
        const std::string text = writer.decorated(board);
        const std::optional<Board> read = readRows(text);
        ASSERT_TRUE(read.has_value()) << shown(text);
        ASSERT_EQ(*read, board) << shown(text);
        ASSERT_TRUE(readersAgree(text));
        // The writer's own plain form must read back as well, which the decorated text does not
        // show.
        EXPECT_EQ(readRows(writeBoard(board)), board);
    }
}

TEST(BoardReaderTest, AgreesWithThePlainReaderOnGeneratedAndMutatedTexts) {
    TextWriter writer(29);
    // Mutations have an engine of their own, so a change in how bytes are altered does not shift
    // the texts the writer produces.
    std::mt19937 random(37);
    for (int i = 0; i < 20000; ++i) {
        const std::string text =
            i % 2 == 0 ? writer.anyText() : writer.decorated(writer.randomBoard());
        // Free and decorated texts take turns. The free ones may be refused, so agreement is all
        // that is asserted.
        ASSERT_TRUE(readersAgree(text));
        // One, two or three bytes changed, one after the other.
        std::string changed = text;
        for (int n = 0; n < 3; ++n) {
            changed = mutated(changed, random);
            ASSERT_TRUE(readersAgree(changed));
        }
        // Unlike the loop above, each of these starts again from the unchanged text and so stays a
        // single edit away from it.
        for (int n = 0; n < 3; ++n) {
            ASSERT_TRUE(readersAgree(mutated(text, random)));
        }
    }
}

// Three rows of three as the writer writes them, the form the reader takes in one pass, and
// that form with bytes changed, which the pass must leave to the parser or read alike.
TEST(BoardReaderTest, AgreesWithThePlainReaderOnWrittenThreeByThreeTexts) {
    std::mt19937 random(41);
    const auto tile = [&]() -> puzzle::Tile {
        switch (random() % 6) {
            case 0:
            case 1:
                return Loch;
            case 2:
                return I(static_cast<std::int32_t>(random()));
            default:
                return I(static_cast<std::int32_t>(random() % 10));
        }
    };
    for (int i = 0; i < 20000; ++i) {
        Board board(3, Row(3));
        for (Row& row : board) {
            std::generate(row.begin(), row.end(), tile);
        }
        const std::string text = writeBoard(board);
        ASSERT_EQ(readRows(text), board) << shown(text);
        std::string changed = text;
        for (int n = 0; n < 3; ++n) {
            changed = mutated(changed, random);
            ASSERT_TRUE(readersAgree(changed));
            // The in-place form takes exactly the texts of the other, to the same cells.
            const std::optional<puzzle::PlainBoard> written = readWrittenPlainBoard(changed);
            puzzle::PlainBoard inPlace{};
            inPlace.cells.fill(0xEE);
            ASSERT_EQ(readWrittenPlainBoard(changed, inPlace), written.has_value())
                << shown(changed);
            if (written) {
                ASSERT_EQ(inPlace, *written) << shown(changed);
            }
        }
    }
    // Digits past what 32 bits hold wrap as the parser's literals do.
    const std::string wide = "[[I 4294967297,Loch,I 2],[I 3,I 4,I 5],[I 6,I 7,I 8]]";
    ASSERT_TRUE(readersAgree(wide));
    EXPECT_EQ(readRows(wide), (Board{{I(1), Loch, I(2)}, {I(3), I(4), I(5)}, {I(6), I(7), I(8)}}));
}

// Pins the limit from both sides, so that a deep text in the other tests cannot pass for a
// disagreement. Exactly limit pairs must still get a verdict, since readersAgree fails on TooDeep,
// and one pair more must not.
TEST(BoardReaderTest, ThePlainReaderGivesUpOnlyBeyondItsDepth) {
    const std::size_t limit = plain::defaultDepthLimit;
    const std::string fits = std::string(limit, '(') + "[[Loch]]" + std::string(limit, ')');
    EXPECT_TRUE(readersAgree(fits));
    EXPECT_EQ(plain::readBoard("(" + fits + ")").outcome, plain::Outcome::TooDeep);
    std::string signs = "[[I ";
    for (std::size_t i = 0; i < limit; ++i) {
        signs += "- ";
    }
    EXPECT_TRUE(readersAgree(signs + "5]]"));
    // After limit signs a single parenthesis is one level too many, which shows that signs and
    // parentheses count towards the same depth.
    EXPECT_EQ(plain::readBoard(signs + "(5)]]").outcome, plain::Outcome::TooDeep);
}

}  // namespace
}  // namespace frontend
