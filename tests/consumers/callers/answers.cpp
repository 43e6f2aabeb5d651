// A shared library of a program outside the tree, with the solve library linked into it.

#include <string>

#include <solve/solve.hpp>

__attribute__((visibility("default"))) std::string answerLine(const std::string& text) {
    const solve::Result<solve::Path> path = solve::solveText(text);
    return path ? solve::pathLine(path.value()).value()
                : std::string(solve::failureText(path.error())) + "\n";
}
