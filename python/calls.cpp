// The calls of solve._solve. Every answer comes from the library; this file only turns
// Python values into the library's and back (convert.hpp), lets go of the GIL while the
// library works, and stops a long call when a signal handler raises (Ctrl-C's
// KeyboardInterrupt), within a few milliseconds.

#include "calls.hpp"

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <mutex>
#include <optional>
#include <random>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "convert.hpp"
#include "solve/solve.hpp"

namespace module {

namespace {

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

// Raises what a signal handler raised (KeyboardInterrupt for Ctrl-C); with the GIL held.
void checkSignals() {
    if (PyErr_CheckSignals() != 0) {
        throw py::error_already_set();
    }
}

// work(first, last) over [0, count) a part at a time, without the GIL, with the signals
// checked between parts: `part` is a few milliseconds of work.
template <typename Work>
void inParts(std::size_t count, std::size_t part, const Work& work) {
    for (std::size_t first = 0; first < count; first += part) {
        {
            const py::gil_scoped_release unlocked;
            work(first, std::min(count, first + part));
        }
        checkSignals();
    }
}

// Parts of about 10 ms: distances at 100 M boards a second, first moves and draws slower.
constexpr std::size_t distancesPart = std::size_t{1} << 20;
constexpr std::size_t movesPart = std::size_t{1} << 18;
constexpr std::size_t drawsPart = std::size_t{1} << 18;

// The signals checked for the library's long calls, which ask between their slices; what a
// handler raised is kept to be raised once the call has returned.
class SignalCheck : public solve::SliceReceiver {
  public:
    // A check that cannot be made (the GIL or the error's room could not be had) stops the
    // call, which then reports its answers short as OutOfMemory.
    bool goOn() noexcept override {
        try {
            const py::gil_scoped_acquire locked;
            return check();
        } catch (...) {
            return false;
        }
    }
    bool receive(std::size_t, std::span<solve::Result<solve::Path>>) noexcept override {
        return goOn();
    }

    // Raises what a handler raised; with the GIL held.
    void raiseRaised() {
        if (raised_) {
            std::optional<py::error_already_set> raised = std::move(raised_);
            raised_.reset();
            throw *raised;
        }
    }

  protected:
    SignalCheck() = default;
    SignalCheck(const SignalCheck&) = delete;
    SignalCheck& operator=(const SignalCheck&) = delete;
    ~SignalCheck() = default;

    // With the GIL held.
    bool check() noexcept {
        if (PyErr_CheckSignals() != 0) {
            raised_.emplace();
            return false;
        }
        return true;
    }

    // What a handler, or making the results, raised.
    std::optional<py::error_already_set> raised_;
};

class Signals final : public SignalCheck {};

// Writes the distances of the cells into `out` as T.
template <typename T>
void distancesAs(const solve::DistanceTable& table, std::span<const solve::Cells> cells, T* out) {
    if constexpr (std::is_same_v<T, std::int8_t>) {
        table.distances(cells, std::span(out, cells.size()));
    } else {
        constexpr std::size_t step = 4096;
        std::array<std::int8_t, step> compact{};
        for (std::size_t first = 0; first < cells.size(); first += step) {
            const std::size_t size = std::min(step, cells.size() - first);
            table.distances(cells.subspan(first, size), std::span(compact).first(size));
            std::copy_n(compact.begin(), size, out + first);
        }
    }
}

// The distances of the cells as a new array of signed integers of `bytes` bytes.
template <typename T>
py::array distancesArray(std::span<const solve::Cells> cells) {
    py::array_t<T> out = newArray<T>(static_cast<py::ssize_t>(cells.size()));
    T* written = out.mutable_data();
    const solve::DistanceTable* table = nullptr;
    {
        const py::gil_scoped_release unlocked;
        table = &distanceTable();
    }
    inParts(cells.size(), distancesPart, [&](std::size_t first, std::size_t last) {
        distancesAs(*table, cells.subspan(first, last - first), written + first);
    });
    return out;
}

py::array distancesOf(std::span<const solve::Cells> cells, int bytes) {
    switch (bytes) {
        case 1:
            return distancesArray<std::int8_t>(cells);
        case 2:
            return distancesArray<std::int16_t>(cells);
        case 4:
            return distancesArray<std::int32_t>(cells);
        default:
            return distancesArray<std::int64_t>(cells);
    }
}

// The results of solve_many made as the slices come: a str of the moves for each answer,
// and the failure's exception for each failure, one instance for all texts that fail alike
// (a new instance for each would cost more than a third of the call's time at many threads).
class ResultMaker final : public SignalCheck {
  public:
    explicit ResultMaker(py::list& results) : results_(results) {}

    bool receive(std::size_t first,
                 std::span<solve::Result<solve::Path>> outcomes) noexcept override {
        try {
            const py::gil_scoped_acquire locked;
            for (std::size_t i = 0; i < outcomes.size(); ++i) {
                PyObject* result = make(outcomes[i]);
                if (result == nullptr) {
                    raised_.emplace();
                    return false;
                }
                PyList_SET_ITEM(results_.ptr(), static_cast<Py_ssize_t>(first + i), result);
            }
            return check();
        } catch (...) {
            // As in goOn: the call stops, short of its answers.
            return false;
        }
    }

  private:
    PyObject* make(const solve::Result<solve::Path>& outcome) {
        if (!outcome) {
            py::object& failure = failures_[static_cast<std::size_t>(outcome.error())];
            if (!failure) {
                failure = py::reinterpret_steal<py::object>(PyObject_CallOneArg(
                    exceptions.of(outcome.error()).ptr(), failureString(outcome.error()).ptr()));
                if (!failure) {
                    return nullptr;
                }
            }
            return failure.inc_ref().ptr();
        }
        const solve::Path& path = outcome.value();
        PyObject* moves = PyUnicode_New(static_cast<Py_ssize_t>(path.size()), 127);
        if (moves != nullptr) {
            Py_UCS1* out = PyUnicode_1BYTE_DATA(moves);
            for (const solve::Direction direction : path) {
                *out++ = static_cast<Py_UCS1>(solve::directionLetter(direction));
            }
        }
        return moves;
    }

    py::list& results_;
    std::array<py::object, failureCount> failures_;
};

}  // namespace

py::str solveBoard(py::handle board) {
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
    return py::str(movesOf(take(std::move(answer))));
}

py::tuple readBoard(py::handle text) {
    if (!isText(text)) {
        raise(PyExc_TypeError, "a board text must be a str or bytes, not " + typeName(text));
    }
    return boardObject(boardOf(text));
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

py::list admittedMoves(py::handle board) {
    const std::vector<solve::Move> moves = take(solve::admittedMoves(boardOf(board)));
    py::list admitted(moves.size());
    for (std::size_t i = 0; i < moves.size(); ++i) {
        const char letter = solve::directionLetter(moves[i].direction);
        admitted[i] = py::make_tuple(py::str(&letter, 1), boardObject(moves[i].board));
    }
    return admitted;
}

py::array_t<std::uint8_t> cellsOf(py::handle board) {
    return cellsObject(boardOf(board));
}

py::tuple rowsOf(py::handle cells) {
    return boardObject(boardOfCells(cells));
}

py::list solveMany(py::handle texts, py::handle threads) {
    const unsigned threadCountAsked = threadCount(threads);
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
    std::vector<std::string> held;
    std::vector<std::string_view> views;
    views.reserve(items.size());
    std::vector<std::size_t> copied;
    for (std::size_t i = 0; i < items.size(); ++i) {
        if (i % (std::size_t{1} << 16) == 0) {
            checkSignals();  // millions of texts take a while to read
        }
        const py::handle item = PyList_GET_ITEM(items.ptr(), static_cast<Py_ssize_t>(i));
        // The common text, a str of ASCII characters, holds its bytes as they are.
        if (PyUnicode_CheckExact(item.ptr()) && PyUnicode_IS_COMPACT_ASCII(item.ptr())) {
            views.emplace_back(static_cast<const char*>(PyUnicode_DATA(item.ptr())),
                               static_cast<std::size_t>(PyUnicode_GET_LENGTH(item.ptr())));
            continue;
        }
        if (!isText(item)) {
            raise(PyExc_TypeError,
                  "text " + std::to_string(i) + " must be a str or bytes, not " + typeName(item));
        }
        std::string spare;
        const std::string_view view = textBytes(item, spare);
        if (view.data() == spare.data()) {
            copied.push_back(i);
            held.push_back(std::move(spare));
            views.emplace_back();
        } else {
            views.push_back(view);
        }
    }
    // The copies hold still once all are made.
    for (std::size_t c = 0; c < copied.size(); ++c) {
        views[copied[c]] = held[c];
    }
    py::list results =
        py::reinterpret_steal<py::list>(PyList_New(static_cast<Py_ssize_t>(views.size())));
    if (!results) {
        throw py::error_already_set();
    }
    ResultMaker maker(results);
    solve::Result<std::size_t> handed = solve::Failure::OutOfMemory;
    {
        const py::gil_scoped_release unlocked;
        handed = solve::solveTextsInSlices(views, threadCountAsked, maker);
    }
    maker.raiseRaised();
    if (!handed) {
        throw FailureError{handed.error()};
    }
    if (*handed != views.size()) {
        throw FailureError{solve::Failure::OutOfMemory};
    }
    return results;
}

py::array distances(py::handle boards, int bytes) {
    const CellArray in = cellArray(boards, false);
    return distancesOf(in.cells, bytes);
}

py::array_t<std::int8_t> firstMoves(py::handle boards, py::handle none) {
    const CellArray in = cellArray(boards, false);
    const auto noneCode = static_cast<std::int8_t>(
        intArgument(none, "no_move", "an int", -128, 127,
                    "no_move must be a number of int8 other than a move's index (0 to 3), not "));
    if (noneCode >= 0 && noneCode < 4) {
        raise(PyExc_ValueError,
              "no_move must be a number of int8 other than a move's index (0 to 3), not " +
                  std::to_string(noneCode));
    }
    py::array_t<std::int8_t> out = newArray<std::int8_t>(static_cast<py::ssize_t>(in.cells.size()));
    std::int8_t* moves = out.mutable_data();
    const solve::DistanceTable* table = nullptr;
    {
        const py::gil_scoped_release unlocked;
        table = &distanceTable();
    }
    inParts(in.cells.size(), movesPart, [&](std::size_t first, std::size_t last) {
        for (std::size_t i = first; i < last; ++i) {
            const std::optional<solve::Direction> move = table->firstMove(in.cells[i]);
            moves[i] = move ? static_cast<std::int8_t>(moveIndex(*move)) : noneCode;
        }
    });
    return out;
}

py::tuple paths(py::handle boards, py::handle threads, int bytes) {
    const CellArray in = cellArray(boards, false);
    const unsigned threadCountAsked = threadCount(threads);
    constexpr auto width = static_cast<py::ssize_t>(solve::largestDistance);
    py::array_t<std::uint8_t> moves =
        newArray<std::uint8_t>(static_cast<py::ssize_t>(in.cells.size()), width);
    std::array<std::uint8_t, 5> codes{};
    for (const solve::Direction direction : solve::moveOrder) {
        codes[static_cast<std::size_t>(direction)] =
            static_cast<std::uint8_t>(moveIndex(direction));
    }
    codes[4] = noMove;
    const std::span<std::uint8_t> written(moves.mutable_data(),
                                          in.cells.size() * static_cast<std::size_t>(width));
    Signals signals;
    solve::Result<bool> done = false;
    {
        const py::gil_scoped_release unlocked;
        done =
            solve::pathCodes(distanceTable(), in.cells, written, codes, threadCountAsked, signals);
    }
    signals.raiseRaised();
    if (!done) {
        throw FailureError{done.error()};
    }
    return py::make_tuple(distancesOf(in.cells, bytes), moves);
}

py::array_t<std::uint8_t> randomBoards(py::handle count, py::handle distance, py::handle seed) {
    const long long n =
        intArgument(count, "n", "an int", 0, std::numeric_limits<py::ssize_t>::max() / 9,
                    "n must be a count of boards, not ");
    std::optional<int> at;
    if (!distance.is_none()) {
        if (isBool(distance) || !PyIndex_Check(distance.ptr())) {
            raise(PyExc_TypeError, "distance must be an int or None, not " + typeName(distance));
        }
        const py::int_ number = py::reinterpret_steal<py::int_>(PyNumber_Index(distance.ptr()));
        if (!number) {
            throw py::error_already_set();
        }
        int overflow = 0;
        const long long value = PyLong_AsLongLongAndOverflow(number.ptr(), &overflow);
        // Checked before anything is made: a distance at which no board lies, however far.
        if (overflow != 0 || value < 0 || value > solve::largestDistance) {
            throw FailureError{solve::Failure::NoSuchDistance};
        }
        at = static_cast<int>(value);
    }
    std::uint64_t state = 0;
    if (seed.is_none()) {
        try {
            std::random_device device;
            state = (std::uint64_t{device()} << 32U) ^ device();
        } catch (const std::exception&) {
            // No source of entropy: the clock will do for boards nobody asked to repeat.
            state = static_cast<std::uint64_t>(
                std::chrono::steady_clock::now().time_since_epoch().count());
        }
    } else {
        if (isBool(seed) || !PyIndex_Check(seed.ptr())) {
            raise(PyExc_TypeError, "seed must be an int or None, not " + typeName(seed));
        }
        const py::int_ number = py::reinterpret_steal<py::int_>(PyNumber_Index(seed.ptr()));
        if (!number) {
            throw py::error_already_set();
        }
        state = PyLong_AsUnsignedLongLong(number.ptr());
        if (PyErr_Occurred() != nullptr) {
            PyErr_Clear();
            raise(PyExc_ValueError, "seed must be an int from 0 to 2**64 - 1, not " +
                                        py::str(py::handle(number)).cast<std::string>());
        }
    }
    py::array_t<std::uint8_t> out = newArray<std::uint8_t>(static_cast<py::ssize_t>(n), 9);
    const std::span<solve::Cells> boards(reinterpret_cast<solve::Cells*>(out.mutable_data()),
                                         static_cast<std::size_t>(n));
    const solve::DistanceTable* table = nullptr;
    {
        const py::gil_scoped_release unlocked;
        table = &distanceTable();
    }
    bool drawn = true;
    inParts(boards.size(), drawsPart, [&](std::size_t first, std::size_t last) {
        drawn = drawn && table->drawFrom(at, state, boards.subspan(first, last - first));
    });
    if (!drawn) {
        throw FailureError{solve::Failure::NoSuchDistance};
    }
    return out;
}

py::tuple distanceCounts() {
    const solve::DistanceTable* table = nullptr;
    {
        const py::gil_scoped_release unlocked;
        table = &distanceTable();
    }
    py::tuple counts(solve::largestDistance + 1);
    for (int d = 0; d <= solve::largestDistance; ++d) {
        counts[static_cast<std::size_t>(d)] = py::int_(table->countAt(d));
    }
    return counts;
}

}  // namespace module
