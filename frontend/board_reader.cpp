#include "frontend/board_reader.hpp"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <span>
#include <utility>
#include <vector>

namespace frontend {

namespace {

enum class Token : std::uint8_t {
    OpenBracket,
    CloseBracket,
    Comma,
    OpenParen,
    CloseParen,
    Loch,
    I,
    Minus,
    Number,
    End,
    // Any text that starts no token, or a name or operator that the notation lacks.
    Bad,
};

// Character classes, as bits of a table indexed by the byte.
constexpr std::uint8_t spaceClass = 1;
constexpr std::uint8_t operatorClass = 2;
constexpr std::uint8_t nameStartClass = 4;
constexpr std::uint8_t namePartClass = 8;
constexpr std::uint8_t digitClass = 16;

constexpr std::array<std::uint8_t, 256> charClasses = [] {
    std::array<std::uint8_t, 256> classes{};
    // White space is exactly these seven codes; 0x1C to 0x1F and 0x85 are not.
    for (const unsigned c : {0x09U, 0x0AU, 0x0BU, 0x0CU, 0x0DU, 0x20U, 0xA0U}) {
        classes[c] |= spaceClass;
    }
    for (const unsigned char c : std::string_view("!#$%&*+./:<=>?@\\^-~|")) {
        classes[c] |= operatorClass;
    }
    for (unsigned c = 0; c < 256; ++c) {
        const bool letter = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
        const bool digit = c >= '0' && c <= '9';
        if (letter || c == '_') {
            classes[c] |= nameStartClass;
        }
        if (letter || digit || c == '_' || c == '\'') {
            classes[c] |= namePartClass;
        }
        if (digit) {
            classes[c] |= digitClass;
        }
    }
    return classes;
}();

bool is(std::uint8_t charClass, unsigned char c) {
    return (charClasses[c] & charClass) != 0;
}

bool isSpace(unsigned char c) {
    return is(spaceClass, c);
}

bool isDigit(unsigned char c) {
    return is(digitClass, c);
}

bool isNameStart(unsigned char c) {
    return is(nameStartClass, c);
}

bool isNamePart(unsigned char c) {
    return is(namePartClass, c);
}

bool isOperator(unsigned char c) {
    return is(operatorClass, c);
}

// The value of a hexadecimal or octal digit, or -1.
int digitValue(unsigned char c, unsigned base) {
    int value = -1;
    if (isDigit(c)) {
        value = c - '0';
    } else if (c >= 'a' && c <= 'f') {
        value = c - 'a' + 10;
    } else if (c >= 'A' && c <= 'F') {
        value = c - 'A' + 10;
    }
    return value >= 0 && static_cast<unsigned>(value) < base ? value : -1;
}

// Splits the text into tokens, one token of look-ahead: the current token is always lexed,
// and `advance` lexes the next. Integer literals get their value modulo 2 to the power 32.
// The common tokens (brackets, commas, parentheses, `I`, `Loch` and a literal of decimal
// digits) are told apart by their first byte; everything else goes the longer way.
class Lexer {
  public:
    explicit Lexer(std::string_view text) : cursor_(text.data()), end_(text.data() + text.size()) {
        advance();
    }

    Token peek() const { return token_; }

    void advance() {
        const char* start = cursor_;
        while (start != end_ && isSpace(byte(start))) {
            ++start;
        }
        if (start == end_) {
            token_ = Token::End;
            cursor_ = start;
            return;
        }
        const char* next = start + 1;
        switch (byte(start)) {
            case '[':
                token_ = Token::OpenBracket;
                break;
            case ']':
                token_ = Token::CloseBracket;
                break;
            case ',':
                token_ = Token::Comma;
                break;
            case '(':
                token_ = Token::OpenParen;
                break;
            case ')':
                token_ = Token::CloseParen;
                break;
            case 'I':
                // The name I, unless more of a longer name follows.
                token_ = Token::I;
                if (next != end_ && isNamePart(byte(next))) {
                    next = lexLonger(start);
                }
                break;
            case '1':
            case '2':
            case '3':
            case '4':
            case '5':
            case '6':
            case '7':
            case '8':
            case '9':
                // Only a literal that starts with 0 can have a marker of its base.
                next = lexDecimal(start);
                break;
            default:
                next = lexLonger(start);
                break;
        }
        cursor_ = next;
    }

    // The value of the integer literal just peeked.
    std::uint32_t value() const { return value_; }

  private:
    static unsigned char byte(const char* at) { return static_cast<unsigned char>(*at); }

    // The byte at `at`, or 0 at the end of the text, which is of no class.
    unsigned char at(const char* at) const { return at != end_ ? byte(at) : 0; }

    // The end of the run of bytes of the class from `from` on.
    const char* skip(std::uint8_t charClass, const char* from) const {
        while (from != end_ && is(charClass, byte(from))) {
            ++from;
        }
        return from;
    }

    // Operators, names and literals; gives the end of the token.
    const char* lexLonger(const char* start) {
        const unsigned char first = byte(start);
        if (isDigit(first)) {
            return lexLiteral(start);
        }
        if (isNameStart(first)) {
            const char* end = skip(namePartClass, start + 1);
            const std::string_view name(start, static_cast<std::size_t>(end - start));
            token_ = name == "I" ? Token::I : name == "Loch" ? Token::Loch : Token::Bad;
            return end;
        }
        if (isOperator(first)) {
            const char* end = skip(operatorClass, start + 1);
            token_ = end - start == 1 && first == '-' ? Token::Minus : Token::Bad;
            return end;
        }
        token_ = Token::Bad;
        return start + 1;
    }

    // A literal of either form: hexadecimal or octal when a marker and a digit of its base
    // follow the leading 0, decimal otherwise.
    const char* lexLiteral(const char* start) {
        const unsigned base = markedBase(start);
        return base != 0 ? lexBased(start, base) : lexDecimal(start);
    }

    // The base that the literal's marker names (0x, 0X hexadecimal, 0o, 0O octal) when a
    // digit of that base follows it; 0 when the literal has no such marker.
    unsigned markedBase(const char* start) const {
        if (byte(start) != '0' || end_ - start < 3) {
            return 0;
        }
        const unsigned char marker = byte(start + 1);
        const unsigned base = marker == 'x' || marker == 'X'   ? 16
                              : marker == 'o' || marker == 'O' ? 8
                                                               : 0;
        return base != 0 && digitValue(byte(start + 2), base) >= 0 ? base : 0;
    }

    // A hexadecimal or octal literal: the marker, then every digit of the base.
    const char* lexBased(const char* start, unsigned base) {
        const char* end = start + 2;
        std::uint32_t value = 0;
        for (int digit = digitValue(at(end), base); digit >= 0;
             digit = digitValue(at(++end), base)) {
            value = value * base + static_cast<std::uint32_t>(digit);
        }
        token_ = Token::Number;
        value_ = value;
        return end;
    }

    // A decimal literal: its digits, then perhaps an exponent.
    const char* lexDecimal(const char* start) {
        const char* end = start;
        std::uint32_t value = 0;
        for (; end != end_ && isDigit(byte(end)); ++end) {
            value = value * 10 + static_cast<std::uint32_t>(byte(end) - '0');
        }
        token_ = Token::Number;
        value_ = value;
        return lexExponent(end);
    }

    // The exponent of a decimal literal whose digits end at `end`: `e` or `E`, a sign or none,
    // and digits. It belongs to the literal only when a digit follows the letter and sign; a
    // negative exponent other than zero makes the literal a bad token. Scales the value and
    // gives the end of the literal.
    const char* lexExponent(const char* end) {
        if (at(end) != 'e' && at(end) != 'E') {
            return end;
        }
        const unsigned char sign = end + 1 != end_ ? byte(end + 1) : 0;
        const bool negative = sign == '-';
        const char* digits = end + (sign == '+' || negative ? 2 : 1);
        if (digits >= end_ || !isDigit(byte(digits))) {
            return end;
        }
        // 10 to the power 32 is a multiple of 2 to the power 32: any larger exponent gives 0,
        // so the exponent's value is only needed up to 32.
        unsigned exponent = 0;
        for (end = digits; end != end_ && isDigit(byte(end)); ++end) {
            exponent = std::min(32U, exponent * 10 + (byte(end) - '0'));
        }
        if (negative && exponent != 0) {
            token_ = Token::Bad;
        }
        for (unsigned i = 0; i < exponent; ++i) {
            value_ *= 10;
        }
        return end;
    }

    // The text after the current token, and the end of the text.
    const char* cursor_;
    const char* end_;
    Token token_ = Token::End;
    std::uint32_t value_ = 0;
};

// Builds the board flat: the tiles of all rows in one array, the row lengths in another.
// Both start with room for a board of three rows of three, the goal's shape, so that such a
// board takes one allocation for each.
class FlatBuilder {
  public:
    FlatBuilder() {
        board_.tiles.reserve(9);
        board_.rowLengths.reserve(3);
    }

    void addTile(puzzle::Tile tile) { board_.tiles.push_back(tile); }

    void endRow() {
        board_.rowLengths.push_back(board_.tiles.size() - rowStart_);
        rowStart_ = board_.tiles.size();
    }

    puzzle::FlatBoard board() && { return std::move(board_); }

  private:
    puzzle::FlatBoard board_;
    std::size_t rowStart_ = 0;
};

// The parser, which hands every tile and the end of every row to the builder. Parentheses
// around an element are counted, not recursed into: an element wrapped in n pairs is n
// opening parentheses, the element, and n closing ones; for a tile the closing parentheses
// of its number and of the tile itself follow one another.
class Parser {
  public:
    explicit Parser(std::string_view text) : lexer_(text) {}

    // The board, or nothing when the text is not one.
    std::optional<puzzle::FlatBoard> board() {
        const bool read = readList([&] {
            if (!readList([&] { return readTile(); })) {
                return false;
            }
            builder_.endRow();
            return true;
        });
        if (!read || lexer_.peek() != Token::End) {
            return std::nullopt;
        }
        return std::move(builder_).board();
    }

  private:
    bool take(Token token) {
        if (lexer_.peek() != token) {
            return false;
        }
        lexer_.advance();
        return true;
    }

    std::uint64_t openings() {
        std::uint64_t count = 0;
        while (take(Token::OpenParen)) {
            ++count;
        }
        return count;
    }

    bool closings(std::uint64_t count) {
        for (; count > 0; --count) {
            if (!take(Token::CloseParen)) {
                return false;
            }
        }
        return true;
    }

    // A list in brackets, wrapped in any number of parentheses: nothing, or elements
    // separated by commas, each read by `element`.
    template <typename Element>
    bool readList(const Element& element) {
        const std::uint64_t wrapping = openings();
        if (!take(Token::OpenBracket)) {
            return false;
        }
        if (!take(Token::CloseBracket)) {
            do {
                if (!element()) {
                    return false;
                }
            } while (take(Token::Comma));
            if (!take(Token::CloseBracket)) {
                return false;
            }
        }
        return closings(wrapping);
    }

    bool readTile() {
        std::uint64_t wrapping = openings();
        if (take(Token::Loch)) {
            builder_.addTile(puzzle::Loch);
            return closings(wrapping);
        }
        if (!take(Token::I)) {
            return false;
        }
        // The number: any mix of opening parentheses and minus signs, then a literal.
        bool negate = false;
        for (;;) {
            wrapping += openings();
            if (!take(Token::Minus)) {
                break;
            }
            negate = !negate;
        }
        if (lexer_.peek() != Token::Number) {
            return false;
        }
        const std::uint32_t magnitude = lexer_.value();
        lexer_.advance();
        // Negation modulo 2 to the power 32, then the two's complement reading.
        const std::uint32_t value = negate ? 0U - magnitude : magnitude;
        builder_.addTile(puzzle::I(static_cast<std::int32_t>(value)));
        return closings(wrapping);
    }

    Lexer lexer_;
    FlatBuilder builder_;
};

// The text of a plain board as the board writer writes it, for each cell of the hole: the
// bytes of every tile's digit are 0 in the text and in the mask, every other byte is the
// text's own in the text and 0xFF in the mask. Such a text is 44 bytes long.
constexpr std::size_t plainLength = 44;

struct PlainForm {
    std::array<unsigned char, 48> text{};
    std::array<unsigned char, 48> mask{};
    // Where each tile's digit is, in reading order, the hole's cell left out, and its cell.
    std::array<std::uint8_t, 8> digits{};
    std::array<std::uint8_t, 8> cells{};
};

constexpr std::array<PlainForm, 9> plainForms = [] {
    std::array<PlainForm, 9> forms{};
    for (std::size_t hole = 0; hole < 9; ++hole) {
        PlainForm& form = forms[hole];
        std::size_t at = 0;
        std::size_t digit = 0;
        const auto put = [&](char c) {
            form.text[at] = static_cast<unsigned char>(c);
            form.mask[at] = 0xFF;
            ++at;
        };
        put('[');
        for (std::size_t cell = 0; cell < 9; ++cell) {
            if (cell % 3 == 0) {
                if (cell > 0) {
                    put(']');
                    put(',');
                }
                put('[');
            } else {
                put(',');
            }
            if (cell == hole) {
                put('L');
                put('o');
                put('c');
                put('h');
            } else {
                put('I');
                put(' ');
                form.cells[digit] = static_cast<std::uint8_t>(cell);
                form.digits[digit++] = static_cast<std::uint8_t>(at);
                ++at;
            }
        }
        put(']');
        put(']');
    }
    return forms;
}();

// For each byte, the bit of the tile whose digit it is, 1 to 8; for any other byte a bit that
// no set of the hole and the tiles 1 to 8 holds.
constexpr std::array<unsigned, 256> tileDigitBits = [] {
    std::array<unsigned, 256> bits{};
    bits.fill(1U << 9);
    for (unsigned value = 1; value <= 8; ++value) {
        bits['0' + value] = 1U << value;
    }
    return bits;
}();

// Where the tile of each cell begins in the text of a plain board whose hole comes later.
constexpr std::array<std::uint8_t, 9> tileStarts{2, 6, 10, 16, 20, 24, 30, 34, 38};

std::uint64_t word(const unsigned char* bytes) {
    std::uint64_t value = 0;
    std::memcpy(&value, bytes, sizeof value);
    return value;
}

}  // namespace

// The hole's cell is the first whose tile begins with the L of `Loch`; then the text is
// compared with the form of that cell eight bytes at a time, and the digits are read from
// their places. Nothing for any other text, which the readers below then read to the same
// board.
bool readWrittenPlainBoard(std::string_view text, puzzle::PlainBoard& plain) {
    if (text.size() != plainLength) {
        return false;
    }
    const auto* bytes = reinterpret_cast<const unsigned char*>(text.data());
    std::size_t hole = 0;
    while (hole < 9 && bytes[tileStarts[hole]] != 'L') {
        ++hole;
    }
    if (hole == 9) {
        return false;
    }
    const PlainForm& form = plainForms[hole];
    // Five words from the first byte, and the last eight bytes.
    std::uint64_t differ = 0;
    for (std::size_t at = 0; at < 40; at += 8) {
        differ |= (word(bytes + at) & word(form.mask.data() + at)) ^ word(form.text.data() + at);
    }
    constexpr std::size_t last = plainLength - 8;
    differ |= (word(bytes + last) & word(form.mask.data() + last)) ^ word(form.text.data() + last);
    if (differ != 0) {
        return false;
    }
    plain.cells[hole] = 0;
    unsigned seen = 1;  // bit v: the value v is placed, 0 for the hole
    for (std::size_t tile = 0; tile < 8; ++tile) {
        const unsigned char digit = bytes[form.digits[tile]];
        seen |= tileDigitBits[digit];
        plain.cells[form.cells[tile]] = static_cast<std::uint8_t>(digit - '0');
    }
    return seen == 0x1FFU;
}

std::optional<puzzle::PlainBoard> readWrittenPlainBoard(std::string_view text) {
    puzzle::PlainBoard plain{};
    if (!readWrittenPlainBoard(text, plain)) {
        return std::nullopt;
    }
    return plain;
}

namespace {

// Reads the text of three rows of three exactly as the board writer writes it (no white
// space, no parentheses, each tile `Loch` or `I` and decimal digits), the form in which
// nearly every board comes, in one pass over its bytes and without tokens. Nothing for any
// other text, which the parser then reads; the parser reads this form to the same board, so
// the board never depends on which of the two read it. A board of the hole and the tiles 1 to
// 8 comes as its nine cells, without an allocation.
class CanonicalThreeByThreeReader {
  public:
    explicit CanonicalThreeByThreeReader(std::string_view text)
        : at_(text.data()), end_(text.data() + text.size()) {}

    std::optional<puzzle::ReadBoard> board() {
        std::array<puzzle::Tile, 9> tiles{};
        if (!take('[')) {
            return std::nullopt;
        }
        for (std::size_t row = 0; row < 3; ++row) {
            if ((row > 0 && !take(',')) || !take('[')) {
                return std::nullopt;
            }
            for (std::size_t column = 0; column < 3; ++column) {
                if ((column > 0 && !take(',')) || !tile(tiles[3 * row + column])) {
                    return std::nullopt;
                }
            }
            if (!take(']')) {
                return std::nullopt;
            }
        }
        if (!take(']') || at_ != end_) {
            return std::nullopt;
        }
        if (std::optional<puzzle::PlainBoard> plain = puzzle::plainOf(tiles)) {
            return *plain;
        }
        return puzzle::FlatBoard{{tiles.begin(), tiles.end()}, {3, 3, 3}};
    }

  private:
    bool take(char c) {
        if (at_ == end_ || *at_ != c) {
            return false;
        }
        ++at_;
        return true;
    }

    // `Loch`, or `I`, a space and decimal digits, taken modulo 2 to the power 32 as the lexer
    // takes them. A name or literal that goes on (`Lochs`, `I 1e3`, `I 0x1`) is left to the
    // parser: the comma or closing bracket that must follow a tile here is not there.
    bool tile(puzzle::Tile& tile) {
        if (end_ - at_ >= 4 && std::string_view(at_, 4) == "Loch") {
            at_ += 4;
            tile = puzzle::Loch;
            return true;
        }
        if (end_ - at_ < 3 || at_[0] != 'I' || at_[1] != ' ' || !isDigit(byte(at_[2]))) {
            return false;
        }
        at_ += 2;
        std::uint32_t value = 0;
        for (; at_ != end_ && isDigit(byte(*at_)); ++at_) {
            value = value * 10 + static_cast<std::uint32_t>(byte(*at_) - '0');
        }
        tile = puzzle::I(static_cast<std::int32_t>(value));
        return true;
    }

    static unsigned char byte(char c) { return static_cast<unsigned char>(c); }

    const char* at_;
    const char* end_;
};

}  // namespace

std::optional<puzzle::ReadBoard> readBoard(std::string_view text) {
    if (const std::optional<puzzle::PlainBoard> plain = readWrittenPlainBoard(text)) {
        return *plain;
    }
    if (std::optional<puzzle::ReadBoard> canonical = CanonicalThreeByThreeReader(text).board()) {
        return canonical;
    }
    std::optional<puzzle::FlatBoard> flat = Parser(text).board();
    if (!flat) {
        return std::nullopt;
    }
    // The same board in another notation is plain all the same.
    const std::vector<std::size_t>& lengths = flat->rowLengths;
    if (lengths.size() == 3 && lengths[0] == 3 && lengths[1] == 3 && lengths[2] == 3) {
        if (std::optional<puzzle::PlainBoard> plain = puzzle::plainOf(flat->tiles)) {
            return *plain;
        }
    }
    return std::move(*flat);
}

std::optional<puzzle::FlatBoard> readFlatBoard(std::string_view text) {
    std::optional<puzzle::ReadBoard> board = readBoard(text);
    if (!board) {
        return std::nullopt;
    }
    return puzzle::flatOf(std::move(*board));
}

}  // namespace frontend
