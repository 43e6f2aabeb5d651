/*
 * Checks the row shifts, transpose and the four hole moves against tables of literal results, from
 * single rows up to whole boards. A shift works within one row, shiftEveryRow carries it over a
 * board, and transpose turns columns into rows, which lets a vertical move be read as a row shift.
 * Throughout, a refusal (std::nullopt) is kept apart from a success that leaves its input as it
 * was.
 */
#include "puzzle/moves.hpp"

#include <gtest/gtest.h>

#include <array>
#include <cstddef>
#include <optional>

#include "puzzle/row_shift.hpp"

#include "tests/support.hpp"

namespace puzzle {
namespace {

// Row shifts: the expected result of each shift, or nothing for a refusal.
struct ShiftCase {
    Row row;
    std::optional<Row> right;
    std::optional<Row> left;
};

// In this table a hole moves only in rows of exactly three tiles; shorter and longer rows come
// back unchanged. With three tiles, a right shift is refused when the last is a hole, a left shift
// only when a hole is followed by two numbers.
TEST(RowShiftTest, FollowsTheClausesInOrder) {
    const Row same{};  // placeholder meaning "the row unchanged"
    // With two holes the directions differ: {Loch, Loch, I(1)} shifts right to {Loch, I(1), Loch},
    // but a left shift succeeds and changes nothing.
    const ShiftCase cases[] = {
        {{}, same, same},
        {{Loch}, same, same},
        {{Loch, I(1)}, same, same},
        {{I(1), Loch}, same, same},
        {{I(1), I(2), I(3)}, same, same},
        {{Loch, I(1), I(2)}, Row{I(1), Loch, I(2)}, std::nullopt},
        {{I(1), Loch, I(2)}, Row{I(1), I(2), Loch}, Row{Loch, I(1), I(2)}},
        {{I(1), I(2), Loch}, std::nullopt, Row{I(1), Loch, I(2)}},
        {{Loch, Loch, I(1)}, Row{Loch, I(1), Loch}, same},
        {{Loch, I(1), Loch}, std::nullopt, Row{Loch, Loch, I(1)}},
        {{I(1), Loch, Loch}, std::nullopt, same},
        {{Loch, Loch, Loch}, std::nullopt, same},
        {{I(1), Loch, I(2), I(3)}, same, same},
        {{Loch, I(1), I(2), I(3)}, same, same},
    };
    for (const ShiftCase& c : cases) {
        // Swaps the placeholder for the case's own row and lets a refusal through. For the empty
        // input the two are equal, so that case needs no exception.
        const auto expect = [&](const std::optional<Row>& expected) {
            return expected && expected->empty() ? std::optional<Row>(c.row) : expected;
        };
        EXPECT_EQ(shiftHoleRight(c.row), expect(c.right))
            << "right " << testing::PrintToString(c.row);
        EXPECT_EQ(shiftHoleLeft(c.row), expect(c.left)) << "left " << testing::PrintToString(c.row);
    }
}

TEST(ShiftEveryRowTest, RefusesAtAnyRefusedRowAndKeepsEmptyBoards) {
    EXPECT_EQ(shiftEveryRow(shiftHoleLeft, Board{}), Board{});
    // The first row alone could shift, but the refusal of the second discards the whole board.
    EXPECT_EQ(shiftEveryRow(shiftHoleLeft, Board{{I(1), Loch, I(2)}, {Loch, I(3), I(4)}}),
              std::nullopt);
    EXPECT_EQ(shiftEveryRow(shiftHoleRight, Board{{I(1), Loch, I(2)}, {}, {Loch, I(3), I(4)}}),
              (Board{{I(1), I(2), Loch}, {}, {I(3), Loch, I(4)}}));
}

TEST(TransposeTest, TurnsColumnsIntoRows) {
    EXPECT_EQ(transpose(Board{}), Board{});
    // Rows without tiles have no columns, so even their number is lost.
    EXPECT_EQ(transpose(Board{{}, {}}), Board{});
    EXPECT_EQ(transpose(Board{{I(1), I(2)}, {I(3), I(4)}}), (Board{{I(1), I(3)}, {I(2), I(4)}}));
    EXPECT_EQ(transpose(Board{{I(1)}, {I(2), I(3)}}), (Board{{I(1), I(2)}, {I(3)}}));
    // This input is the result just above, yet it does not turn back into {{I(1)}, {I(2), I(3)}}:
    // later tiles close up over a short row, so transposing twice can change a ragged board.
    EXPECT_EQ(transpose(Board{{I(1), I(2)}, {I(3)}}), (Board{{I(1), I(3)}, {I(2)}}));
    EXPECT_EQ(transpose(Board{{}, {I(1), I(2), I(3)}}), (Board{{I(1)}, {I(2)}, {I(3)}}));
    EXPECT_EQ(transpose(Board{{I(1), I(2), I(3)}}), (Board{{I(1)}, {I(2)}, {I(3)}}));
}

// Whole-board moves: the expected board after L, U, R and D, or nothing for a refusal.
struct MoveCase {
    Board board;
    // The table fills these by position and all four share one type, so a swapped pair would still
    // compile.
    std::optional<Board> l, u, r, d;
};

TEST(HoleMoveTest, WholeBoards) {
    const Board goal = goalBoard();
    const Board noHole{{I(1), I(2), I(3)}, {I(4), I(5), I(6)}, {I(7), I(8), I(9)}};
    const Board square{{I(1), I(2)}, {I(3), Loch}};
    const Board four{{I(1), I(2), I(3), I(4)},
                     {I(5), I(6), I(7), I(8)},
                     {I(9), I(10), I(11), I(12)},
                     {I(13), I(14), I(15), Loch}};
    const Board ragged{{I(1)}, {I(2), I(3)}};
    // The columns are {1, 4, 7}, {2, Loch, 8} and {3, 6}. U shifts the second to {Loch, 2, 8}, and
    // turning back gives rows of 3, 3 and 2 tiles, with the 6 now in the second row.
    const Board shortRow{{I(1), I(2), I(3)}, {I(4), Loch}, {I(7), I(8), I(6)}};
    // The empty row survives L but not U, because it adds nothing to any column.
    const Board emptyFirst{{}, {I(1), I(2), I(3)}, {I(4), I(5), I(6)}, {I(7), I(8), Loch}};
    const Board twoRows{{Loch, Loch, I(1)}, {I(2), I(3), I(4)}, {I(5), I(6), I(7)}};
    const std::nullopt_t no = std::nullopt;

    // A move is all or nothing: with holes in two opposite corners, some row or column refuses in
    // each direction, so all four moves are refused.
    const MoveCase cases[] = {
        {goal, Board{{I(1), I(2), I(3)}, {I(4), I(5), I(6)}, {I(7), Loch, I(8)}},
         Board{{I(1), I(2), I(3)}, {I(4), I(5), Loch}, {I(7), I(8), I(6)}}, no, no},
        {{{I(1), I(2), I(3)}, {I(4), Loch, I(6)}, {I(7), I(8), I(5)}},
         Board{{I(1), I(2), I(3)}, {Loch, I(4), I(6)}, {I(7), I(8), I(5)}},
         Board{{I(1), Loch, I(3)}, {I(4), I(2), I(6)}, {I(7), I(8), I(5)}},
         Board{{I(1), I(2), I(3)}, {I(4), I(6), Loch}, {I(7), I(8), I(5)}},
         Board{{I(1), I(2), I(3)}, {I(4), I(8), I(6)}, {I(7), Loch, I(5)}}},
        {{{Loch, I(1), I(2)}, {I(3), I(4), I(5)}, {I(6), I(7), I(8)}},
         no,
         no,
         Board{{I(1), Loch, I(2)}, {I(3), I(4), I(5)}, {I(6), I(7), I(8)}},
         Board{{I(3), I(1), I(2)}, {Loch, I(4), I(5)}, {I(6), I(7), I(8)}}},
        {{}, Board{}, Board{}, Board{}, Board{}},
        {{{}}, Board{{}}, Board{}, Board{{}}, Board{}},
        {noHole, noHole, noHole, noHole, noHole},
        {square, square, square, square, square},
        {four, four, four, four, four},
        {{{Loch, I(1), I(2)}},
         no,
         Board{{Loch, I(1), I(2)}},
         Board{{I(1), Loch, I(2)}},
         Board{{Loch, I(1), I(2)}}},
        {ragged, ragged, Board{{I(1), I(3)}, {I(2)}}, ragged, Board{{I(1), I(3)}, {I(2)}}},
        {shortRow, shortRow, Board{{I(1), Loch, I(3)}, {I(4), I(2), I(6)}, {I(7), I(8)}}, shortRow,
         Board{{I(1), I(2), I(3)}, {I(4), I(8), I(6)}, {I(7), Loch}}},
        {emptyFirst, Board{{}, {I(1), I(2), I(3)}, {I(4), I(5), I(6)}, {I(7), Loch, I(8)}},
         Board{{I(1), I(2), I(3)}, {I(4), I(5), Loch}, {I(7), I(8), I(6)}}, no, no},
        {{{Loch, I(1), I(2)}, {I(3), I(4), I(5)}, {I(6), I(7), Loch}}, no, no, no, no},
        {{{I(1), I(2), Loch}, {Loch, I(3), I(4)}, {I(5), I(6), I(7)}},
         no,
         no,
         no,
         Board{{I(1), I(2), I(4)}, {I(5), I(3), Loch}, {Loch, I(6), I(7)}}},
        {twoRows, twoRows, no, Board{{Loch, I(1), Loch}, {I(2), I(3), I(4)}, {I(5), I(6), I(7)}},
         Board{{I(2), I(3), I(1)}, {Loch, Loch, I(4)}, {I(5), I(6), I(7)}}},
    };

    // Adds the direction so that the comparisons cover it as well as the board; a refusal has
    // neither.
    const auto withDirection = [](Direction direction, const std::optional<Board>& board) {
        return board ? std::optional<MoveResult>(MoveResult{direction, *board}) : std::nullopt;
    };
    for (const MoveCase& c : cases) {
        const std::string name = boardString(c.board);
        EXPECT_EQ(moveL(c.board), withDirection(Direction::L, c.l)) << "L " << name;
        EXPECT_EQ(moveU(c.board), withDirection(Direction::U, c.u)) << "U " << name;
        EXPECT_EQ(moveR(c.board), withDirection(Direction::R, c.r)) << "R " << name;
        EXPECT_EQ(moveD(c.board), withDirection(Direction::D, c.d)) << "D " << name;
    }
}

TEST(HoleMoveTest, MovesAreTriedInTheOrderLURDAndEachIsTheMoveOfItsDirection) {
    EXPECT_EQ(moveOrder, (std::array{Direction::L, Direction::U, Direction::R, Direction::D}));
    // With the hole in the centre no direction is refused, so every result can be read; from a
    // corner two would be.
    const Board centre{{I(1), I(2), I(3)}, {I(4), Loch, I(6)}, {I(7), I(8), I(5)}};
    for (std::size_t i = 0; i < moveOrder.size(); ++i) {
        const std::optional<MoveResult> result = moveOf(moveOrder[i])(centre);
        ASSERT_TRUE(result.has_value());
        EXPECT_EQ(result->direction, moveOrder[i]);
    }
}

}  // namespace
}  // namespace puzzle
