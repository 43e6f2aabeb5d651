// Fuzzes the board reader: no text may crash it, hang it or reach undefined behaviour; it
// must accept exactly the texts that the plain reader of the tests accepts, with the same
// board; and every board it reads must read back the same
// from its canonical text.
//
// Built twice: into the libFuzzer target, and into the replay driver of the test suite,
// which feeds it the seeds and the kept crash inputs with any compiler.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string_view>
#include <variant>

#include "frontend/board_reader.hpp"
#include "frontend/board_writer.hpp"
#include "tests/support/plain_board_reader.hpp"
#include "tests/support/read_rows.hpp"

namespace {

[[noreturn]] void fail(const char* what) {
    std::fputs(what, stderr);
    std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const std::optional<puzzle::Board> board = testing_support::readRows(text);
    // Texts nested deeper than the plain reader recurses are left to the unit tests.
    const plain::Reading reference = plain::readBoard(text);
    if (reference.outcome != plain::Outcome::TooDeep) {
        const bool agree = reference.outcome == plain::Outcome::Read
                               ? board && *board == reference.board
                               : !board.has_value();
        if (!agree) {
            fail("the board reader and the plain reader disagree\n");
        }
    }
    if (board && testing_support::readRows(frontend::writeBoard(*board)) != board) {
        fail("a board does not read back from its canonical text\n");
    }
    // A board comes plain exactly when it is three rows of three of the hole and the tiles 1
    // to 8, with the cells it holds.
    if (board) {
        const std::optional<puzzle::ReadBoard> read = frontend::readBoard(text);
        const puzzle::FlatBoard flat = puzzle::flatOf(*board);
        const bool threeByThree = board->size() == 3 && (*board)[0].size() == 3 &&
                                  (*board)[1].size() == 3 && (*board)[2].size() == 3;
        const std::optional<puzzle::PlainBoard> plain =
            threeByThree ? puzzle::plainOf(flat.tiles) : std::nullopt;
        const auto* given = read ? std::get_if<puzzle::PlainBoard>(&*read) : nullptr;
        if (!read || (given != nullptr) != plain.has_value() ||
            (given != nullptr && *given != *plain) || puzzle::flatOf(*read) != flat) {
            fail("a board comes plain when it is not, or flat when it is plain\n");
        }
    }
    return 0;
}
