// Answers a board through the shared library answers, which holds the solve library.

#include <iostream>
#include <string>

std::string answerLine(const std::string& text);

int main() {
    std::cout << answerLine("[[I 1,I 2,I 3],[I 4,I 8,I 5],[I 7,I 6,Loch]]")
              << answerLine("[[I 1,I 2]]");
}
