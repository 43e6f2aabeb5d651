#include "batch/file_name.hpp"

#include <array>
#include <cassert>

namespace batch {

namespace {

enum class Kind : unsigned char {
    // Never quoted: letters, digits and `%+,-./]_`.
    Plain,
    // Printable, and quoted by neither style but for its place: `#` and `~` begin a word
    // only at the start of the name, `{` and `}` only alone.
    Placed,
    // A character of the shell's syntax, quoted: `!"$&()*;<=>?[\^`|` and the colon that
    // separates the name from the text of the message.
    Special,
    // The blank, quoted, and written the same within double quotes.
    Blank,
    // Printable bytes that mean nothing to the shell: `@`.
    Other,
    Quote,
    // Outside printable ASCII: written as an escape.
    Control,
};

constexpr std::array<Kind, 256> kinds = [] {
    std::array<Kind, 256> table{};
    table.fill(Kind::Control);
    for (const char c : std::string_view("0123456789abcdefghijklmnopqrstuvwxyz"
                                         "ABCDEFGHIJKLMNOPQRSTUVWXYZ%+,-./]_")) {
        table[static_cast<unsigned char>(c)] = Kind::Plain;
    }
    for (const char c : std::string_view("#~{}")) {
        table[static_cast<unsigned char>(c)] = Kind::Placed;
    }
    for (const char c : std::string_view("!\"$&()*;<=>?[\\^`|:")) {
        table[static_cast<unsigned char>(c)] = Kind::Special;
    }
    table[' '] = Kind::Blank;
    table['@'] = Kind::Other;
    table['\''] = Kind::Quote;
    return table;
}();

Kind kindOf(char c) {
    return kinds[static_cast<unsigned char>(c)];
}

// Whether a byte of `Kind::Placed` at `at` in `name` begins a word of the shell's.
bool placedIsSpecial(std::string_view name, std::size_t at) {
    const char c = name[at];
    return c == '{' || c == '}' ? name.size() == 1 : at == 0;
}

// The escape of a byte outside printable ASCII within `$'...'`: the letter of C's escapes
// where there is one, else three octal digits.
void appendEscape(std::string& out, unsigned char c) {
    constexpr std::string_view named = "\a\b\f\n\r\t\v";
    constexpr std::string_view letters = "abfnrtv";
    out += '\\';
    if (const std::size_t at = named.find(static_cast<char>(c)); at != std::string_view::npos) {
        out += letters[at];
    } else if (c == 0) {
        out += '0';
    } else {
        out += static_cast<char>('0' + (c >> 6));
        out += static_cast<char>('0' + ((c >> 3) & 7));
        out += static_cast<char>('0' + (c & 7));
    }
}

}  // namespace

std::string quotedFileName(std::string_view name) {
    bool quoted = name.empty();
    // Whether the name can stand in double quotes as it is: it holds no character that is
    // special there or needs an escape.
    bool doubleQuotable = true;
    bool hasQuote = false;
    for (std::size_t at = 0; at < name.size(); ++at) {
        switch (kindOf(name[at])) {
            case Kind::Plain:
            case Kind::Other:
                break;
            case Kind::Placed:
                if (placedIsSpecial(name, at)) {
                    quoted = true;
                } else {
                    doubleQuotable = false;
                }
                break;
            case Kind::Blank:
                quoted = true;
                break;
            case Kind::Quote:
                quoted = true;
                hasQuote = true;
                break;
            case Kind::Special:
            case Kind::Control:
                quoted = true;
                // The colon alone is harmless within double quotes too; it needs quoting
                // only where it could be read as the end of the name.
                doubleQuotable = doubleQuotable && name[at] == ':';
                break;
        }
    }
    if (!quoted) {
        return std::string(name);
    }
    if (hasQuote && doubleQuotable) {
        std::string out;
        out.reserve(name.size() + 2);
        out.append(1, '"').append(name).append(1, '"');
        return out;
    }
    std::string out = "'";
    // Within `$'...'` after an escape, until the next byte of another kind closes it.
    bool escaping = false;
    for (const char c : name) {
        const Kind kind = kindOf(c);
        if (kind == Kind::Control) {
            if (!escaping) {
                out += "'$'";
                escaping = true;
            }
            appendEscape(out, static_cast<unsigned char>(c));
            continue;
        }
        if (kind == Kind::Quote) {
            // Closes the quotes, whichever they are, and opens plain ones after the quote.
            out += "'\\''";
        } else {
            if (escaping) {
                out += "''";
            }
            out += c;
        }
        escaping = false;
    }
    out += '\'';
    assert(out.size() >= 2);
    return out;
}

}  // namespace batch
