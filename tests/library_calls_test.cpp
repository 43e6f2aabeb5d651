// The library's calls for the faces that stand on it: the moves a board admits, the distance
// table and its draws, the nine cells of a board, the lines appended to a buffer, and the
// value types (`Result`, `Tile`, the version). Only the public header is used.

#include <solve/solve.hpp>

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <vector>

#include "public_arrangements.hpp"

namespace {

using solve::Board;
using solve::Cells;
using solve::Direction;
using solve::Failure;
using solve::I;
using solve::Loch;
using solve::Path;

// The lists built with this order are compared element by element, so the right moves given in
// another order, such as R before U, also fail.
constexpr std::array<Direction, 4> moveOrder{Direction::L, Direction::U, Direction::R,
                                             Direction::D};

using public_arrangements::everyArrangement;
using public_arrangements::table;

// Checks `admittedMoves` against `boardsAlong`: a direction belongs in the list exactly when a
// path of that single move is accepted, together with the board it leads to.
TEST(AdmittedMovesTest, AreTheMovesOfAPathOfOneMoveInTheSearchsOrder) {
    // Boards of every kind: the goal, a hole in each corner and edge, odd shapes, several
    // holes, no hole, empty rows.
    const std::vector<Board> boards{
        solve::goalBoard().value(),
        {{Loch, I(1), I(2)}, {I(3), I(4), I(5)}, {I(6), I(7), I(8)}},
        {{I(1), Loch, I(2)}, {I(3), I(4), I(5)}, {I(6), I(7), I(8)}},
        {{I(1), I(2), I(3)}, {I(4), Loch, I(5)}, {I(6), I(7), I(8)}},
        {{Loch, I(1), I(2)}, {I(3), I(4), I(5)}, {I(6), I(7), Loch}},
        {{I(1), I(2)}, {I(3), Loch}},
        {{I(1)}, {Loch, I(3)}},
        {{I(1), I(2), I(3)}},
        {{}, {I(1), Loch, I(2)}, {}},
        {},
    };
    for (const Board& board : boards) {
        SCOPED_TRACE(solve::boardText(board).value());
        const std::vector<solve::Move> moves = solve::admittedMoves(board).value();
        std::vector<solve::Move> expected;
        for (const Direction direction : moveOrder) {
            const auto along = solve::boardsAlong(board, Path{direction});
            if (along) {
                expected.push_back({direction, along.value().front()});
            } else {
                // A direction may be missing from the list only because the board refuses it.
                // Another failure, such as running out of memory, must not pass for a refusal.
                EXPECT_EQ(along.error(), Failure::RefusedMove);
            }
        }
        EXPECT_EQ(moves, expected);
    }
    // The goal admits L and U, in that order.
    const auto goalMoves = solve::admittedMoves(solve::goalBoard().value()).value();
    // Stops the test here on a wrong size, because the next lines index both elements.
    ASSERT_EQ(goalMoves.size(), 2U);
    EXPECT_EQ(goalMoves[0].direction, Direction::L);
    EXPECT_EQ(goalMoves[1].direction, Direction::U);
}

// The public order of the moves is the search's, and each direction's letter is the one the
// result line and `directionName` give; both are constants a face may use at compile time.
static_assert(solve::moveOrder.size() == 4 && solve::directionLetter(Direction::U) == 'U');

TEST(MoveOrderTest, IsTheOrderOfTheSearchWithTheLettersOfTheResultLine) {
    EXPECT_EQ(solve::moveOrder, moveOrder);
    // A hole in the centre admits every move, listed in the order the search tries them.
    const Board centre{{I(1), I(2), I(3)}, {I(4), Loch, I(5)}, {I(6), I(7), I(8)}};
    std::vector<Direction> admitted;
    for (const solve::Move& move : solve::admittedMoves(centre).value()) {
        admitted.push_back(move.direction);
    }
    EXPECT_EQ(admitted, std::vector<Direction>(solve::moveOrder.begin(), solve::moveOrder.end()));
    const std::string letters = "LURD";
    for (std::size_t i = 0; i < solve::moveOrder.size(); ++i) {
        const Direction direction = solve::moveOrder.at(i);
        EXPECT_EQ(solve::directionLetter(direction), letters.at(i));
        EXPECT_EQ(solve::directionName(direction), std::string(1, letters.at(i)));
        EXPECT_EQ(solve::pathLine(Path{direction}).value(), "[" + letters.substr(i, 1) + "]\n");
    }
}

// Holds the table to the search, which answers each arrangement separately. The checks in the loop
// are ASSERTs, so the first mismatch ends the test instead of being reported for up to 362,880
// arrangements.
TEST(DistanceTableTest, GivesTheAnswersLengthAndFirstMoveForEveryArrangement) {
    std::size_t reachable = 0;
    int farthest = 0;
    for (const Cells& cells : everyArrangement()) {
        const Board board = solve::boardOf(cells).value();
        const solve::Result<Path> answer = solve::solveBoard(board);
        const int distance = table().distance(cells);
        const std::optional<Direction> first = table().firstMove(cells);
        if (!answer) {
            // An arrangement without an answer must be -1 in the table with no first move. Any
            // failure other than NoSolution would say nothing about the distance, so it ends the
            // test.
            ASSERT_EQ(answer.error(), Failure::NoSolution);
            ASSERT_EQ(distance, -1) << solve::boardText(board).value();
            ASSERT_FALSE(first.has_value());
            continue;
        }
        ++reachable;
        farthest = std::max(farthest, distance);
        ASSERT_EQ(distance, static_cast<int>(answer->size())) << solve::boardText(board).value();
        // The goal's answer is an empty path, which has no front element to read. The table must
        // then give no direction.
        ASSERT_EQ(first, answer->empty() ? std::nullopt : std::optional(answer->front()));
        ASSERT_EQ(solve::cellsOf(board), cells);
    }
    // Exactly half of the 362,880 arrangements reach the goal.
    EXPECT_EQ(reachable, 181440U);
    EXPECT_EQ(farthest, solve::largestDistance);
}

// The text of a plain board is answered in place, the board itself through the search's
// general route: on every arrangement, in the writer's notation and in one the writer does not
// use, both calls and the batch's line agree with it.
TEST(AnswerTextTest, EveryArrangementsTextGetsTheBoardsAnswerAndLine) {
    for (const Cells& cells : everyArrangement()) {
        const Board board = solve::boardOf(cells).value();
        const solve::Result<Path> answer = solve::solveBoard(board);
        const std::string written = solve::boardText(board).value();
        std::string spaced = written;
        spaced.insert(spaced.begin() + 1, ' ');
        std::string expected;
        ASSERT_TRUE(answer ? solve::appendPathLine(expected, *answer)
                           : solve::appendFailureLine(expected, "error", answer.error()));
        for (const std::string& text : {written, spaced}) {
            ASSERT_EQ(solve::solveText(text), answer) << text;
            std::string line = "before\n";
            ASSERT_TRUE(solve::appendAnswerLine(line, text, "error"));
            ASSERT_EQ(line, "before\n" + expected) << text;
        }
    }
}

TEST(DistanceTableTest, CountsEachDistanceAndRefusesWhatIsNotAnArrangement) {
    std::size_t total = 0;
    // The distances have no gap: each from 0 to the largest has at least one arrangement, and
    // together they add up to the reachable half.
    for (int distance = 0; distance <= solve::largestDistance; ++distance) {
        EXPECT_GT(table().countAt(distance), 0U) << distance;
        total += table().countAt(distance);
    }
    EXPECT_EQ(total, 181440U);
    EXPECT_EQ(table().countAt(0), 1U);
    // These two match the two moves that the goal admits.
    EXPECT_EQ(table().countAt(1), 2U);
    EXPECT_EQ(table().countAt(solve::largestDistance), 2U);
    EXPECT_EQ(table().countAt(solve::largestDistance + 1), 0U);
    EXPECT_EQ(table().countAt(-1), 0U);

    // The first and last hold a value outside 0 to 8, once in the last place and once in the
    // first; the two between them stay in range but repeat a value.
    const Cells notArrangements[] = {
        {1, 2, 3, 4, 5, 6, 7, 8, 9},  // a value past 8
        {1, 1, 3, 4, 5, 6, 7, 8, 0},  // a repeated value
        {0, 0, 0, 0, 0, 0, 0, 0, 0},  // all holes
        {255, 2, 3, 4, 5, 6, 7, 8, 0},
    };
    for (const Cells& cells : notArrangements) {
        EXPECT_EQ(table().distance(cells), -1);
        EXPECT_FALSE(table().firstMove(cells).has_value());
    }
    // The bulk form gives what the single one gives.
    const std::vector<Cells> some{Cells{1, 2, 3, 4, 5, 6, 7, 8, 0},
                                  Cells{1, 2, 3, 4, 5, 6, 7, 0, 8}, notArrangements[0],
                                  Cells{1, 2, 3, 4, 5, 6, 8, 7, 0}};
    // One slot for each arrangement, filled with 99, which is no distance in the table, so a slot
    // that was not written shows up.
    std::vector<std::int8_t> out(some.size(), 99);
    table().distances(some, out);
    // In order: the goal, a board one move away, an array that is no arrangement, and a true
    // arrangement with 7 and 8 swapped that cannot reach the goal. The last two both give -1.
    EXPECT_EQ(out, (std::vector<std::int8_t>{0, 1, -1, -1}));
    // Tables made apart are equal values.
    EXPECT_EQ(solve::DistanceTable::make().value(), table());
}

TEST(DistanceTableTest, DrawsRepeatWithTheSeedAndLieAtTheDistance) {
    // The size of the vector sets how many arrangements a call draws, here 500.
    std::vector<Cells> first(500);
    std::vector<Cells> again(500);
    std::vector<Cells> other(500);
    for (const int distance : {0, 1, 7, 20, 30, solve::largestDistance}) {
        ASSERT_TRUE(table().draw(distance, 42, first));
        ASSERT_TRUE(table().draw(distance, 42, again));
        ASSERT_TRUE(table().draw(distance, 43, other));
        EXPECT_EQ(first, again) << distance;
        // With few arrangements, different seeds may give equal draws: at distance 0 all 500 are
        // the goal. The limit leaves out 0, 1 and the largest distance, which have one, two and
        // two arrangements.
        if (table().countAt(distance) > 10) {
            EXPECT_NE(first, other) << distance;
        }
        for (const Cells& cells : first) {
            ASSERT_EQ(table().distance(cells), distance);
        }
    }
    // Without a distance, any arrangement that reaches the goal, at many distances.
    ASSERT_TRUE(table().draw(std::nullopt, 7, first));
    std::set<int> distances;
    for (const Cells& cells : first) {
        ASSERT_GE(table().distance(cells), 0);
        distances.insert(table().distance(cells));
    }
    EXPECT_GT(distances.size(), 10U);
    // No arrangement at 32 moves: nothing is drawn and `out` is left as it was.
    std::vector<Cells> untouched(3, Cells{9, 9, 9, 9, 9, 9, 9, 9, 9});
    // The value 9 occurs in no arrangement, so even a partial write before the refusal would
    // change the vector.
    EXPECT_FALSE(table().draw(solve::largestDistance + 1, 1, untouched));
    EXPECT_FALSE(table().draw(-1, 1, untouched));
    EXPECT_EQ(untouched, std::vector<Cells>(3, Cells{9, 9, 9, 9, 9, 9, 9, 9, 9}));
}

// The 116 arrangements at eight moves, drawn 116,000 times: each should come out about 1,000
// times. A chi-square statistic over 115 degrees of freedom passes 200 by chance less than
// once in 10^6 runs, while a draw that favoured some arrangements by a fifth would exceed it.
TEST(DistanceTableTest, DrawsUniformlyAmongTheArrangementsAtADistance) {
    constexpr int distance = 8;
    const std::size_t kinds = table().countAt(distance);
    // The expected count of 1,000 and the limit of 200 below hold for 116 kinds only, so another
    // number ends the test.
    ASSERT_EQ(kinds, 116U);
    std::vector<Cells> drawn(kinds * 1000);
    ASSERT_TRUE(table().draw(distance, 2026, drawn));
    std::map<Cells, std::size_t> counts;
    for (const Cells& cells : drawn) {
        ++counts[cells];
    }
    // An arrangement that was never drawn has no entry in the map and would add nothing to the sum
    // below. This check is what catches it.
    ASSERT_EQ(counts.size(), kinds);
    double chiSquare = 0;
    for (const auto& [cells, count] : counts) {
        const double difference = static_cast<double>(count) - 1000.0;
        // A count of 1,200 adds 200 * 200 / 1000 = 40, so five arrangements that far off reach the
        // limit. The seed is fixed, so the result repeats from run to run.
        chiSquare += difference * difference / 1000.0;
    }
    EXPECT_LT(chiSquare, 200.0);
}

TEST(BoardAtDistanceTest, IsABoardThatManyMovesFromTheGoal) {
    for (const int distance : {0, 1, 15, solve::largestDistance}) {
        const Board board = solve::boardAtDistance(distance, 5).value();
        // The length comes from solving the board again, not from the table.
        EXPECT_EQ(solve::solveBoard(board).value().size(), static_cast<std::size_t>(distance));
        EXPECT_EQ(solve::boardAtDistance(distance, 5), board);
    }
    // Only the goal lies at distance 0, so the seed makes no difference.
    EXPECT_EQ(solve::boardAtDistance(0, 9).value(), solve::goalBoard().value());
    for (const int distance : {-1, solve::largestDistance + 1, 1000}) {
        const auto none = solve::boardAtDistance(distance, 1);
        ASSERT_FALSE(none.has_value());
        EXPECT_EQ(none.error(), Failure::NoSuchDistance);
    }
}

TEST(CellsTest, AreThreeRowsOfThreeWithOneHoleAndTheTilesOneToEight) {
    const Board goal = solve::goalBoard().value();
    EXPECT_EQ(solve::cellsOf(goal), (Cells{1, 2, 3, 4, 5, 6, 7, 8, 0}));
    EXPECT_EQ(solve::boardOf(Cells{1, 2, 3, 4, 5, 6, 7, 8, 0}).value(), goal);
    // Each board breaks the form in one way. The fourth and fifth from the top matter most for
    // shape: read in sequence, the tiles of `{I(7), I(8)}, {Loch}` and of the board with an empty
    // first row equal the goal's, so only the row lengths tell them apart.
    const std::vector<Board> others{
        {{I(1), I(2), I(3)}, {I(4), I(5), I(6)}, {I(7), I(8), I(0)}},  // I 0 is not the hole
        {{I(1), I(2), I(3)}, {I(4), I(5), I(6)}, {I(7), I(9), Loch}},
        {{I(1), I(2), I(3)}, {I(4), I(5), I(6)}, {I(7), I(7), Loch}},
        {{I(1), I(2), I(3)}, {I(4), I(5), I(6)}, {I(7), I(-8), Loch}},
        {{I(1), I(2), I(3)}, {I(4), I(5), I(6)}, {I(7), I(8)}, {Loch}},
        {{}, {I(1), I(2), I(3)}, {I(4), I(5), I(6)}, {I(7), I(8), Loch}},
        {},
    };
    for (const Board& board : others) {
        EXPECT_FALSE(solve::cellsOf(board).has_value()) << solve::boardText(board).value();
    }
}

TEST(LineTest, AppendsWhatPathLineAndTheBatchWrite) {
    // The buffer starts with text and grows through the loop, so a call that cleared or overwrote
    // it would fail.
    std::string line = "before\n";
    for (const Path& path : {Path{}, Path{Direction::R},
                             Path{Direction::L, Direction::U, Direction::R, Direction::D}}) {
        // Taken before the call, so it holds all the earlier lines followed by the new one.
        const std::string expected = line + solve::pathLine(path).value();
        ASSERT_TRUE(solve::appendPathLine(line, path));
        EXPECT_EQ(line, expected);
    }
    const struct {
        Failure failure;
        std::string line;
    } failures[] = {
        {Failure::UnreadableBoard, "error: Prelude.read: no parse\n"},
        {Failure::QueueExhausted,
         "error: Morvelt:58:30-60: Irrefutable pattern failed for pattern (Data.Maybe.Just (t, "
         "steps), q)\n"},
        {Failure::NoSolution,
         "error: no solution: the goal board cannot be reached from this board\n"},
        {Failure::OutOfMemory, "error: out of memory\n"},
    };
    for (const auto& c : failures) {
        std::string appended = "[R]\n";
        ASSERT_TRUE(solve::appendFailureLine(appended, "error", c.failure));
        EXPECT_EQ(appended, "[R]\n" + c.line);
    }
}

TEST(TileTest, AHoleIsOneValue) {
    // The number given to a hole does not count: it equals Loch, is written as Loch, and so the
    // board still equals itself after being written and read back.
    const solve::Tile numberedHole{true, 7};
    EXPECT_EQ(numberedHole, Loch);
    EXPECT_NE(numberedHole, I(7));
    EXPECT_NE(I(0), Loch);
    const Board board{{numberedHole, I(1)}, {Loch}};
    EXPECT_EQ(solve::readBoard(solve::boardText(board).value()).value(), board);
    EXPECT_EQ(solve::boardText(board).value(), "[[Loch,I 1],[Loch]]");
}

TEST(ResultTest, OffersTheMembersOfExpected) {
    const solve::Result<Path> answer =
        solve::solveText("[[I 1,I 2,I 3],[I 4,I 5,I 6],[I 7,Loch,I 8]]");
    ASSERT_TRUE(answer.has_value());
    EXPECT_EQ(*answer, Path{Direction::R});
    EXPECT_EQ(answer->size(), 1U);
    EXPECT_EQ(answer.value_or(Path{}), Path{Direction::R});

    // The library takes this as the text of a board and not as an option, so it fails to read.
    const solve::Result<Path> failed = solve::solveText("--help");
    ASSERT_FALSE(failed);
    EXPECT_EQ(failed.error(), Failure::UnreadableBoard);
    EXPECT_EQ(failed.value_or(Path{Direction::D}), Path{Direction::D});
    EXPECT_EQ(solve::solveText("").value_or(Path{}), Path{});

    // The names of 1.1 still build.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
    EXPECT_TRUE(answer.ok());
    EXPECT_EQ(failed.failure(), Failure::UnreadableBoard);
#pragma GCC diagnostic pop
}

// Taking the value of a failure or the failure of a value ends the process with the
// message that names the mistake, in every build: a Release build, without assertions, too.
// Each misuse is made through every member that reads the value.
class ResultDeathTest : public testing::Test {
  protected:
    void SetUp() override { GTEST_FLAG_SET(death_test_style, "threadsafe"); }

    static solve::Result<Path> failed() { return solve::solveText("--help"); }
    static solve::Result<Path> answered() {
        return solve::solveText("[[I 1,I 2,I 3],[I 4,I 5,I 6],[I 7,Loch,I 8]]");
    }
};

constexpr const char* valueOfFailure =
    "solve::Result: value\\(\\), \\* or -> on a result that holds a failure; check "
    "has_value\\(\\) first";

TEST_F(ResultDeathTest, TheValueOfAFailureEndsTheProcessWithAMessage) {
    const solve::Result<Path> constant = failed();
    solve::Result<Path> mutableFailure = failed();
    EXPECT_DEATH(static_cast<void>(constant.value()), valueOfFailure);
    EXPECT_DEATH(static_cast<void>(mutableFailure.value()), valueOfFailure);
    EXPECT_DEATH(static_cast<void>(failed().value()), valueOfFailure);
    EXPECT_DEATH(static_cast<void>(*constant), valueOfFailure);
    EXPECT_DEATH(static_cast<void>(*mutableFailure), valueOfFailure);
    EXPECT_DEATH(static_cast<void>(*failed()), valueOfFailure);
    EXPECT_DEATH(static_cast<void>(constant->size()), valueOfFailure);
    EXPECT_DEATH(static_cast<void>(mutableFailure->size()), valueOfFailure);
    // A result whose value is not a path, whatever the failure.
    EXPECT_DEATH(static_cast<void>(solve::boardAtDistance(32, 1).value()), valueOfFailure);
}

TEST_F(ResultDeathTest, TheFailureOfAValueEndsTheProcessWithAMessage) {
    const char* const failureOfValue =
        "solve::Result: error\\(\\) on a result that holds a value; check has_value\\(\\) "
        "first";
    const solve::Result<Path> answer = answered();
    EXPECT_DEATH(static_cast<void>(answer.error()), failureOfValue);
    EXPECT_DEATH(static_cast<void>(answered().error()), failureOfValue);
    // The empty path is a value too, not a failure.
    EXPECT_DEATH(static_cast<void>(solve::solveBoard(solve::goalBoard().value()).error()),
                 failureOfValue);
}

TEST(VersionTest, TheMacrosAreTheLibrarysVersion) {
    EXPECT_EQ(solve::version(), SOLVE_VERSION_STRING);
    EXPECT_EQ(std::to_string(SOLVE_VERSION_MAJOR) + "." + std::to_string(SOLVE_VERSION_MINOR) +
                  "." + std::to_string(SOLVE_VERSION_PATCH),
              SOLVE_VERSION_STRING);
    // For example, 1.2.3 gives 10203. Numbers compare in version order as long as minor and patch
    // stay below 100.
    EXPECT_EQ(SOLVE_VERSION,
              SOLVE_VERSION_MAJOR * 10000 + SOLVE_VERSION_MINOR * 100 + SOLVE_VERSION_PATCH);
    // The checks above only show that the library and its macros agree with each other; this one
    // ties them to a version given separately.
    EXPECT_EQ(solve::version(), SOLVE_EXPECTED_VERSION);
}

}  // namespace
