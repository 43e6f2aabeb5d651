#pragma once

// Python's values as the library's and back, and the library's failures as the module's
// exceptions: what every call of solve._solve (calls.cpp) converts with.

#include <pybind11/numpy.h>
#include <pybind11/pybind11.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "solve/solve.hpp"

namespace module {

namespace py = pybind11;

// A failure of the library on its way to Python as the exception of its own class.
struct FailureError {
    solve::Failure failure;
};

// The number of the library's failures, each the index of its own exception class.
inline constexpr std::size_t failureCount =
    static_cast<std::size_t>(solve::Failure::NoSuchDistance) + 1;

// The module's exception classes: `solve.Error` and one class under it per failure, by the
// failure's value, made once when the module is imported (module.cpp) and kept for the life
// of the interpreter.
struct Exceptions {
    py::handle base;
    std::array<py::handle, failureCount> byFailure;

    [[nodiscard]] py::handle of(solve::Failure failure) const;
};

extern Exceptions exceptions;

// The text of a failure, as its exception carries it.
py::str failureString(solve::Failure failure);

// Sets the failure's exception, with its text, as the one Python raises.
void setFailure(solve::Failure failure);

// The value of a result, or its failure thrown as a FailureError.
template <typename T>
T take(solve::Result<T>&& result) {
    if (!result) {
        throw FailureError{result.error()};
    }
    return std::move(result).value();
}

// The name of an object's type, for messages.
std::string typeName(py::handle object);

[[noreturn]] void raise(PyObject* type, const std::string& message);

// Whether the object is True or False, Python's or NumPy's: no number where an int is taken.
bool isBool(py::handle object);

// Whether the object is a board text: a str, bytes or a bytearray.
bool isText(py::handle object);

// A board text as the bytes `solve` would get for it as its argument (a str as the file
// system encodes it, bytes as they are). The view is into the object, which must outlive
// it, or into `held` when the object does not hold the bytes.
std::string_view textBytes(py::handle object, std::string& held);

// A board from Python: a board text, rows of tiles (each an int or None for the hole), or a
// NumPy array of nine cells, 0 the hole.
solve::Board boardOf(py::handle object);

// A board as rows of tiles: a tuple of tuples, None for the hole.
py::tuple boardObject(const solve::Board& board);

// A board from a NumPy array of nine cells, 0 the hole, on shape (9,) or (3, 3).
solve::Board boardOfCells(py::handle cells);

// A board as its nine cells, a new uint8 array; a ValueError for a board that has none.
py::array_t<std::uint8_t> cellsObject(const solve::Board& board);

// An array of boards as the library reads them: C-contiguous bytes, nine per board, on
// shape (n, 9) or (n, 3, 3) (one board: (9,) or (3, 3)); a TypeError or ValueError that
// names what is wrong otherwise. The array is held, so the cells stay valid.
struct CellArray {
    py::array array;
    std::span<const solve::Cells> cells;
};
CellArray cellArray(py::handle object, bool single);

// The index of a direction in solve.MOVES, "LURD": its place in `solve::moveOrder`.
std::size_t moveIndex(solve::Direction direction);

// Moves as a str of their letters, and a str of letters as moves (a ValueError naming the
// first that is none).
std::string movesOf(const solve::Path& path);
solve::Path pathOf(py::handle object);

// An int argument: anything with __index__ but a bool, between `low` and `high`; a
// TypeError naming `name` for anything else, and a ValueError made by `outside` for an int
// beyond them.
long long intArgument(py::handle object, const char* name, const char* kind, long long low,
                      long long high, const std::string& outside);

// The thread count of solve_many and paths: None for one per core (0 to the library).
unsigned threadCount(py::handle threads);

// A new array of `count` elements of T (of `count` rows of `row` when `row` is not 0); out of
// memory is the module's OutOfMemory, as everywhere.
template <typename T>
py::array_t<T> newArray(py::ssize_t count, py::ssize_t row = 0) {
    try {
        if (row != 0) {
            return py::array_t<T>({count, row});
        }
        return py::array_t<T>(count);
    } catch (py::error_already_set& error) {
        if (error.matches(PyExc_MemoryError)) {
            throw FailureError{solve::Failure::OutOfMemory};
        }
        throw;
    }
}

}  // namespace module
