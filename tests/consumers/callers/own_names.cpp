// A program that defines names the library's internals have too, with the same mangled
// names (a function's return type is not part of it): the library gives none of them, so
// the program links and its own are the ones called.

#include <array>
#include <iostream>
#include <string_view>

#include <solve/solve.hpp>

namespace frontend {
int readBoard(std::string_view text) {
    return static_cast<int>(text.size());
}
}  // namespace frontend

namespace puzzle {
int goalBoard() {
    return 8;
}
}  // namespace puzzle

namespace solver {
int walkTable(const std::array<unsigned char, 9>& cells) {
    return cells[0];
}
namespace arrangement {
extern const int distanceTable;
const int distanceTable = 31;
}  // namespace arrangement
}  // namespace solver

int main() {
    const solve::Result<solve::Path> path =
        solve::solveText("[[I 1,I 2,I 3],[I 4,I 5,I 6],[I 7,Loch,I 8]]");
    std::cout << solve::pathLine(path.value()).value() << frontend::readBoard("four") << ' '
              << puzzle::goalBoard() << ' ' << solver::walkTable({3}) << ' '
              << solver::arrangement::distanceTable << '\n';
}
