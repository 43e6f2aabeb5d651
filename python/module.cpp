// solve._solve: the library's calls for Python, defined here by name (calls.hpp); the package
// solve (python/solve/__init__.py) gives them out with their signatures and documentation,
// and owns the names, so that everything pickles by name.

#include <pybind11/pybind11.h>

#include <array>
#include <cstdint>
#include <exception>
#include <initializer_list>
#include <new>
#include <string>
#include <string_view>
#include <utility>

#include "calls.hpp"
#include "convert.hpp"
#include "solve/solve.hpp"

namespace py = pybind11;

using module::exceptions;
using module::FailureError;

namespace {

// Fills the extension module when Python imports it: first the exception classes, then the
// translator that raises them, then the calls, and last the constants. The classes go into the
// shared `exceptions` table as well as onto the module, and the translator hands a failure caught
// at run time to `setFailure`, so the table has to be full before a call can fail. The constants
// are computed from the library's own values, which keeps the two sides in step. The assertion
// here lets a NumPy buffer be viewed as boards: size 9 leaves no padding between them, and
// alignment 1 allows any start address.
static_assert(sizeof(solve::Cells) == 9 && alignof(solve::Cells) == 1,
              "an array of boards is read as nine bytes per board");

// A class `solve.NAME` under the given bases.
py::handle newException(const char* name, const char* doc,
                        std::initializer_list<py::handle> bases) {
    py::tuple types(bases.size());
    std::size_t i = 0;
    for (const py::handle base : bases) {
        // A tuple slot owns its reference while a handle owns none, so each base is borrowed,
        // which adds the reference that the tuple later drops.
        types[i++] = py::reinterpret_borrow<py::object>(base);
    }
    const std::string qualified = std::string("solve.") + name;
    PyObject* type = PyErr_NewExceptionWithDoc(qualified.c_str(), doc, types.ptr(), nullptr);
    // Null means that Python has already set an error; `error_already_set` picks it up and carries
    // it through the C++ frames.
    if (type == nullptr) {
        throw py::error_already_set();
    }
    // The new reference is passed on as a plain handle and not released, so the class stays alive
    // even if Python code deletes the module's attribute.
    return type;  // the module's for good
}

}  // namespace

PYBIND11_MODULE(_solve, m) {
    // Made before the others because each failure class takes it as its first base.
    exceptions.base = newException(
        "Error",
        "A failure of the solver. Every exception of the module is one of its subclasses, each\n"
        "for one failure, and carries the fixed text the `solve` program prints for it after\n"
        "\"solve: \" as its one argument: str(error) is that text.",
        {PyExc_Exception});
    m.attr("Error") = py::reinterpret_borrow<py::object>(exceptions.base);
    // The one table of the module's failures: each failure's class, its documentation and the
    // built-in exception it also is (nullptr for none).
    struct FailureClass {
        solve::Failure failure;
        const char* name;
        const char* doc;
        PyObject* also;
    };
    const std::array<FailureClass, module::failureCount> failureClasses{{
        {solve::Failure::UnreadableBoard, "UnreadableBoard",
         "The text is not a board in the notation (also a ValueError).\n\n"
         "Its text is the one `solve` prints for an unreadable argument.",
         PyExc_ValueError},
        {solve::Failure::QueueExhausted, "QueueExhausted",
         "Every board the moves reach admits no further move, and none is the goal.\n\n"
         "Its text ends in a line feed, as `solve` prints it.",
         nullptr},
        {solve::Failure::NoSolution, "NoSolution",
         "The moves never run out, but the goal is never reached.", nullptr},
        {solve::Failure::OutOfMemory, "OutOfMemory",
         "The search would need more than its memory bound, or an allocation failed (also a\n"
         "MemoryError).",
         PyExc_MemoryError},
        {solve::Failure::RefusedMove, "RefusedMove",
         "A move of the path is refused by the board it is made on (boards_along only; also a\n"
         "ValueError).",
         PyExc_ValueError},
        {solve::Failure::NoSuchDistance, "NoSuchDistance",
         "No board that can reach the goal lies that many moves from it (random_boards only;\n"
         "also a ValueError).",
         PyExc_ValueError},
    }};
    for (const FailureClass& entry : failureClasses) {
        // With a built-in class as second base, RefusedMove is caught by `except solve.Error` and
        // by `except ValueError` alike; NoSolution, which has none, only by the former and the
        // bases of Error.
        const py::handle type =
            entry.also == nullptr
                ? newException(entry.name, entry.doc, {exceptions.base})
                : newException(entry.name, entry.doc, {exceptions.base, entry.also});
        // The slot comes from the failure's value, not from its row above, so rows may be
        // reordered; `at` throws for a value outside the table.
        exceptions.byFailure.at(static_cast<std::size_t>(entry.failure)) = type;
        m.attr(entry.name) = py::reinterpret_borrow<py::object>(type);
    }

    // pybind11 takes a translator that gets the exception by value.
    // NOLINTNEXTLINE(performance-unnecessary-value-param)
    py::register_exception_translator([](std::exception_ptr thrown) {
        // An exception_ptr can be inspected only by rethrowing it. Whatever neither handler
        // matches leaves the lambda, and pybind11 offers it to the next translator.
        try {
            if (thrown) {
                std::rethrow_exception(thrown);
            }
        } catch (const FailureError& error) {
            module::setFailure(error.failure);
        } catch (const std::bad_alloc&) {
            // An allocation that fails in C++ thus raises the same class as the library's own
            // memory failure, and `except MemoryError` still catches it.
            module::setFailure(solve::Failure::OutOfMemory);
        }
    });

    // The calls, documented where the package gives them out.
    m.def("solve", &module::solveBoard);
    m.def("read_board", &module::readBoard);
    m.def("board_text", &module::boardText);
    m.def("path_line", &module::pathLine);
    m.def("boards_along", &module::boardsAlong);
    m.def("admitted_moves", &module::admittedMoves);
    m.def("cells", &module::cellsOf);
    m.def("rows", &module::rowsOf);
    m.def("solve_many", &module::solveMany);
    m.def("distances", &module::distances);
    m.def("first_moves", &module::firstMoves);
    m.def("paths", &module::paths);
    m.def("random_boards", &module::randomBoards);
    m.def("distance_counts", &module::distanceCounts);

    const solve::Board goal = module::take(solve::goalBoard());
    m.attr("GOAL") = module::boardObject(goal);
    // Dereferenced unchecked below, so the goal must be a board that has nine cells.
    const std::optional<solve::Cells> goalCells = solve::cellsOf(goal);
    py::tuple cells(9);
    for (std::size_t i = 0; i < 9; ++i) {
        cells[i] = py::int_((*goalCells)[i]);
    }
    m.attr("GOAL_CELLS") = cells;
    std::string moves;
    // Joined in the order of `moveOrder`, so a letter's position is the number `moveIndex` gives
    // its direction: in "LURD", R is 2.
    for (const solve::Direction direction : solve::moveOrder) {
        moves += solve::directionLetter(direction);
    }
    m.attr("MOVES") = py::str(moves);
    m.attr("NO_MOVE") = py::int_(module::noMove);
    m.attr("LARGEST_DISTANCE") = py::int_(solve::largestDistance);
    const std::string_view version = solve::version();
    // A string_view need not end in a null character, so the length is passed along.
    m.attr("__version__") = py::str(version.data(), version.size());
}
