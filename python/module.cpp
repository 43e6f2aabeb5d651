// solve._solve: the library's calls for Python. Every answer comes from solve::solve; this file
// only turns Python values into the library's and back, and the library's failures into the
// module's exceptions. The package solve (python/solve/__init__.py) gives these names out.

#include <pybind11/numpy.h>
#include <pybind11/pybind11.h>

#include <array>
#include <atomic>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <limits>
#include <mutex>
#include <new>
#include <optional>
#include <random>
#include <span>
#include <string>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

#include "solve/solve.hpp"

namespace py = pybind11;

namespace {

static_assert(sizeof(solve::Cells) == 9 && alignof(solve::Cells) == 1,
              "an array of boards is read as nine bytes per board");

// A failure of the library on its way to Python as the exception of its own class.
struct FailureError {
    solve::Failure failure;
};

// The module's exception classes: `solve.Error` and one class under it per failure.
struct Exceptions {
    py::handle base;
    py::handle unreadableBoard;
    py::handle queueExhausted;
    py::handle noSolution;
    py::handle outOfMemory;
    py::handle refusedMove;
    py::handle noSuchDistance;

    py::handle of(solve::Failure failure) const {
        switch (failure) {
            case solve::Failure::UnreadableBoard:
                return unreadableBoard;
            case solve::Failure::QueueExhausted:
                return queueExhausted;
            case solve::Failure::NoSolution:
                return noSolution;
            case solve::Failure::OutOfMemory:
                return outOfMemory;
            case solve::Failure::RefusedMove:
                return refusedMove;
            case solve::Failure::NoSuchDistance:
                return noSuchDistance;
        }
        return base;
    }
};

// Made once when the module is imported and kept for the life of the interpreter.
Exceptions exceptions;

py::str failureString(solve::Failure failure) {
    const std::string_view text = solve::failureText(failure);
    return py::str(text.data(), text.size());
}

// The exception for a failure as a value, not raised: what solve_many gives in its place.
py::object failureValue(solve::Failure failure) {
    return exceptions.of(failure)(failureString(failure));
}

template <typename T>
T take(solve::Result<T>&& result) {
    if (!result) {
        throw FailureError{result.error()};
    }
    return std::move(result).value();
}

std::string typeName(py::handle object) {
    return Py_TYPE(object.ptr())->tp_name;
}

// str() and repr() of an object, for messages.
std::string strOf(py::handle object) {
    return py::reinterpret_steal<py::str>(PyObject_Str(object.ptr())).cast<std::string>();
}

std::string reprOf(py::handle object) {
    return py::reinterpret_steal<py::str>(PyObject_Repr(object.ptr())).cast<std::string>();
}

[[noreturn]] void raise(PyObject* type, const std::string& message) {
    PyErr_SetString(type, message.c_str());
    throw py::error_already_set();
}

bool isText(py::handle object) {
    return PyUnicode_Check(object.ptr()) || PyBytes_Check(object.ptr()) ||
           PyByteArray_Check(object.ptr());
}

// A board text as the bytes `solve` would get for it as its argument: a str as the file
// system encodes it (UTF-8, with the bytes that os.fsdecode escapes given back), and any
// lone surrogate beyond those kept as UTF-8 would write it; bytes as they are. The view is
// into the object, which must outlive it, or into `held` when the object does not hold
// the bytes (a bytearray, which may change, and a str with surrogates).
std::string_view textBytes(py::handle object, std::string& held) {
    PyObject* text = object.ptr();
    if (PyBytes_Check(text)) {
        return {PyBytes_AS_STRING(text), static_cast<std::size_t>(PyBytes_GET_SIZE(text))};
    }
    if (PyByteArray_Check(text)) {
        held.assign(PyByteArray_AS_STRING(text),
                    static_cast<std::size_t>(PyByteArray_GET_SIZE(text)));
        return held;
    }
    if (!PyUnicode_Check(text)) {
        raise(PyExc_TypeError, "a board text must be a str or bytes, not " + typeName(object));
    }
    Py_ssize_t size = 0;
    if (const char* utf8 = PyUnicode_AsUTF8AndSize(text, &size); utf8 != nullptr) {
        return {utf8, static_cast<std::size_t>(size)};
    }
    PyErr_Clear();  // surrogates
    for (const char* errors : {"surrogateescape", "surrogatepass"}) {
        PyObject* encoded = PyUnicode_AsEncodedString(text, "utf-8", errors);
        if (encoded != nullptr) {
            const py::bytes bytes = py::reinterpret_steal<py::bytes>(encoded);
            held.assign(PyBytes_AS_STRING(encoded),
                        static_cast<std::size_t>(PyBytes_GET_SIZE(encoded)));
            return held;
        }
        if (!PyErr_ExceptionMatches(PyExc_UnicodeEncodeError)) {
            throw py::error_already_set();
        }
        PyErr_Clear();
    }
    raise(PyExc_ValueError, "the board text cannot be encoded");
}

std::string textOf(py::handle object) {
    std::string held;
    return std::string(textBytes(object, held));
}

// Whether the object is a NumPy array; never imports NumPy to find out.
bool isNumpyArray(py::handle object) {
    PyObject* numpy = PyImport_GetModule(py::str("numpy").ptr());
    if (numpy == nullptr) {
        PyErr_Clear();
        return false;
    }
    // None where an import of NumPy is barred.
    const bool loaded = numpy != Py_None;
    Py_DECREF(numpy);
    return loaded && py::isinstance<py::array>(object);
}

// An array of boards as the library reads them: C-contiguous bytes, nine per board, on
// shape (n, 9) or (n, 3, 3); a TypeError or ValueError that names what is wrong otherwise.
struct CellArray {
    py::array array;
    std::span<const solve::Cells> cells;
};

std::string shapeText(const py::array& array) {
    std::string text = "(";
    for (py::ssize_t axis = 0; axis < array.ndim(); ++axis) {
        text += (axis > 0 ? ", " : "") + std::to_string(array.shape(axis));
    }
    return text + (array.ndim() == 1 ? ",)" : ")");
}

CellArray cellArray(py::handle object, bool single) {
    const char* what = single ? "a board array" : "boards";
    if (!py::isinstance<py::array>(object)) {
        raise(PyExc_TypeError, std::string(what) + " must be a numpy.ndarray of dtype uint8, not " +
                                   typeName(object));
    }
    py::array array = py::reinterpret_borrow<py::array>(object);
    const py::dtype dtype = array.dtype();
    if (dtype.kind() != 'u' || dtype.itemsize() != 1) {
        raise(PyExc_TypeError, std::string(what) + " must have dtype uint8, not " + strOf(dtype) +
                                   " (a.astype(numpy.uint8) converts them)");
    }
    const bool flat = array.ndim() == (single ? 1 : 2) && array.shape(array.ndim() - 1) == 9;
    const bool square = array.ndim() == (single ? 2 : 3) && array.shape(array.ndim() - 1) == 3 &&
                        array.shape(array.ndim() - 2) == 3;
    if (!flat && !square) {
        raise(PyExc_ValueError, std::string(what) + " must have shape " +
                                    (single ? "(9,) or (3, 3)" : "(n, 9) or (n, 3, 3)") + ", not " +
                                    shapeText(array));
    }
    if ((array.flags() & py::array::c_style) == 0) {
        raise(PyExc_ValueError, std::string(what) +
                                    " must be C-contiguous (numpy.ascontiguousarray(a) makes "
                                    "a copy that is)");
    }
    const auto count = static_cast<std::size_t>(array.size() / 9);
    const auto* first = static_cast<const solve::Cells*>(array.data());
    return {std::move(array), {first, count}};
}

// A board from Python: a board text (str or bytes) read as `solve` reads its argument, rows
// of tiles (each an int or None for the hole), or a NumPy array of nine cells, 0 the hole.
solve::Board boardOf(py::handle object) {
    if (isText(object)) {
        return take(solve::readBoard(textOf(object)));
    }
    if (isNumpyArray(object)) {
        const CellArray cells = cellArray(object, true);
        return take(solve::boardOf(cells.cells[0]));
    }
    if (!PySequence_Check(object.ptr()) || PyDict_Check(object.ptr())) {
        raise(PyExc_TypeError,
              "a board must be a board text (str) or a sequence of rows of tiles, not " +
                  typeName(object));
    }
    const py::sequence rows = py::reinterpret_borrow<py::sequence>(object);
    solve::Board board;
    board.reserve(rows.size());
    for (std::size_t r = 0; r < rows.size(); ++r) {
        const py::object row = rows[r];
        if (!PySequence_Check(row.ptr()) || isText(row) || PyDict_Check(row.ptr())) {
            raise(PyExc_TypeError, "row " + std::to_string(r) +
                                       " must be a sequence of tiles, not " + typeName(row));
        }
        const py::sequence tiles = py::reinterpret_borrow<py::sequence>(row);
        solve::Row cells;
        cells.reserve(tiles.size());
        for (std::size_t c = 0; c < tiles.size(); ++c) {
            const py::object tile = tiles[c];
            const auto at = [&] {
                return "row " + std::to_string(r) + ", tile " + std::to_string(c);
            };
            if (tile.is_none()) {
                cells.push_back(solve::Loch);
                continue;
            }
            if (PyBool_Check(tile.ptr()) || !PyIndex_Check(tile.ptr())) {
                raise(PyExc_TypeError,
                      at() + " must be an int, or None for the hole, not " + typeName(tile));
            }
            const py::int_ number = py::reinterpret_steal<py::int_>(PyNumber_Index(tile.ptr()));
            if (!number) {
                throw py::error_already_set();
            }
            int overflow = 0;
            const long long value = PyLong_AsLongLongAndOverflow(number.ptr(), &overflow);
            if (overflow != 0 || value < std::numeric_limits<std::int32_t>::min() ||
                value > std::numeric_limits<std::int32_t>::max()) {
                raise(PyExc_ValueError,
                      at() + " is " + strOf(number) + ", beyond the 32-bit numbers of a tile");
            }
            cells.push_back(solve::I(static_cast<std::int32_t>(value)));
        }
        board.push_back(std::move(cells));
    }
    return board;
}

py::tuple boardObject(const solve::Board& board) {
    py::tuple rows(board.size());
    for (std::size_t r = 0; r < board.size(); ++r) {
        py::tuple tiles(board[r].size());
        for (std::size_t c = 0; c < board[r].size(); ++c) {
            const solve::Tile& tile = board[r][c];
            tiles[c] = tile.hole ? py::object(py::none()) : py::object(py::int_(tile.number));
        }
        rows[r] = std::move(tiles);
    }
    return rows;
}

constexpr solve::Direction directions[] = {solve::Direction::L, solve::Direction::U,
                                           solve::Direction::R, solve::Direction::D};

// The one-letter names of the directions, by their values.
const std::array<char, 4>& letters() {
    static const std::array<char, 4> names = [] {
        std::array<char, 4> table{};
        for (const solve::Direction direction : directions) {
            table[static_cast<std::size_t>(direction)] = solve::directionName(direction)[0];
        }
        return table;
    }();
    return names;
}

std::string movesOf(const solve::Path& path) {
    const std::array<char, 4>& letter = letters();
    std::string moves(path.size(), ' ');
    for (std::size_t i = 0; i < path.size(); ++i) {
        moves[i] = letter[static_cast<std::size_t>(path[i])];
    }
    return moves;
}

solve::Path pathOf(py::handle object) {
    if (!PyUnicode_Check(object.ptr())) {
        raise(PyExc_TypeError,
              "moves must be a str of the letters L, U, R and D, not " + typeName(object));
    }
    const std::string letters = py::reinterpret_borrow<py::str>(object);
    solve::Path path;
    path.reserve(letters.size());
    for (std::size_t i = 0; i < letters.size(); ++i) {
        bool named = false;
        for (const solve::Direction direction : directions) {
            if (solve::directionName(direction) == std::string_view(&letters[i], 1)) {
                path.push_back(direction);
                named = true;
                break;
            }
        }
        if (!named) {
            raise(PyExc_ValueError, "moves must be the letters L, U, R and D; move " +
                                        std::to_string(i) + " of " + reprOf(object) + " is not");
        }
    }
    return path;
}

// The distance table, made the first time a call needs it and kept; called without the GIL.
const solve::DistanceTable& distanceTable() {
    static std::atomic<const solve::DistanceTable*> ready{nullptr};
    static std::mutex making;
    if (const solve::DistanceTable* table = ready.load(std::memory_order_acquire)) {
        return *table;
    }
    const std::lock_guard<std::mutex> lock(making);
    if (const solve::DistanceTable* table = ready.load(std::memory_order_acquire)) {
        return *table;
    }
    // Kept until the process ends: a thread may still be reading it while the interpreter
    // finalises.
    const auto* table = new solve::DistanceTable(take(solve::DistanceTable::make()));
    ready.store(table, std::memory_order_release);
    return *table;
}

// A new array of `count` elements of T (then `count` rows of nine when `rows`); out of memory
// is the module's OutOfMemory, as everywhere.
template <typename T>
py::array_t<T> newArray(py::ssize_t count, bool rows = false) {
    try {
        if (rows) {
            return py::array_t<T>({count, py::ssize_t{9}});
        }
        return py::array_t<T>(count);
    } catch (py::error_already_set& error) {
        if (error.matches(PyExc_MemoryError)) {
            throw FailureError{solve::Failure::OutOfMemory};
        }
        throw;
    }
}

std::string solveBoard(py::handle board) {
    solve::Result<solve::Path> answer = solve::Failure::OutOfMemory;
    if (isText(board)) {
        // The caller holds the text, so the view into it lasts the call.
        std::string held;
        const std::string_view text = textBytes(board, held);
        const py::gil_scoped_release unlocked;
        answer = solve::solveText(text);
    } else {
        const solve::Board read = boardOf(board);
        const py::gil_scoped_release unlocked;
        answer = solve::solveBoard(read);
    }
    return movesOf(take(std::move(answer)));
}

py::tuple readBoard(py::handle text) {
    if (!isText(text)) {
        raise(PyExc_TypeError, "a board text must be a str or bytes, not " + typeName(text));
    }
    return boardObject(take(solve::readBoard(textOf(text))));
}

py::str boardText(py::handle board) {
    return py::str(take(solve::boardText(boardOf(board))));
}

py::str pathLine(py::handle moves) {
    std::string line = take(solve::pathLine(pathOf(moves)));
    if (!line.empty() && line.back() == '\n') {
        line.pop_back();
    }
    return py::str(line);
}

py::list boardsAlong(py::handle board, py::handle moves) {
    const solve::Board start = boardOf(board);
    const solve::Path path = pathOf(moves);
    std::vector<solve::Board> boards;
    {
        const py::gil_scoped_release unlocked;
        boards = take(solve::boardsAlong(start, path));
    }
    py::list along(boards.size());
    for (std::size_t i = 0; i < boards.size(); ++i) {
        along[i] = boardObject(boards[i]);
    }
    return along;
}

using Outcomes = solve::Result<std::vector<solve::Result<solve::Path>>>;

// A thread that is joined however its scope is left.
struct Helper {
    std::thread thread;

    Helper() = default;
    Helper(const Helper&) = delete;
    Helper& operator=(const Helper&) = delete;
    ~Helper() {
        if (thread.joinable()) {
            thread.join();
        }
    }
};

py::list solveMany(py::handle texts, py::handle threads) {
    unsigned threadCount = 0;
    if (!threads.is_none()) {
        if (PyBool_Check(threads.ptr()) || !PyLong_Check(threads.ptr())) {
            raise(PyExc_TypeError, "threads must be an int or None, not " + typeName(threads));
        }
        int overflow = 0;
        const long long count = PyLong_AsLongLongAndOverflow(threads.ptr(), &overflow);
        if (overflow != 0 || count < 1 || count > std::numeric_limits<unsigned>::max()) {
            raise(PyExc_ValueError,
                  "threads must be at least 1 (or None: one per core), not " + strOf(threads));
        }
        threadCount = static_cast<unsigned>(count);
    }
    if (isText(texts)) {
        raise(PyExc_TypeError, "texts must be an iterable of board texts, not one text");
    }
    // The texts stay referenced, so that the views into them hold while the threads read.
    const py::list items = py::reinterpret_steal<py::list>(PySequence_List(texts.ptr()));
    if (!items) {
        if (PyErr_ExceptionMatches(PyExc_TypeError)) {
            PyErr_Clear();
            raise(PyExc_TypeError,
                  "texts must be an iterable of board texts, not " + typeName(texts));
        }
        throw py::error_already_set();
    }
    std::deque<std::string> held;
    std::vector<std::string_view> views;
    views.reserve(items.size());
    for (std::size_t i = 0; i < items.size(); ++i) {
        const py::handle item = items[i];
        if (!isText(item)) {
            raise(PyExc_TypeError,
                  "text " + std::to_string(i) + " must be a str or bytes, not " + typeName(item));
        }
        std::string spare;
        const std::string_view view = textBytes(item, spare);
        views.push_back(view.data() == spare.data() ? held.emplace_back(std::move(spare)) : view);
    }
    py::list results =
        py::reinterpret_steal<py::list>(PyList_New(static_cast<Py_ssize_t>(views.size())));
    if (!results) {
        throw py::error_already_set();
    }
    // The texts go to the library a slice at a time: while it answers one slice on its threads,
    // this thread makes Python's objects of the answers to the slice before, which for a
    // million texts takes about as long. The first slice is short, so that this thread soon
    // has answers to work on.
    const auto end = [&](std::size_t first) {
        return std::min(views.size(),
                        first + (first == 0 ? std::size_t{1} << 14 : std::size_t{1} << 16));
    };
    const auto answer = [&](std::size_t first) {
        const std::span<const std::string_view> texts(views);
        return solve::solveTexts(texts.subspan(first, end(first) - first), threadCount);
    };
    Outcomes ready = solve::Failure::OutOfMemory;
    {
        const py::gil_scoped_release unlocked;
        ready = answer(0);
    }
    const std::array<char, 4>& letter = letters();
    // Texts that fail alike share one instance of their failure.
    py::object failures[static_cast<std::size_t>(solve::Failure::NoSuchDistance) + 1];
    std::vector<solve::Result<solve::Path>> spent;
    for (std::size_t first = 0; first < views.size(); first = end(first)) {
        Outcomes coming = solve::Failure::OutOfMemory;
        Helper helper;
        if (const std::size_t next = end(first); next < views.size()) {
            try {
                // The helper also frees the answers made into objects before, which costs this
                // thread as much as making them.
                helper.thread = std::thread([&coming, &answer, &spent, next]() noexcept {
                    spent.clear();
                    spent.shrink_to_fit();
                    coming = answer(next);
                });
            } catch (const std::exception&) {
                // No thread to answer beside this one: one slice after the other.
                const py::gil_scoped_release unlocked;
                coming = answer(next);
            }
        }
        std::vector<solve::Result<solve::Path>> answers = take(std::move(ready));
        for (std::size_t i = 0; i < answers.size(); ++i) {
            PyObject* result = nullptr;
            if (answers[i]) {
                const solve::Path& path = answers[i].value();
                result = PyUnicode_New(static_cast<Py_ssize_t>(path.size()), 127);
                if (result == nullptr) {
                    throw py::error_already_set();
                }
                Py_UCS1* out = PyUnicode_1BYTE_DATA(result);
                for (const solve::Direction direction : path) {
                    *out++ = static_cast<Py_UCS1>(letter[static_cast<std::size_t>(direction)]);
                }
            } else {
                py::object& failure = failures[static_cast<std::size_t>(answers[i].error())];
                if (!failure) {
                    failure = failureValue(answers[i].error());
                }
                result = failure.inc_ref().ptr();
            }
            PyList_SET_ITEM(results.ptr(), static_cast<Py_ssize_t>(first + i), result);
        }
        if (helper.thread.joinable()) {
            const py::gil_scoped_release unlocked;
            helper.thread.join();
        }
        spent = std::move(answers);
        ready = std::move(coming);
    }
    return results;
}

py::array_t<std::int8_t> distances(py::handle boards) {
    const CellArray in = cellArray(boards, false);
    py::array_t<std::int8_t> out = newArray<std::int8_t>(static_cast<py::ssize_t>(in.cells.size()));
    const std::span<std::int8_t> distances(out.mutable_data(), in.cells.size());
    {
        const py::gil_scoped_release unlocked;
        distanceTable().distances(in.cells, distances);
    }
    return out;
}

// The first moves as indices into "LURD", -1 for none.
py::array_t<std::int8_t> firstMoves(py::handle boards) {
    const CellArray in = cellArray(boards, false);
    py::array_t<std::int8_t> out = newArray<std::int8_t>(static_cast<py::ssize_t>(in.cells.size()));
    std::int8_t* moves = out.mutable_data();
    {
        const py::gil_scoped_release unlocked;
        std::int8_t code[4] = {};
        for (std::size_t i = 0; i < 4; ++i) {
            code[static_cast<std::size_t>(directions[i])] = static_cast<std::int8_t>(i);
        }
        const solve::DistanceTable& table = distanceTable();
        for (std::size_t i = 0; i < in.cells.size(); ++i) {
            const std::optional<solve::Direction> move = table.firstMove(in.cells[i]);
            moves[i] = move ? code[static_cast<std::size_t>(*move)] : std::int8_t{-1};
        }
    }
    return out;
}

py::array_t<std::uint8_t> randomBoards(py::handle count, py::handle distance, py::handle seed) {
    if (PyBool_Check(count.ptr()) || !PyLong_Check(count.ptr())) {
        raise(PyExc_TypeError, "n must be an int, not " + typeName(count));
    }
    int overflow = 0;
    const long long n = PyLong_AsLongLongAndOverflow(count.ptr(), &overflow);
    if (overflow != 0 || n < 0 || n > std::numeric_limits<py::ssize_t>::max() / 9) {
        raise(PyExc_ValueError, "n must be a count of boards, not " + strOf(count));
    }
    std::optional<int> at;
    if (!distance.is_none()) {
        if (PyBool_Check(distance.ptr()) || !PyLong_Check(distance.ptr())) {
            raise(PyExc_TypeError, "distance must be an int or None, not " + typeName(distance));
        }
        const long long value = PyLong_AsLongLongAndOverflow(distance.ptr(), &overflow);
        // Any distance beyond an int lies beyond the largest, as far as the table goes.
        at = overflow != 0 || value < -1 || value > std::numeric_limits<int>::max()
                 ? -1
                 : static_cast<int>(value);
    }
    std::uint64_t start = 0;
    if (seed.is_none()) {
        try {
            std::random_device device;
            start = (std::uint64_t{device()} << 32) ^ device();
        } catch (const std::exception&) {
            // No source of entropy: the clock will do for boards nobody asked to repeat.
            start = static_cast<std::uint64_t>(
                std::chrono::steady_clock::now().time_since_epoch().count());
        }
    } else {
        if (PyBool_Check(seed.ptr()) || !PyLong_Check(seed.ptr())) {
            raise(PyExc_TypeError, "seed must be an int or None, not " + typeName(seed));
        }
        start = PyLong_AsUnsignedLongLong(seed.ptr());
        if (PyErr_Occurred() != nullptr) {
            PyErr_Clear();
            raise(PyExc_ValueError, "seed must be an int from 0 to 2**64 - 1, not " + strOf(seed));
        }
    }
    py::array_t<std::uint8_t> out = newArray<std::uint8_t>(static_cast<py::ssize_t>(n), true);
    const std::span<solve::Cells> boards(reinterpret_cast<solve::Cells*>(out.mutable_data()),
                                         static_cast<std::size_t>(n));
    bool drawn = false;
    {
        const py::gil_scoped_release unlocked;
        drawn = distanceTable().draw(at, start, boards);
    }
    if (!drawn) {
        throw FailureError{solve::Failure::NoSuchDistance};
    }
    return out;
}

// A class `solve.NAME` under the given bases.
py::handle newException(const char* name, const char* doc,
                        std::initializer_list<py::handle> bases) {
    py::tuple types(bases.size());
    std::size_t i = 0;
    for (const py::handle base : bases) {
        types[i++] = py::reinterpret_borrow<py::object>(base);
    }
    const std::string qualified = std::string("solve.") + name;
    PyObject* type = PyErr_NewExceptionWithDoc(qualified.c_str(), doc, types.ptr(), nullptr);
    if (type == nullptr) {
        throw py::error_already_set();
    }
    return type;  // the module's for good
}

}  // namespace

PYBIND11_MODULE(_solve, m) {
    py::options options;
    options.disable_function_signatures();

    exceptions.base = newException(
        "Error",
        "A failure of the solver. Every exception of the module is one of its subclasses, each\n"
        "for one failure, and carries the fixed text the `solve` program prints for it after\n"
        "\"solve: \" as its one argument: str(error) is that text.",
        {PyExc_Exception});
    exceptions.unreadableBoard =
        newException("UnreadableBoard",
                     "The text is not a board in the notation (also a ValueError).\n\n"
                     "Its text is the one `solve` prints for an unreadable argument.",
                     {exceptions.base, PyExc_ValueError});
    exceptions.queueExhausted =
        newException("QueueExhausted",
                     "Every board the moves reach admits no further move, and none is the goal.\n\n"
                     "Its text ends in a line feed, as `solve` prints it.",
                     {exceptions.base});
    exceptions.noSolution = newException(
        "NoSolution", "The moves never run out, but the goal is never reached.", {exceptions.base});
    exceptions.outOfMemory = newException(
        "OutOfMemory",
        "The search would need more than its memory bound, or an allocation failed (also a\n"
        "MemoryError).",
        {exceptions.base, PyExc_MemoryError});
    exceptions.refusedMove = newException(
        "RefusedMove",
        "A move of the path is refused by the board it is made on (boards_along only; also a\n"
        "ValueError).",
        {exceptions.base, PyExc_ValueError});
    exceptions.noSuchDistance = newException(
        "NoSuchDistance",
        "No board that can reach the goal lies that many moves from it (random_boards only;\n"
        "also a ValueError).",
        {exceptions.base, PyExc_ValueError});
    for (const auto& [name, type] : {std::pair{"Error", exceptions.base},
                                     std::pair{"UnreadableBoard", exceptions.unreadableBoard},
                                     std::pair{"QueueExhausted", exceptions.queueExhausted},
                                     std::pair{"NoSolution", exceptions.noSolution},
                                     std::pair{"OutOfMemory", exceptions.outOfMemory},
                                     std::pair{"RefusedMove", exceptions.refusedMove},
                                     std::pair{"NoSuchDistance", exceptions.noSuchDistance}}) {
        m.attr(name) = py::reinterpret_borrow<py::object>(type);
    }

    py::register_exception_translator([](std::exception_ptr thrown) {
        try {
            if (thrown) {
                std::rethrow_exception(std::move(thrown));
            }
        } catch (const FailureError& error) {
            PyErr_SetObject(exceptions.of(error.failure).ptr(), failureString(error.failure).ptr());
        } catch (const std::bad_alloc&) {
            const solve::Failure failure = solve::Failure::OutOfMemory;
            PyErr_SetObject(exceptions.of(failure).ptr(), failureString(failure).ptr());
        }
    });

    m.def("solve", &solveBoard, py::arg("board"),
          "solve(board) -> str\n\n"
          "The shortest moves from the board to the goal, as one letter each: the answer the\n"
          "`solve` program prints for it, without brackets and commas.\n\n"
          "board is a board text in the notation (str or bytes, read exactly as `solve` reads\n"
          "its argument; a str as UTF-8), rows of tiles (sequences of sequences, a tile an int\n"
          "or None for the hole, of any shape), or a NumPy uint8 array of shape (9,) or (3, 3),\n"
          "0 the hole. Each move names the way the hole travels: L, U, R or D; \"\" at the goal.\n"
          "Among equally short answers, the first when compared move by move with L before U\n"
          "before R before D.\n\n"
          "Raises UnreadableBoard, NoSolution, QueueExhausted or OutOfMemory (all solve.Error)\n"
          "where `solve` fails, and TypeError or ValueError for what is no board at all.\n\n"
          ">>> solve.solve('[[I 1,I 2,I 3],[I 4,I 8,I 5],[I 7,I 6,Loch]]')\n'LURD'");
    m.def("read_board", &readBoard, py::arg("text"),
          "read_board(text) -> tuple[tuple[int | None, ...], ...]\n\n"
          "The board of a board text, read as `solve` reads its argument: a tuple of rows, each\n"
          "a tuple of tiles, an int for a numbered tile and None for the hole. Raises\n"
          "UnreadableBoard when the text is not a board in the notation.\n\n"
          ">>> solve.read_board('[[I 1,Loch],[I 0x1F]]')\n((1, None), (31,))");
    m.def("board_text", &boardText, py::arg("board"),
          "board_text(board) -> str\n\n"
          "The board in the notation, in the plain form that read_board reads back as the same\n"
          "board. board is anything solve() takes.\n\n"
          ">>> solve.board_text([[1, 2, 3], [4, 5, 6], [7, None, 8]])\n"
          "'[[I 1,I 2,I 3],[I 4,I 5,I 6],[I 7,Loch,I 8]]'");
    m.def("path_line", &pathLine, py::arg("moves"),
          "path_line(moves) -> str\n\n"
          "The moves as `solve` prints them, without the line feed.\n\n"
          ">>> solve.path_line('LURD')\n'[L,U,R,D]'");
    m.def("boards_along", &boardsAlong, py::arg("board"), py::arg("moves"),
          "boards_along(board, moves) -> list[tuple[tuple[int | None, ...], ...]]\n\n"
          "The board after each of the moves (a str of L, U, R and D), in order, made as the\n"
          "search makes them; the last is the goal when the moves are solve(board). Raises\n"
          "RefusedMove when the board at hand refuses a move.\n\n"
          ">>> solve.boards_along(solve.GOAL, 'L')\n[((1, 2, 3), (4, 5, 6), (7, None, 8))]");
    m.def(
        "solve_many", &solveMany, py::arg("texts"), py::arg("threads") = py::none(),
        "solve_many(texts, threads=None) -> list[str | solve.Error]\n\n"
        "solve() of many board texts (str or bytes) at once, on up to `threads` threads (None:\n"
        "one per core) while other Python threads run. The results are in the order of the\n"
        "texts: the moves (a str) where there is an answer, and in place of a failure the\n"
        "exception that solve() would raise for it, not raised (an instance of UnreadableBoard,\n"
        "NoSolution, QueueExhausted or OutOfMemory, all solve.Error; texts that fail alike share\n"
        "one instance).\n\n"
        ">>> solve.solve_many(['[[I 1,I 2,I 3],[I 4,I 5,I 6],[I 7,Loch,I 8]]', 'x'])\n"
        "['R', UnreadableBoard('Prelude.read: no parse')]");
    m.def("distances", &distances, py::arg("boards"),
          "distances(boards) -> numpy.ndarray\n\n"
          "The number of moves from each board to the goal, len(solve(board)), as an int8 array\n"
          "of n elements; -1 where the goal cannot be reached, and for rows that are not the\n"
          "hole and the tiles 1 to 8 once each.\n\n"
          "boards is a C-contiguous NumPy array of dtype uint8 and shape (n, 9) or (n, 3, 3),\n"
          "each board its nine cells in reading order, 0 the hole; it is read in place, never\n"
          "copied, while other Python threads run. Needs NumPy.");
    m.def("first_moves", &firstMoves, py::arg("boards"),
          "first_moves(boards) -> numpy.ndarray\n\n"
          "The first move of solve(board) for each board, as an int8 array of n elements: the\n"
          "index of the move in solve.MOVES (\"LURD\"), so 0 for L, 1 for U, 2 for R, 3 for D;\n"
          "-1 at the goal and where distances() is -1. boards as for distances().");
    m.def("random_boards", &randomBoards, py::arg("n"), py::arg("distance") = py::none(),
          py::arg("seed") = py::none(),
          "random_boards(n, distance=None, seed=None) -> numpy.ndarray\n\n"
          "n boards drawn independently and uniformly among all boards that can reach the goal,\n"
          "or among those `distance` moves from it, as a uint8 array of shape (n, 9), 0 the\n"
          "hole. The same seed (an int from 0 to 2**64 - 1) gives the same boards on every\n"
          "platform; None draws a seed from the system. Raises NoSuchDistance when no board lies\n"
          "at the distance (outside 0 to 31). Needs NumPy.");

    const solve::Board goal = take(solve::goalBoard());
    m.attr("GOAL") = boardObject(goal);
    m.attr("MOVES") = py::str("LURD");
    const std::string_view version = solve::version();
    m.attr("__version__") = py::str(version.data(), version.size());

    // The functions belong to the package that gives them out.
    for (const char* name : {"solve", "read_board", "board_text", "path_line", "boards_along",
                             "solve_many", "distances", "first_moves", "random_boards"}) {
        m.attr(name).attr("__module__") = "solve";
    }
}
