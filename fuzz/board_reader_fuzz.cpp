// Fuzzes the board reader: no text may crash it, hang it or reach undefined behaviour, and
// every board it reads must read back the same from its canonical text.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "frontend/board_reader.hpp"
#include "frontend/board_writer.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const std::optional<puzzle::Board> board = frontend::readBoard(text);
    if (board && frontend::readBoard(frontend::writeBoard(*board)) != board) {
        std::abort();
    }
    return 0;
}
