// Writes every arrangement of the tiles 1 to 8 and the hole on three rows of three, one board
// text per line in the notation, in lexicographic order of the cells (the hole first): all
// 362,880 of them, half of which can reach the goal. With a seed and a count, writes instead
// that many of them drawn at random, with repetition, from that seed.

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>

namespace {

std::string boardText(const std::array<int, 9>& cells) {
    std::string text = "[";
    for (int row = 0; row < 3; ++row) {
        text += row == 0 ? "[" : ",[";
        for (int column = 0; column < 3; ++column) {
            const int cell = cells[static_cast<std::size_t>(row * 3 + column)];
            if (column > 0) {
                text += ',';
            }
            text += cell == 0 ? std::string("Loch") : "I " + std::to_string(cell);
        }
        text += ']';
    }
    return text + "]\n";
}

}  // namespace

int main(int argc, char** argv) {
    std::array<int, 9> cells{0, 1, 2, 3, 4, 5, 6, 7, 8};
    std::string out;
    if (argc == 3) {
        std::mt19937_64 random(std::strtoull(argv[1], nullptr, 10));
        const unsigned long long count = std::strtoull(argv[2], nullptr, 10);
        for (unsigned long long i = 0; i < count; ++i) {
            std::shuffle(cells.begin(), cells.end(), random);
            out += boardText(cells);
        }
    } else {
        do {
            out += boardText(cells);
        } while (std::next_permutation(cells.begin(), cells.end()));
    }
    return std::fwrite(out.data(), 1, out.size(), stdout) == out.size() && std::fflush(stdout) == 0
               ? EXIT_SUCCESS
               : EXIT_FAILURE;
}
