#pragma once

// The calls of solve._solve, each the library's call for Python values; the package solve
// (python/solve/__init__.py) gives them out with their signatures and documentation.

#include <pybind11/numpy.h>
#include <pybind11/pybind11.h>

#include <cstdint>

namespace module {

namespace py = pybind11;

// The code of "no move" in the arrays of first_moves and paths: one past the last index of
// solve.MOVES, so that it cannot pick a move.
inline constexpr int noMove = 4;

py::str solveBoard(py::handle board);
py::tuple readBoard(py::handle text);
py::str boardText(py::handle board);
py::str pathLine(py::handle moves);
py::list boardsAlong(py::handle board, py::handle moves);
py::list admittedMoves(py::handle board);
py::array_t<std::uint8_t> cellsOf(py::handle board);
py::tuple rowsOf(py::handle cells);
py::list solveMany(py::handle texts, py::handle threads);
// The distances as signed integers of `bytes` bytes each (1, 2, 4 or 8).
py::array distances(py::handle boards, int bytes);
py::array_t<std::int8_t> firstMoves(py::handle boards, py::handle none);
py::tuple paths(py::handle boards, py::handle threads, int bytes);
py::array_t<std::uint8_t> randomBoards(py::handle count, py::handle distance, py::handle seed);
py::tuple distanceCounts();

}  // namespace module
