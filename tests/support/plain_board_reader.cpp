/*
 * Turns a text into a board in two passes: the whole text becomes a vector of tokens closed by an
 * `End` token, then a recursive descent consumes that vector from front to back without backing
 * up. A failure in either pass travels upward as an empty optional and comes out as `Refused`,
 * unless the descent has set its depth flag, which makes the result `TooDeep`. Since tokenizing
 * finishes first, a text with a bad character is `Refused` however deeply it nests. Literals are
 * reduced to 32 bits in the first pass and negated in the second.
 */
#include "tests/support/plain_board_reader.hpp"

#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace plain {

namespace {

// A natural number of any size: base 2 to the power 32 limbs, least significant first.
class Natural {
  public:
    // The number times `factor`, plus `addend`.
    void multiplyAdd(std::uint32_t factor, std::uint32_t addend) {
        std::uint64_t carry = addend;
        for (std::uint32_t& limb : limbs_) {
            // Cannot overflow: with limb, factor and carry all at 2^32 - 1 the result is (2^32 -
            // 1) * 2^32, which is below 2^64, and the carry passed on again fits 32 bits.
            const std::uint64_t product = std::uint64_t{limb} * factor + carry;
            limb = static_cast<std::uint32_t>(product);
            carry = product >> 32;
        }
        // Appending just a nonzero carry keeps leading zeros from adding limbs: "007" leaves the
        // vector empty for two digits and ends with the single limb 7.
        if (carry != 0) {
            limbs_.push_back(static_cast<std::uint32_t>(carry));
        }
    }

    bool isZero() const {
        return std::all_of(limbs_.begin(), limbs_.end(), [](std::uint32_t l) { return l == 0; });
    }

    bool isBelow(std::uint32_t bound) const {
        // The limbs above the lowest must all be zero. An empty number has no lowest limb to skip,
        // so the offset is then 0 to keep the iterator in range.
        const bool high = std::any_of(limbs_.begin() + (limbs_.empty() ? 0 : 1), limbs_.end(),
                                      [](std::uint32_t l) { return l != 0; });
        return !high && lowBits() < bound;
    }

    // The number modulo 2 to the power 32.
    std::uint32_t lowBits() const { return limbs_.empty() ? 0 : limbs_.front(); }

  private:
    // Empty stands for zero, which is why the readers of the lowest limb test for emptiness first.
    std::vector<std::uint32_t> limbs_;
};

// The parameter is unsigned so that the byte 0xA0 compares equal; as a signed char it would be
// negative.
bool isWhiteSpace(unsigned char c) {
    return c == 0x09 || c == 0x0A || c == 0x0B || c == 0x0C || c == 0x0D || c == 0x20 || c == 0xA0;
}

bool isPunctuation(unsigned char c) {
    return std::string_view("[](),").find(static_cast<char>(c)) != std::string_view::npos;
}

bool isOperatorCharacter(unsigned char c) {
    return std::string_view("!#$%&*+./:<=>?@\\^-~|").find(static_cast<char>(c)) !=
           std::string_view::npos;
}

bool isDigit(unsigned char c) {
    return c >= '0' && c <= '9';
}

bool isLetter(unsigned char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

bool startsName(unsigned char c) {
    return isLetter(c) || c == '_';
}

// Digits continue a name, so "I8" is one name and not the name "I" followed by a literal; the
// parser then refuses it as a tile.
bool continuesName(unsigned char c) {
    return isLetter(c) || isDigit(c) || c == '_' || c == '\'';
}

// The value of `c` as a digit of `base` (8, 10 or 16), if it is one.
std::optional<std::uint32_t> digitOf(unsigned char c, std::uint32_t base) {
    std::optional<std::uint32_t> value;
    if (isDigit(c)) {
        value = c - '0';
    } else if (c >= 'a' && c <= 'f') {
        value = c - 'a' + 10;
    } else if (c >= 'A' && c <= 'F') {
        value = c - 'A' + 10;
    }
    // Letters get a value before the base is known to allow them, so 'e' is 14 here and is dropped
    // for base 10. That is what stops a decimal run at its exponent letter.
    if (value && *value >= base) {
        value.reset();
    }
    return value;
}

enum class Kind {
    OpenBracket,
    CloseBracket,
    Comma,
    OpenParen,
    CloseParen,
    Name,
    Operator,
    Literal,
    End
};

struct Token {
    Kind kind = Kind::End;
    // The characters of a name or an operator.
    std::string text;
    // The value of a literal, modulo 2 to the power 32.
    std::uint32_t value = 0;
};

class Tokenizer {
  public:
    explicit Tokenizer(std::string_view text) : text_(text) {}

    // Every token of the text, the last one `End`; nothing when some character starts no
    // token or a literal has a negative exponent other than zero.
    std::optional<std::vector<Token>> tokens() {
        std::vector<Token> tokens;
        for (;;) {
            while (at(position_) && isWhiteSpace(*at(position_))) {
                ++position_;
            }
            if (!at(position_)) {
                // A default token has the kind `End`. The parser relies on this last token to look
                // ahead without a bounds check.
                tokens.push_back(Token{});
                return tokens;
            }
            const unsigned char first = *at(position_);
            Token token;
            if (isPunctuation(first)) {
                token.kind = punctuation(first);
                ++position_;
            } else if (isOperatorCharacter(first)) {
                token.kind = Kind::Operator;
                // The run is as long as possible, so "--5" gives the one operator "--", which the
                // parser does not accept as a minus, while "- -5" gives two separate minus signs.
                token.text = run(isOperatorCharacter);
            } else if (startsName(first)) {
                token.kind = Kind::Name;
                token.text = run(continuesName);
            } else if (isDigit(first)) {
                const std::optional<std::uint32_t> value = literal();
                if (!value) {
                    return std::nullopt;
                }
                token.kind = Kind::Literal;
                token.value = *value;
            } else {
                return std::nullopt;
            }
            tokens.push_back(token);
        }
    }

  private:
    std::optional<unsigned char> at(std::size_t index) const {
        if (index >= text_.size()) {
            return std::nullopt;
        }
        return static_cast<unsigned char>(text_[index]);
    }

    static Kind punctuation(unsigned char c) {
        switch (c) {
            case '[':
                return Kind::OpenBracket;
            case ']':
                return Kind::CloseBracket;
            case ',':
                return Kind::Comma;
            case '(':
                return Kind::OpenParen;
            default:
                return Kind::CloseParen;
        }
    }

    // The longest run of characters of a class from the current position.
    std::string run(bool (*member)(unsigned char)) {
        const std::size_t start = position_;
        while (at(position_) && member(*at(position_))) {
            ++position_;
        }
        return std::string(text_.substr(start, position_ - start));
    }

    // The digits of `base` from the current position, as an exact number.
    Natural digits(std::uint32_t base) {
        Natural number;
        for (; at(position_) && digitOf(*at(position_), base); ++position_) {
            number.multiplyAdd(base, *digitOf(*at(position_), base));
        }
        return number;
    }

    bool isDigitAt(std::size_t index, std::uint32_t base) const {
        return at(index) && digitOf(*at(index), base).has_value();
    }

    // Expects a digit at the current position and leaves the position just after the literal. A
    // prefix without a digit of its base is not consumed: "0x" yields the literal 0, and the "x"
    // is left to become a name.
    std::optional<std::uint32_t> literal() {
        const unsigned char marker = at(position_ + 1).value_or(0);
        if (*at(position_) == '0') {
            if ((marker == 'x' || marker == 'X') && isDigitAt(position_ + 2, 16)) {
                position_ += 2;
                return digits(16).lowBits();
            }
            if ((marker == 'o' || marker == 'O') && isDigitAt(position_ + 2, 8)) {
                position_ += 2;
                return digits(8).lowBits();
            }
        }
        Natural number = digits(10);
        const unsigned char letter = at(position_).value_or(0);
        if (letter != 'e' && letter != 'E') {
            return number.lowBits();
        }
        const unsigned char sign = at(position_ + 1).value_or(0);
        const bool negative = sign == '-';
        // Skips the letter and an optional sign: in "2e+3" the exponent starts two characters
        // after the mantissa, in "2e3" one. The position moves only once a digit is known to be
        // there, so "12e" leaves the "e" for the next token.
        const std::size_t exponentStart = position_ + (sign == '-' || sign == '+' ? 2 : 1);
        if (!isDigitAt(exponentStart, 10)) {
            // The letter is no part of the literal.
            return number.lowBits();
        }
        position_ = exponentStart;
        const Natural exponent = digits(10);
        if (negative) {
            // "5e-0" is 5, but "5e-1" fails the whole text, and so does "0e-1", since the mantissa
            // is not looked at.
            if (!exponent.isZero()) {
                return std::nullopt;
            }
            return number.lowBits();
        }
        // 10 to the power 32 is a multiple of 2 to the power 32, and so is every higher power.
        if (!exponent.isBelow(32)) {
            return 0;
        }
        // The exponent is at most 31 here, so its low limb is its exact value and the loop stays
        // short whatever the text says; "2e3" multiplies 2 by 10 three times to give 2000.
        for (std::uint32_t i = 0; i < exponent.lowBits(); ++i) {
            number.multiplyAdd(10, 0);
        }
        return number.lowBits();
    }

    std::string_view text_;
    std::size_t position_ = 0;
};

// Recursive descent over the tokens, one function per symbol of the notation.
class Parser {
  public:
    Parser(const std::vector<Token>& tokens, std::size_t depthLimit)
        : tokens_(tokens), depthLimit_(depthLimit) {}

    // Text: a BoardText and nothing after it.
    Reading text() {
        const std::optional<puzzle::Board> board = wrapped([this] { return boardList(); });
        Reading reading;
        // Tested before the board, because running past the limit also gives an empty optional and
        // would otherwise look like a refusal.
        if (tooDeep_) {
            reading.outcome = Outcome::TooDeep;
        } else if (board && peek().kind == Kind::End) {
            reading.outcome = Outcome::Read;
            reading.board = *board;
        }
        return reading;
    }

  private:
    // Stays in range because `End` is never consumed: no caller takes that kind, so `next_` stops
    // at the last token at the latest.
    const Token& peek() const { return tokens_[next_]; }

    bool take(Kind kind) {
        if (peek().kind != kind) {
            return false;
        }
        ++next_;
        return true;
    }

    // Consumes nothing on a mismatch, so a caller can try one spelling after another on the same
    // token.
    bool take(Kind kind, std::string_view text) {
        return peek().kind == kind && peek().text == text && take(kind);
    }

    // One level deeper; false, for good, past the limit.
    bool enter() {
        // Once the flag is set the short circuit stops the counting, so a caller whose enter
        // failed may return without a matching leave. With a limit of 2, the third nested level is
        // the first to fail.
        tooDeep_ = tooDeep_ || ++depth_ > depthLimit_;
        return !tooDeep_;
    }

    void leave() { --depth_; }

    // Wrapped(X): X, or "(" Wrapped(X) ")".
    template <typename Body>
    auto wrapped(const Body& body) -> decltype(body()) {
        if (!take(Kind::OpenParen)) {
            return body();
        }
        if (!enter()) {
            return std::nullopt;
        }
        // The body runs while the level is still held, so parentheses around the board, a row, a
        // tile and a number add up; leaving afterwards keeps neighbours in a list from adding to
        // each other.
        auto inner = wrapped(body);
        leave();
        if (!inner || !take(Kind::CloseParen)) {
            return std::nullopt;
        }
        return inner;
    }

    // "[" "]", or "[" Element { "," Element } "]".
    template <typename Element>
    auto list(const Element& element)
        -> std::optional<std::vector<typename decltype(element())::value_type>> {
        std::vector<typename decltype(element())::value_type> elements;
        if (!take(Kind::OpenBracket)) {
            return std::nullopt;
        }
        if (take(Kind::CloseBracket)) {
            return elements;
        }
        // After a comma another element is required, so "[Loch,]" is refused, while the empty list
        // has already returned above.
        do {
            const auto one = element();
            if (!one) {
                return std::nullopt;
            }
            elements.push_back(*one);
        } while (take(Kind::Comma));
        if (!take(Kind::CloseBracket)) {
            return std::nullopt;
        }
        return elements;
    }

    std::optional<puzzle::Board> boardList() {
        // Elements may be empty lists themselves, so "[]" and "[[],[]]" are both read as boards,
        // and rows need not have equal lengths.
        return list([this] { return wrapped([this] { return rowList(); }); });
    }

    std::optional<puzzle::Row> rowList() {
        return list([this] { return wrapped([this] { return tileBody(); }); });
    }

    std::optional<puzzle::Tile> tileBody() {
        if (take(Kind::Name, "Loch")) {
            return puzzle::Loch;
        }
        if (!take(Kind::Name, "I")) {
            return std::nullopt;
        }
        const std::optional<std::uint32_t> number = numberText();
        if (!number) {
            return std::nullopt;
        }
        // The conversion reads the 32 bits as two's complement: 4294967295 becomes -1 and
        // 2147483648 becomes -2147483648.
        return puzzle::I(static_cast<std::int32_t>(*number));
    }

    std::optional<std::uint32_t> numberText() {
        return wrapped([this] { return numberBody(); });
    }

    // "-" NumberText, or a literal; the value modulo 2 to the power 32.
    std::optional<std::uint32_t> numberBody() {
        if (take(Kind::Operator, "-")) {
            // A minus recurses just as a parenthesis does, so it counts as a level too; otherwise
            // a long chain of minus signs could recurse without limit.
            if (!enter()) {
                return std::nullopt;
            }
            const std::optional<std::uint32_t> number = numberText();
            leave();
            if (!number) {
                return std::nullopt;
            }
            // Unsigned subtraction wraps, so 5 becomes 4294967291, the bits of -5. Negating after
            // the reduction gives the same result as reducing the exact negative number.
            return 0U - *number;
        }
        if (peek().kind != Kind::Literal) {
            return std::nullopt;
        }
        return tokens_[next_++].value;
    }

    // A reference, so the vector must outlive the parser; it must also end in an `End` token.
    const std::vector<Token>& tokens_;
    std::size_t next_ = 0;
    const std::size_t depthLimit_;
    std::size_t depth_ = 0;
    bool tooDeep_ = false;
};

}  // namespace

Reading readBoard(std::string_view text, std::size_t depthLimit) {
    // Kept in a local because the parser refers to it until `text` returns. The tokenizer serves
    // for one pass, as its position is not reset.
    const std::optional<std::vector<Token>> tokens = Tokenizer(text).tokens();
    if (!tokens) {
        return Reading{};
    }
    return Parser(*tokens, depthLimit).text();
}

}  // namespace plain
