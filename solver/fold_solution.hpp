#pragma once

// The solver's entry: the outcome of the breadth-first search over the game tree, found
// without the work that cannot change it.
//
// THE ANSWER
//
// A queue is answered as the plain search (general_search.hpp) answers it: the path of the
// first goal node taken from the queue, the queue's exhaustion when the tree is finite and
// holds no goal, or no solution when the tree is infinite and holds none. The plain search
// serves every queue but the program's own, which holds one item; that item's board is
// answered at once by what the claims below establish:
//
// - a board that can reach the goal (claim 1) by a walk over a table of distances (claim 4),
//   straight from its nine cells when the reader gave it as a plain board: such a board is
//   three rows of three alone that hold the hole and the tiles 1 to 8, an arrangement as it
//   stands, and the walk writes its path in place, so that no allocation is made for it;
// - any other board with at most one hole has no solution (claim 2);
// - any other board is searched only until a cycle shows (claim 3).
//
// The walk takes one of two forms, chosen when the library is built. With SOLVE_JUMP_TABLE,
// the native builds' default, it goes by each arrangement's place in the order of its hole
// and its tiles (claim 5), fifteen moves a look-up from a table of jumps generated beside the
// distance table. Without, as in the page's build, it makes one slide at a time, the first
// of L, U, R, D whose arrangement's distance modulo 3 is one less (claim 4), and tells the
// arrangements that cannot reach the goal by the table alone: the table of jumps would weigh
// several times the rest of the page, which carries the library in one file. `solve`, which
// answers one board, walks by slides in every build, so that its process maps no page of the
// table of jumps. Both give the same paths, and the same tests check each against the plain
// search.
//
// Each function that rests on a claim cites it as "(fold_solution.hpp, claim N)".
//
// CLAIMS
//
// # Claim 1: Reachable boards
//
// Only boards whose non-empty rows are three rows of three holding the hole and the tiles 1
// to 8 once each can reach the goal. Such a board moves by the sliding moves of its
// arrangement (its nine cells in reading order), and empty rows among its rows stay until
// the first vertical move drops them: before that move it is not the goal.
//
// Proof. Moves only rearrange tiles, so a board that reaches the goal holds the goal's tiles.
// A horizontal move keeps the length of every row. A vertical move transposes, shifts rows
// and transposes back; transposing drops empty rows, and transposing twice gives rows of the
// lengths of the non-empty rows, sorted longest first, a shape that every later move keeps.
// So the goal's three rows of three come only from non-empty rows that are three of three.
// On three rows of three with one hole the moves are the sliding moves, and the empty rows
// change none of them: a horizontal move leaves them be, and the transposition of a vertical
// move leaves them out.
//
// # Claim 2: One hole never runs out
//
// A board with at most one hole always admits a move, and from it a move leads back, so its
// game tree is infinite.
//
// Proof. L is refused only by a row of three whose first cell is the hole, R only by one
// whose third cell is: with one hole not both. If the move changed the board, it moved the
// hole one cell along a row of three, and the opposite move moves it back; otherwise it gave
// back the board itself. Moves keep the number of holes, so every board of the tree admits a
// move, and the tree is infinite.
//
// # Claim 3: Cycles
//
// In the search over boards with two holes or more, the first board met that admits R or D,
// or a move that gives its board back, shows the tree is infinite; only when none is met do
// the moves run out.
//
// Proof. A move that gives back its board is a cycle. L undoes a successful R: on a row of
// three each clause of R moves a hole one cell right, which L moves back, or leaves the row,
// which L leaves too, and both keep every row's length. With T the transposition, D is T R T
// and U is T L T; a transposed board has its rows sorted longest first, which T T gives back,
// so D, then U, then D gives the board after the first D again. Conversely, every cycle holds
// such a move: count, over the holes, the rows above and the columns left of each. An L or U
// that changes a board of sorted rows lowers the count, and the one other L or U that changes
// a board, the first vertical move of a board whose rows are not sorted, sorts them for good.
// So moves L and U alone never come back to a board they left.
//
// # Claim 4: Neighbours
//
// The distances to the goal of two arrangements one slide apart differ by exactly one, so
// the distance modulo 3 tells which neighbours are one step closer, and from a known
// distance gives a neighbour's exact one.
//
// Proof. Not by more, since each is a slide from the other. Not by nothing: every slide
// changes the parity of the hole's row plus column, and the goal's hole is in the last cell,
// whose parity is even; so every path to the goal has the parity of its start's hole, and
// the distances of neighbours have different parities.
//
// # Claim 5: The order of the tiles
//
// On three rows of three, a horizontal slide keeps the order of the tiles read in reading
// order without the hole, and a vertical one moves one tile past the two tiles between its
// cell and the hole's; the parity of the order's inversions never changes, and exactly the
// arrangements whose order is even can reach the goal.
//
// Proof. A horizontal slide swaps the hole with a neighbour in reading order, which leaves the
// tiles' order as it was. A vertical slide swaps the hole with the cell three places away; the
// two cells between hold tiles, which the moved tile now precedes or follows: a rotation of
// three places, two transpositions, so the parity is kept. The goal's order has no inversion,
// so an odd order never reaches it. The even orders are 9!/2, the number of arrangements the
// breadth-first pass from the goal reaches, so it reaches them all; the table's generator
// checks both on every arrangement where it writes the table of jumps, the one walk that
// rests on this claim.

#include <cstddef>
#include <optional>

#include "puzzle/flat_board.hpp"
#include "puzzle/plain_board.hpp"
#include "solver/definition/search_queue.hpp"
#include "solver/outcome.hpp"
#include "solver/table_walk.hpp"

namespace solver {

// The path of the first goal node that the breadth-first search over the game tree takes
// from the queue, first move first (the steps of the node's item included), or the failure
// that ends the search; "out of memory" also when an allocation fails.
SearchOutcome foldSolution(SearchQueue queue);

// The step by which `foldSolution` answers the queue of a plain board's root alone, for the
// callers that hold the board as the reader gave it and want the moves in place: the board is
// three rows of three alone (claim 1), walked over the table (claim 4). The moves are written
// from the front of `moves` and their number given; nothing when the board has no solution
// (claim 2). Allocates nothing.
std::optional<std::size_t> answerPlain(const puzzle::PlainBoard& board, WalkMoves& moves);

}  // namespace solver
