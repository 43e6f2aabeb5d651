// The answer lines of plain boards are made without a heap call once the buffer has room:
// every allocation of this process is counted, and none may fall inside the answers.

#include <solve/solve.hpp>

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cstddef>
#include <cstdlib>
#include <new>
#include <random>
#include <string>
#include <vector>

namespace {

std::atomic<std::size_t> allocations{0};

void* allocate(std::size_t size) {
    allocations.fetch_add(1, std::memory_order_relaxed);
    if (void* block = std::malloc(size == 0 ? 1 : size)) {
        return block;
    }
    throw std::bad_alloc();
}

}  // namespace

#include "replaced_allocation.hpp"

namespace {

// Texts of arrangements drawn with a fixed seed, half of which cannot reach the goal, and the
// goal itself.
std::vector<std::string> plainTexts() {
    std::vector<std::string> texts;
    std::mt19937 random(2027);
    solve::Cells cells{1, 2, 3, 4, 5, 6, 7, 8, 0};
    texts.push_back(solve::boardText(solve::boardOf(cells).value()).value());
    for (int i = 0; i < 2000; ++i) {
        std::shuffle(cells.begin(), cells.end(), random);
        texts.push_back(solve::boardText(solve::boardOf(cells).value()).value());
    }
    return texts;
}

// The line as `solveText` and the appenders give it.
std::string expectedLine(const std::string& text) {
    const solve::Result<solve::Path> outcome = solve::solveText(text);
    std::string line;
    EXPECT_TRUE(outcome ? solve::appendPathLine(line, *outcome)
                        : solve::appendFailureLine(line, "error", outcome.error()));
    return line;
}

TEST(HeapFreeTest, PlainBoardsAreAnsweredIntoAWarmBufferWithoutAllocating) {
    const std::vector<std::string> texts = plainTexts();
    std::vector<std::string> expected;
    expected.reserve(texts.size());
    for (const std::string& text : texts) {
        expected.push_back(expectedLine(text));
    }
    std::string lines;
    lines.reserve(texts.size() * 64);
    const std::size_t before = allocations.load();
    for (const std::string& text : texts) {
        if (!solve::appendAnswerLine(lines, text, "error")) {
            break;
        }
    }
    const std::size_t made = allocations.load() - before;
    EXPECT_EQ(made, 0U);
    std::string joined;
    for (const std::string& line : expected) {
        joined += line;
    }
    EXPECT_EQ(lines, joined);
}

// Any other text takes the general route and may allocate; its line is the same as the one
// `solveText` gives.
TEST(HeapFreeTest, OtherTextsGiveTheLinesOfSolveText) {
    for (const std::string text :
         {"", "[]", "[[Loch]]", "[[I 1,I 2,I 3],[I 4,I 5,I 6],[I 7,I 8,I 0]]",
          "[[Loch,I 1,I 2],[I 3,I 4,I 5],[I 6,I 7,Loch]]",
          " [[I 1,I 2,I 3],[I 4,I 5,I 6],[I 7,Loch,I 8]]",
          "[[],[I 1,I 2,I 3],[I 4,I 5,I 6],[I 7,I 8,Loch]]", "[[I 1,I 2,I 3],[I 4,I 5]]"}) {
        std::string line = "before\n";
        ASSERT_TRUE(solve::appendAnswerLine(line, text, "error")) << text;
        EXPECT_EQ(line, "before\n" + expectedLine(text)) << text;
    }
}

}  // namespace
