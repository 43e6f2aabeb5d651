// The library's long calls that their caller follows and stops (solveTextsInSlices,
// pathCodes), and the draws of pinned seeds, through the public header alone.

#include <solve/solve.hpp>

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "public_arrangements.hpp"

namespace {

using solve::Cells;
using solve::Direction;
using solve::Failure;
using solve::Path;
using solve::Result;

using public_arrangements::everyArrangement;
using public_arrangements::table;

std::string textOf(const Cells& cells) {
    return solve::boardText(solve::boardOf(cells).value()).value();
}

// Texts of every kind of outcome, over many slices: arrangements that reach the goal and
// that do not, unreadable texts and boards of other shapes.
std::vector<std::string> mixedTexts(std::size_t count) {
    const std::vector<Cells> all = everyArrangement();
    std::vector<std::string> texts;
    for (std::size_t i = 0; i < count; ++i) {
        switch (i % 7) {
            case 3:
                texts.emplace_back("x");
                break;
            case 5:
                texts.emplace_back("[[Loch,I 1,I 2],[I 3,I 4,I 5],[I 6,I 7,Loch]]");
                break;
            default:
                texts.push_back(textOf(all[(i * 7919) % all.size()]));
        }
    }
    return texts;
}

// A receiver that keeps what it is handed and stops when told to.
class Keeper final : public solve::SliceReceiver {
  public:
    explicit Keeper(std::size_t stopAfter = SIZE_MAX) : stopAfter_(stopAfter) {}

    bool goOn() noexcept override {
        ++asked;
        return received.size() < stopAfter_;
    }
    bool receive(std::size_t first, std::span<Result<Path>> outcomes) noexcept override {
        starts.push_back(first);
        for (Result<Path>& outcome : outcomes) {
            received.push_back(std::move(outcome));
        }
        return received.size() < stopAfter_;
    }

    std::vector<std::size_t> starts;
    std::vector<Result<Path>> received;
    std::size_t asked = 0;

  private:
    std::size_t stopAfter_;
};

TEST(SolveTextsInSlicesTest, HandsOverTheOutcomesOfSolveTextsSliceAfterSliceInOrder) {
    const std::vector<std::string> texts = mixedTexts(150'000);
    const std::vector<std::string_view> views(texts.begin(), texts.end());
    const std::vector<Result<Path>> expected = solve::solveTexts(views, 4).value();
    for (const unsigned threads : {1U, 3U, 0U}) {
        Keeper keeper;
        const Result<std::size_t> handed = solve::solveTextsInSlices(views, threads, keeper);
        ASSERT_TRUE(handed.has_value());
        EXPECT_EQ(*handed, texts.size());
        EXPECT_EQ(keeper.received, expected) << threads << " threads";
        // Slices one after the other from the first text, the first shorter than the rest.
        ASSERT_GE(keeper.starts.size(), 3U);
        EXPECT_EQ(keeper.starts[0], 0U);
        EXPECT_TRUE(std::is_sorted(keeper.starts.begin(), keeper.starts.end()));
        EXPECT_LT(keeper.starts[1] - keeper.starts[0], keeper.starts[2] - keeper.starts[1]);
    }
    Keeper none;
    EXPECT_EQ(solve::solveTextsInSlices({}, 2, none).value(), 0U);
    EXPECT_TRUE(none.received.empty());
}

TEST(SolveTextsInSlicesTest, StopsWhenTheReceiverSaysSo) {
    const std::vector<std::string> texts = mixedTexts(300'000);
    const std::vector<std::string_view> views(texts.begin(), texts.end());
    // Stopped at its first slice, by the receiver's answer to it.
    Keeper keeper(1);
    const Result<std::size_t> handed = solve::solveTextsInSlices(views, 2, keeper);
    ASSERT_TRUE(handed.has_value());
    EXPECT_EQ(keeper.starts, std::vector<std::size_t>{0});
    EXPECT_EQ(*handed, keeper.received.size());
    EXPECT_LT(*handed, texts.size());
    // Stopped before any slice is whole, by goOn.
    class Refuser final : public solve::SliceReceiver {
      public:
        bool goOn() noexcept override { return false; }
        bool receive(std::size_t, std::span<Result<Path>>) noexcept override {
            ++received;
            return true;
        }
        int received = 0;
    };
    // Texts of a slow kind on one thread: a slice of them takes far longer than the 10 ms
    // between two questions, so that goOn is asked before the call ends.
    const std::vector<std::string_view> slow(300'000,
                                             "[[Loch,I 1,I 2],[I 3,I 4,I 5],[I 6,I 7,Loch]]");
    Refuser refuser;
    const Result<std::size_t> some = solve::solveTextsInSlices(slow, 1, refuser);
    ASSERT_TRUE(some.has_value());
    // The slices received before the refusal, whole: the first of 2^14 texts, then 2^16.
    const auto received = static_cast<std::size_t>(refuser.received);
    EXPECT_EQ(*some,
              received == 0 ? 0 : (std::size_t{1} << 14) + (received - 1) * (std::size_t{1} << 16));
    EXPECT_LT(*some, slow.size());
}

// solveBoard's path for each arrangement, as the codes of pathCodes: the plain reference.
std::vector<std::uint8_t> expectedCodes(std::span<const Cells> cells,
                                        const std::array<std::uint8_t, 5>& codes) {
    std::vector<std::uint8_t> moves;
    for (const Cells& c : cells) {
        std::size_t length = 0;
        const Result<solve::Board> board = solve::boardOf(c);
        if (solve::cellsOf(*board)) {
            const Result<Path> path = solve::solveBoard(*board);
            if (path) {
                for (const Direction d : *path) {
                    moves.push_back(codes[static_cast<std::size_t>(d)]);
                }
                length = path->size();
            }
        }
        moves.insert(moves.end(), static_cast<std::size_t>(solve::largestDistance) - length,
                     codes[4]);
    }
    return moves;
}

class Always final : public solve::CallControl {
  public:
    bool goOn() noexcept override { return true; }
};

TEST(PathCodesTest, AreTheAnswersOfSolveBoardForEveryArrangement) {
    std::vector<Cells> cells = everyArrangement();
    // Beside them, cells that are no arrangement.
    cells.push_back(Cells{1, 2, 3, 4, 5, 6, 7, 8, 8});
    cells.push_back(Cells{0, 0, 1, 2, 3, 4, 5, 6, 7});
    cells.push_back(Cells{1, 2, 3, 4, 5, 6, 7, 8, 9});
    cells.push_back(Cells{255, 255, 255, 255, 255, 255, 255, 255, 255});
    const std::array<std::uint8_t, 5> codes{10, 11, 12, 13, 99};
    const std::vector<std::uint8_t> expected = expectedCodes(cells, codes);
    for (const unsigned threads : {1U, 5U}) {
        std::vector<std::uint8_t> moves(expected.size(), 7);
        Always always;
        const Result<bool> done = solve::pathCodes(table(), cells, moves, codes, threads, always);
        ASSERT_TRUE(done.has_value());
        EXPECT_TRUE(*done);
        EXPECT_TRUE(moves == expected) << threads << " threads";
    }
}

TEST(PathCodesTest, StopsWhenTheCallerSaysSo) {
    class Counter final : public solve::CallControl {
      public:
        bool goOn() noexcept override { return ++asked < 2; }
        int asked = 0;
    };
    // Enough boards to take far longer than two questions apart.
    std::vector<Cells> cells(4'000'000);
    ASSERT_TRUE(table().draw(31, 1, cells));
    std::vector<std::uint8_t> moves(cells.size() * 31, 7);
    Counter counter;
    const Result<bool> done = solve::pathCodes(table(), cells, moves, {0, 1, 2, 3, 4}, 1, counter);
    ASSERT_TRUE(done.has_value());
    EXPECT_FALSE(*done);
    EXPECT_EQ(counter.asked, 2);
    // The boards not begun keep what they held.
    EXPECT_EQ(moves.back(), 7);
}

// The boards of a few seeds, pinned: a change to the draw's generator or to its reading of
// the seed (all 64 bits of it) changes them.
TEST(DrawTest, PinnedSeedsGiveTheirBoards) {
    struct Pinned {
        std::optional<int> distance;
        std::uint64_t seed;
        std::array<Cells, 3> first;
    };
    const Pinned pinned[] = {
        {std::nullopt,
         0,
         {{Cells{6, 1, 4, 5, 8, 2, 0, 3, 7}, Cells{2, 7, 6, 5, 1, 4, 3, 8, 0},
           Cells{3, 7, 6, 2, 4, 5, 1, 0, 8}}}},
        {std::nullopt,
         1,
         {{Cells{2, 0, 6, 3, 4, 7, 1, 8, 5}, Cells{7, 4, 0, 8, 6, 5, 2, 1, 3},
           Cells{8, 6, 7, 4, 1, 5, 2, 0, 3}}}},
        {std::nullopt,
         (std::uint64_t{1} << 32) + 1,
         {{Cells{1, 2, 6, 5, 0, 3, 7, 4, 8}, Cells{7, 0, 5, 3, 1, 4, 2, 8, 6},
           Cells{7, 6, 0, 2, 5, 3, 4, 8, 1}}}},
        {std::nullopt,
         ~std::uint64_t{0},
         {{Cells{8, 7, 6, 4, 1, 3, 0, 2, 5}, Cells{2, 1, 8, 6, 4, 7, 3, 5, 0},
           Cells{5, 1, 6, 7, 4, 8, 0, 2, 3}}}},
        {20,
         7,
         {{Cells{1, 7, 0, 6, 8, 3, 4, 5, 2}, Cells{2, 6, 5, 1, 7, 8, 0, 3, 4},
           Cells{5, 4, 8, 7, 6, 1, 0, 3, 2}}}},
    };
    for (const Pinned& p : pinned) {
        std::array<Cells, 3> drawn{};
        ASSERT_TRUE(table().draw(p.distance, p.seed, drawn));
        EXPECT_EQ(drawn, p.first) << p.seed;
    }
}

TEST(DrawTest, DrawFromGoesOnWhereTheLastDrawEnded) {
    for (const std::optional<int> distance : {std::optional<int>{}, std::optional<int>{17}}) {
        std::vector<Cells> whole(1000);
        ASSERT_TRUE(table().draw(distance, 99, whole));
        std::vector<Cells> parts(1000);
        std::uint64_t state = 99;
        for (std::size_t first = 0; first < parts.size(); first += 333) {
            const std::size_t size = std::min<std::size_t>(333, parts.size() - first);
            ASSERT_TRUE(table().drawFrom(distance, state, std::span(parts).subspan(first, size)));
        }
        EXPECT_EQ(parts, whole);
    }
    std::uint64_t state = 5;
    std::array<Cells, 1> out{};
    EXPECT_FALSE(table().drawFrom(32, state, out));
    EXPECT_EQ(state, 5U);
}

// The tests above once more, in a process where no thread can start (THREADS_FAIL_LIBRARY
// makes pthread_create fail): the calling thread answers everything itself.
TEST(NoThreadTest, TheCallsAnswerOnTheCallingThreadAlone) {
    const std::string command =
        std::string("LD_PRELOAD=") + THREADS_FAIL_LIBRARY +
        " SOLVE_TEST_THREADS_STARTED=0 ASAN_OPTIONS=verify_asan_link_order=0 /proc/" +
        std::to_string(::getpid()) +
        "/exe --gtest_filter='SolveTextsInSlicesTest.*:PathCodesTest.*' >/dev/null";
    EXPECT_EQ(std::system(command.c_str()), 0) << command;
}

}  // namespace
