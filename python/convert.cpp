// Python's values as the library's and back, and the library's failures as the module's
// exceptions.

#include "convert.hpp"

#include <algorithm>
#include <cassert>
#include <cstring>
#include <limits>
#include <string>
#include <utility>

namespace module {

// Checks Python arguments and turns them into the library's boards, paths, texts and spans of
// cells, and turns boards, paths and failures back into Python objects. Bad input leaves through
// raise, which sets a Python error and throws, so these functions run with the GIL held. boardOf
// takes a board in each accepted form: text goes through textBytes to the library's reader, an
// array through cellArray, and nested sequences are checked tile by tile. The state shared by the
// functions is this object, in which failures are looked up as exception types.
Exceptions exceptions;

// The enumerator's value is the index into byFailure. A value outside it stops a build with
// assertions and gives the base exception in one without.
py::handle Exceptions::of(solve::Failure failure) const {
    const auto index = static_cast<std::size_t>(failure);
    assert(index < byFailure.size());
    return index < byFailure.size() ? byFailure[index] : base;
}

py::str failureString(solve::Failure failure) {
    const std::string_view text = solve::failureText(failure);
    return py::str(text.data(), text.size());
}

// Sets the Python error without throwing, so the caller must still return to Python with its error
// value.
void setFailure(solve::Failure failure) {
    PyErr_SetObject(exceptions.of(failure).ptr(), failureString(failure).ptr());
}

// tp_name carries the module for types written in C, as in numpy.ndarray, and is the bare name for
// classes written in Python.
std::string typeName(py::handle object) {
    return Py_TYPE(object.ptr())->tp_name;
}

namespace {

// str() and repr() of an object, for messages.
std::string strOf(py::handle object) {
    return py::reinterpret_steal<py::str>(PyObject_Str(object.ptr())).cast<std::string>();
}

// repr(), which escapes what no encoding writes (a lone surrogate).
std::string reprOf(py::handle object) {
    return py::reinterpret_steal<py::str>(PyObject_Repr(object.ptr())).cast<std::string>();
}

// NumPy's bool, which has __index__ but is no more a number than True is.
bool isNumpyBool(py::handle object) {
    // Comparing names needs no NumPy import; which of the two spellings applies depends on the
    // NumPy release.
    const char* name = Py_TYPE(object.ptr())->tp_name;
    return std::strcmp(name, "numpy.bool_") == 0 || std::strcmp(name, "numpy.bool") == 0;
}

}  // namespace

// Python's bool is a subclass of int and passes PyIndex_Check, so number arguments are tested here
// first; otherwise True would be read as 1.
bool isBool(py::handle object) {
    return PyBool_Check(object.ptr()) || isNumpyBool(object);
}

namespace {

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
    // The order matters: pybind11's array test loads NumPy itself, so it runs only once NumPy is
    // known to be loaded.
    return loaded && py::isinstance<py::array>(object);
}

// Writes a shape as Python prints a tuple: (9,) with its comma for one axis, (2, 3) for two, ()
// for none.
std::string shapeText(const py::array& array) {
    std::string text = "(";
    for (py::ssize_t axis = 0; axis < array.ndim(); ++axis) {
        text += (axis > 0 ? ", " : "") + std::to_string(array.shape(axis));
    }
    return text + (array.ndim() == 1 ? ",)" : ")");
}

}  // namespace

// The error must be set before the throw, because error_already_set takes over the error pending
// in the interpreter.
[[noreturn]] void raise(PyObject* type, const std::string& message) {
    PyErr_SetString(type, message.c_str());
    throw py::error_already_set();
}

bool isText(py::handle object) {
    return PyUnicode_Check(object.ptr()) || PyBytes_Check(object.ptr()) ||
           PyByteArray_Check(object.ptr());
}

// A str as the file system encodes it (UTF-8, with the bytes that os.fsdecode escapes given
// back), and any lone surrogate beyond those kept as UTF-8 would write it; bytes as they are.
// A bytearray, which may change, and a str with surrogates are copied into `held`.
std::string_view textBytes(py::handle object, std::string& held) {
    PyObject* text = object.ptr();
    // This view points into the object's own memory, so the caller must keep a reference to the
    // object while using it.
    if (PyBytes_Check(text)) {
        return {PyBytes_AS_STRING(text), static_cast<std::size_t>(PyBytes_GET_SIZE(text))};
    }
    if (PyByteArray_Check(text)) {
        held.assign(PyByteArray_AS_STRING(text),
                    static_cast<std::size_t>(PyByteArray_GET_SIZE(text)));
        // The view points into held, which must stay unmoved and unchanged while the view is used:
        // a short string keeps its characters inside itself. solveMany recognises a copy by
        // comparing the two data pointers.
        return held;
    }
    if (!PyUnicode_Check(text)) {
        raise(PyExc_TypeError, "a board text must be a str or bytes, not " + typeName(object));
    }
    Py_ssize_t size = 0;
    // The UTF-8 form is kept by the str itself, so the pointer lasts as long as the str does.
    if (const char* utf8 = PyUnicode_AsUTF8AndSize(text, &size); utf8 != nullptr) {
        return {utf8, static_cast<std::size_t>(size)};
    }
    PyErr_Clear();  // surrogates
    // The first handler turns U+DC80 to U+DCFF back into single bytes, so U+DCE9 becomes the byte
    // E9. It fails on other surrogates, such as U+D800, and the second handler then encodes the
    // whole text anew, writing each surrogate as three bytes.
    for (const char* errors : {"surrogateescape", "surrogatepass"}) {
        PyObject* encoded = PyUnicode_AsEncodedString(text, "utf-8", errors);
        if (encoded != nullptr) {
            const py::bytes bytes = py::reinterpret_steal<py::bytes>(encoded);
            held.assign(PyBytes_AS_STRING(encoded),
                        static_cast<std::size_t>(PyBytes_GET_SIZE(encoded)));
            return held;
        }
        // Only an encoding error leads to the next handler; another one, such as running out of
        // memory, is passed on.
        if (!PyErr_ExceptionMatches(PyExc_UnicodeEncodeError)) {
            throw py::error_already_set();
        }
        PyErr_Clear();
    }
    raise(PyExc_ValueError, "the board text cannot be encoded");
}

// Copies no cells: the span returned points into the array's buffer, and the array returned beside
// it keeps that buffer alive.
CellArray cellArray(py::handle object, bool single) {
    const char* what = single ? "a board array" : "boards";
    if (!py::isinstance<py::array>(object)) {
        raise(PyExc_TypeError, std::string(what) + " must be a numpy.ndarray of dtype uint8, not " +
                                   typeName(object));
    }
    py::array array = py::reinterpret_borrow<py::array>(object);
    const py::dtype dtype = array.dtype();
    // uint8 alone: int8 would read -1 as 255, and bool as the cells 0 and 1.
    if (dtype.kind() != 'u' || dtype.itemsize() != 1) {
        raise(PyExc_TypeError, std::string(what) + " must have dtype uint8, not " + strOf(dtype) +
                                   " (a.astype(numpy.uint8) converts them)");
    }
    const py::ssize_t axes = array.ndim();
    // The count of axes is tested first, so shape is not asked for an axis that a zero-dimensional
    // array lacks. With single false, (5, 9) is flat and (5, 3, 3) square, while a lone (3, 3) is
    // neither.
    const bool flat = axes == (single ? 1 : 2) && array.shape(axes - 1) == 9;
    const bool square =
        axes == (single ? 2 : 3) && array.shape(axes - 1) == 3 && array.shape(axes - 2) == 3;
    if (!flat && !square) {
        raise(PyExc_ValueError, std::string(what) + " must have shape " +
                                    (single ? "(9,) or (3, 3)" : "(n, 9) or (n, 3, 3)") + ", not " +
                                    shapeText(array));
    }
    // The cells are read as consecutive blocks of nine bytes, which a slice such as a[::2] does
    // not give.
    if ((array.flags() & py::array::c_style) == 0) {
        raise(PyExc_ValueError, std::string(what) +
                                    " must be C-contiguous (numpy.ascontiguousarray(a) makes "
                                    "a copy that is)");
    }
    // A shape of (5, 3, 3) has 45 elements, hence 5 boards; no boards at all give an empty span.
    const auto count = static_cast<std::size_t>(array.size() / 9);
    // Relies on solve::Cells being nine bytes in reading order, with nothing between one board and
    // the next.
    const auto* first = static_cast<const solve::Cells*>(array.data());
    return {std::move(array), {first, count}};
}

solve::Board boardOfCells(py::handle cells) {
    const CellArray in = cellArray(cells, true);
    // The single shapes hold exactly nine elements, so there is one board and index 0 exists.
    return take(solve::boardOf(in.cells[0]));
}

solve::Board boardOf(py::handle object) {
    if (isText(object)) {
        std::string held;
        return take(solve::readBoard(textBytes(object, held)));
    }
    // Comes before the sequence test, which an array would pass too.
    if (isNumpyArray(object)) {
        return boardOfCells(object);
    }
    // A memoryview is a sequence of ints, never of rows.
    if (!PySequence_Check(object.ptr()) || PyDict_Check(object.ptr()) ||
        PyMemoryView_Check(object.ptr())) {
        raise(PyExc_TypeError,
              "a board must be a board text (str) or a sequence of rows of tiles, not " +
                  typeName(object));
    }
    const py::sequence rows = py::reinterpret_borrow<py::sequence>(object);
    solve::Board board;
    board.reserve(rows.size());
    // The size is asked anew on each turn, since indexing and converting can run Python code that
    // changes the sequence.
    for (std::size_t r = 0; r < rows.size(); ++r) {
        const py::object row = rows[r];
        // Text is a sequence as well: without this test a row given as bytes would be read as the
        // numbers of its bytes.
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
            // Only None gives the hole; a 0 goes on below as a number.
            if (tile.is_none()) {
                cells.push_back(solve::Loch);
                continue;
            }
            if (isBool(tile) || !PyIndex_Check(tile.ptr())) {
                raise(PyExc_TypeError,
                      at() + " must be an int, or None for the hole, not " + typeName(tile));
            }
            const py::int_ number = py::reinterpret_steal<py::int_>(PyNumber_Index(tile.ptr()));
            if (!number) {
                throw py::error_already_set();
            }
            int overflow = 0;
            const long long value = PyLong_AsLongLongAndOverflow(number.ptr(), &overflow);
            // On overflow the value returned is -1, which lies in range, so the flag has to be
            // tested as well. A number such as 2**40 fits long long and is caught by the limits.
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

// The reverse of the nested form boardOf reads: None for the hole, and rows of whatever length
// they have, empty ones included.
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

py::array_t<std::uint8_t> cellsObject(const solve::Board& board) {
    const std::optional<solve::Cells> cells = solve::cellsOf(board);
    if (!cells) {
        raise(PyExc_ValueError,
              "the board has no nine cells: it is not three rows of three holding the hole and "
              "the tiles 1 to 8 once each");
    }
    py::array_t<std::uint8_t> out = newArray<std::uint8_t>(9);
    std::copy(cells->begin(), cells->end(), out.mutable_data());
    return out;
}

std::size_t moveIndex(solve::Direction direction) {
    for (std::size_t i = 0; i < solve::moveOrder.size(); ++i) {
        if (solve::moveOrder[i] == direction) {
            return i;
        }
    }
    return 0;
}

std::string movesOf(const solve::Path& path) {
    std::string moves(path.size(), ' ');
    for (std::size_t i = 0; i < path.size(); ++i) {
        moves[i] = solve::directionLetter(path[i]);
    }
    return moves;
}

solve::Path pathOf(py::handle object) {
    if (!PyUnicode_Check(object.ptr())) {
        raise(PyExc_TypeError,
              "moves must be a str of the letters L, U, R and D, not " + typeName(object));
    }
    // Read character by character: a str may hold what no encoding can write (a lone
    // surrogate), which is no letter either.
    const Py_ssize_t length = PyUnicode_GetLength(object.ptr());
    solve::Path path;
    path.reserve(static_cast<std::size_t>(length));
    for (Py_ssize_t i = 0; i < length; ++i) {
        const Py_UCS4 letter = PyUnicode_ReadChar(object.ptr(), i);
        bool named = false;
        for (const solve::Direction direction : solve::moveOrder) {
            // Going through unsigned char keeps a letter from being sign-extended before it is
            // compared with a code point.
            if (static_cast<Py_UCS4>(
                    static_cast<unsigned char>(solve::directionLetter(direction))) == letter) {
                path.push_back(direction);
                named = true;
                break;
            }
        }
        if (!named) {
            // Moves are counted from 0, and repr keeps the message writable even when the str
            // holds a lone surrogate.
            raise(PyExc_ValueError, "moves must be the letters L, U, R and D; move " +
                                        std::to_string(i) + " of " + reprOf(object) + " is not");
        }
    }
    return path;
}

// Both low and high are allowed values. A wrong type raises TypeError, a number out of range
// ValueError, and outside must end where the number is to follow.
long long intArgument(py::handle object, const char* name, const char* kind, long long low,
                      long long high, const std::string& outside) {
    if (isBool(object) || !PyIndex_Check(object.ptr())) {
        raise(PyExc_TypeError,
              std::string(name) + " must be " + kind + ", not " + typeName(object));
    }
    const py::int_ number = py::reinterpret_steal<py::int_>(PyNumber_Index(object.ptr()));
    if (!number) {
        throw py::error_already_set();
    }
    int overflow = 0;
    const long long value = PyLong_AsLongLongAndOverflow(number.ptr(), &overflow);
    if (overflow != 0 || value < low || value > high) {
        // Prints the Python int rather than value, so a number too large for long long still
        // appears in full.
        raise(PyExc_ValueError, outside + strOf(number));
    }
    return value;
}

// None becomes 0, and a 0 from the caller is refused, so the two cannot be confused.
unsigned threadCount(py::handle threads) {
    if (threads.is_none()) {
        return 0;
    }
    constexpr auto most = static_cast<long long>(std::numeric_limits<unsigned>::max());
    // The full range of long long is let through so that the tests below can give their own
    // messages; only a number beyond it, such as 2**70, gets this one.
    const long long low = intArgument(
        threads, "threads", "an int or None", std::numeric_limits<long long>::min(),
        std::numeric_limits<long long>::max(),
        "threads must be from 1 to " + std::to_string(most) + " (or None: one per core), not ");
    if (low < 1) {
        raise(PyExc_ValueError,
              "threads must be at least 1 (or None: one per core), not " + std::to_string(low));
    }
    // Without this test the cast would wrap: with a 32-bit unsigned, 2**32 would become 0 and pass
    // for None.
    if (low > most) {
        raise(PyExc_ValueError, "threads must be at most " + std::to_string(most) +
                                    " (or None: one per core), not " + std::to_string(low));
    }
    return static_cast<unsigned>(low);
}

}  // namespace module
