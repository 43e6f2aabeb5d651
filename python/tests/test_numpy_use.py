"""The module as NumPy users use it: results that stay right in ordinary arithmetic, arrays
of the wrong kind refused, arguments as NumPy gives them, answers for arrays, pinned draws,
the GIL let go, and calls that introspect."""

import copy
import inspect
import itertools
import pydoc
import sys
import threading

import numpy as np
import pytest

import solve
from conftest import plain_text, rows_of


@pytest.fixture(scope="module")
def arrangements():
    return np.array(list(itertools.permutations(range(9))), dtype=np.uint8)


def test_arithmetic_on_distances_does_not_overflow():
    far = solve.random_boards(1_000_000, distance=20, seed=1)
    d = solve.distances(far)
    assert (d * 10 == 200).all() and float((d**2).mean()) == 400.0
    assert int((d * 100).sum()) == 2_000_000_000 and int((d**2 * 100).max()) == 40_000
    # The compact form holds the same distances.
    assert np.array_equal(solve.distances(far, dtype=np.int8), d)
    lengths, _ = solve.paths(far[:1000])
    assert lengths.dtype == np.int64 and float((lengths**2).mean()) == 400.0
    for dtype in (np.uint8, np.float64, bool, "int128" if hasattr(np, "int128") else np.uint64):
        with pytest.raises(TypeError, match="dtype must be a signed integer type"):
            solve.distances(far, dtype=dtype)


def test_no_move_picks_no_move():
    at_goal = np.array([solve.GOAL_CELLS, [2, 1, 3, 4, 5, 6, 7, 8, 0]], np.uint8)
    moves = solve.first_moves(at_goal)
    assert moves.tolist() == [solve.NO_MOVE, solve.NO_MOVE]
    for m in moves:
        with pytest.raises(IndexError):
            solve.MOVES[m]
    with pytest.raises(IndexError):
        np.array(list(solve.MOVES))[moves]
    assert solve.NO_MOVE == len(solve.MOVES) == 4
    for value in (0, 3, 128, -129):
        with pytest.raises(ValueError, match="no_move must be"):
            solve.first_moves(at_goal, no_move=value)


def test_cells_and_rows_convert_and_zero_means_what_the_docs_say():
    text = "[[I 8,I 6,I 7],[I 2,I 5,I 4],[I 3,Loch,I 1]]"
    cells = solve.cells(text)
    assert cells.dtype == np.uint8 and cells.tolist() == [8, 6, 7, 2, 5, 4, 3, 0, 1]
    assert solve.rows(cells) == solve.read_board(text)
    assert solve.rows(cells.reshape(3, 3)) == solve.read_board(text)
    assert solve.cells(solve.rows(cells)).tolist() == cells.tolist()
    assert solve.cells(solve.GOAL).tolist() == list(solve.GOAL_CELLS) == [1, 2, 3, 4, 5, 6, 7, 8, 0]
    # In an array 0 is the hole; in rows it is the tile I 0, so the same numbers as rows are
    # another board, with no hole at all.
    assert solve.solve(cells) == solve.solve(text) == solve.solve(solve.rows(cells))
    with pytest.raises(solve.NoSolution):
        solve.solve(cells.reshape(3, 3).tolist())
    for board in ([[1, 2, 3], [4, 5, 6], [7, 8, 0]], [[1, 2], [3, None]], "[[I 1,I 1,I 3],[I 4,I 5,I 6],[I 7,Loch,I 8]]"):
        with pytest.raises(ValueError, match="no nine cells"):
            solve.cells(board)


def test_admitted_moves_are_the_boards_along_each_move(arrangements):
    for cells in arrangements[::20_000]:
        board = solve.rows(cells)
        admitted = solve.admitted_moves(board)
        letters = [m for m, _ in admitted]
        assert letters == sorted(letters, key=solve.MOVES.index)
        for move in solve.MOVES:
            if move in letters:
                assert solve.boards_along(board, move) == [dict(admitted)[move]]
            else:
                with pytest.raises(solve.RefusedMove):
                    solve.boards_along(board, move)
        assert solve.admitted_moves(cells) == admitted


def test_distance_counts_are_those_of_the_distances(arrangements):
    counts = solve.distance_counts()
    d = solve.distances(arrangements)
    assert len(counts) == solve.LARGEST_DISTANCE + 1 == 32
    assert list(counts) == np.bincount(d[d >= 0], minlength=32).tolist()


def test_paths_are_the_answers_of_solve_many_move_by_move(arrangements):
    extra = np.array([[1, 2, 3, 4, 5, 6, 7, 8, 8], [255] * 9, solve.GOAL_CELLS], np.uint8)
    boards = np.concatenate([arrangements, extra])
    answers = solve.solve_many([plain_text(rows_of(c)) for c in boards[:-2]]) + [solve.NoSolution("-"), ""]
    expected = np.full((len(boards), 31), solve.NO_MOVE, np.uint8)
    for i, answer in enumerate(answers):
        if isinstance(answer, str):
            expected[i, : len(answer)] = [solve.MOVES.index(m) for m in answer]
    for threads in (1, 3, None):
        lengths, moves = solve.paths(boards, threads=threads)
        assert moves.dtype == np.uint8 and moves.shape == (len(boards), 31)
        assert np.array_equal(lengths, solve.distances(boards))
        assert np.array_equal(moves, expected)
    lengths, moves = solve.paths(boards.reshape(-1, 3, 3), dtype=np.int8)
    assert lengths.dtype == np.int8 and np.array_equal(moves, expected)
    empty = solve.paths(np.zeros((0, 9), np.uint8))
    assert empty[0].shape == (0,) and empty[1].shape == (0, 31)


BAD_ARRAYS = [
    # dtypes that are not uint8, some of them one byte wide
    (np.array([solve.GOAL_CELLS], np.int8), TypeError, "dtype uint8, not int8"),
    (np.array([solve.GOAL_CELLS], bool), TypeError, "dtype uint8, not bool"),
    (np.array([solve.GOAL_CELLS], np.uint16), TypeError, "dtype uint8, not uint16"),
    # nine cells in a shape that is not (n, 9) or (n, 3, 3)
    (np.zeros((2, 4, 3), np.uint8), ValueError, r"not \(2, 4, 3\)"),
    (np.zeros((4, 1, 3), np.uint8), ValueError, r"not \(4, 1, 3\)"),
    (np.zeros((3, 3, 1), np.uint8), ValueError, r"not \(3, 3, 1\)"),
    (np.zeros((1, 9, 1), np.uint8), ValueError, r"not \(1, 9, 1\)"),
    (np.zeros((1, 1, 9), np.uint8), ValueError, r"not \(1, 1, 9\)"),
    (np.zeros((2, 3, 3, 1), np.uint8), ValueError, r"not \(2, 3, 3, 1\)"),
]


@pytest.mark.parametrize("boards, error, message", BAD_ARRAYS, ids=lambda v: repr(getattr(v, "shape", v))[:40])
@pytest.mark.parametrize("call", [solve.distances, solve.first_moves, solve.paths], ids=lambda c: c.__name__)
def test_arrays_of_the_wrong_kind_are_refused(call, boards, error, message):
    with pytest.raises(error, match=message):
        call(boards)


@pytest.mark.parametrize(
    "board, message",
    [
        (np.array(solve.GOAL_CELLS, np.int8), "dtype uint8, not int8"),
        (np.array(solve.GOAL_CELLS, bool), "dtype uint8, not bool"),
        (np.zeros((1, 9), np.uint8), r"shape \(9,\) or \(3, 3\), not \(1, 9\)"),
        (np.zeros((9, 1), np.uint8), r"not \(9, 1\)"),
    ],
)
def test_a_board_array_of_the_wrong_kind_is_refused(board, message):
    for call in (solve.solve, solve.board_text, solve.cells, solve.rows, solve.admitted_moves):
        with pytest.raises((TypeError, ValueError), match=message):
            call(board)


def test_numpy_integers_are_ints():
    n, distance, seed, threads = np.int8(5), np.int64(12), np.uint64(2**64 - 1), np.int32(2)
    assert np.array_equal(solve.random_boards(n, distance, seed), solve.random_boards(5, 12, 2**64 - 1))
    texts = ["x", "[[I 1,I 2,I 3],[I 4,I 5,I 6],[I 7,Loch,I 8]]"]
    assert [str(r) for r in solve.solve_many(texts, threads=threads)] == [str(r) for r in solve.solve_many(texts)]
    boards = solve.random_boards(100, seed=1)
    assert np.array_equal(solve.paths(boards, threads=np.uint8(3))[1], solve.paths(boards, threads=1)[1])
    assert solve.first_moves(boards[:1], no_move=np.int16(-1)).dtype == np.int8
    assert solve.solve([[np.int64(1), np.uint8(2), 3], [4, 5, 6], [7, None, np.int32(8)]]) == "R"


def test_seeds_as_numpy_takes_them():
    first = solve.random_boards(100, rng=np.random.default_rng(7))
    assert np.array_equal(first, solve.random_boards(100, seed=np.random.default_rng(7)))
    assert not np.array_equal(first, solve.random_boards(100, rng=np.random.default_rng(8)))
    sequence = solve.random_boards(100, rng=np.random.SeedSequence(7))
    assert np.array_equal(sequence, solve.random_boards(100, seed=np.random.SeedSequence(7)))
    # A generator goes on: two draws from it differ.
    rng = np.random.default_rng(1)
    assert not np.array_equal(solve.random_boards(100, rng=rng), solve.random_boards(100, rng=rng))
    with pytest.raises(TypeError, match="seed or rng, not both"):
        solve.random_boards(1, seed=1, rng=np.random.default_rng(1))
    with pytest.raises(TypeError, match="seed must be an int or None, not RandomState"):
        solve.random_boards(1, seed=np.random.RandomState(1))


# The first boards of a few seeds, pinned as the C++ tests pin them: a change of the draw's
# generator, or of how much of the seed it reads, changes them.
PINNED = [
    (0, None, [[6, 1, 4, 5, 8, 2, 0, 3, 7], [2, 7, 6, 5, 1, 4, 3, 8, 0], [3, 7, 6, 2, 4, 5, 1, 0, 8]]),
    (1, None, [[2, 0, 6, 3, 4, 7, 1, 8, 5], [7, 4, 0, 8, 6, 5, 2, 1, 3], [8, 6, 7, 4, 1, 5, 2, 0, 3]]),
    (2**32 + 1, None, [[1, 2, 6, 5, 0, 3, 7, 4, 8], [7, 0, 5, 3, 1, 4, 2, 8, 6], [7, 6, 0, 2, 5, 3, 4, 8, 1]]),
    (2**64 - 1, None, [[8, 7, 6, 4, 1, 3, 0, 2, 5], [2, 1, 8, 6, 4, 7, 3, 5, 0], [5, 1, 6, 7, 4, 8, 0, 2, 3]]),
    (7, 20, [[1, 7, 0, 6, 8, 3, 4, 5, 2], [2, 6, 5, 1, 7, 8, 0, 3, 4], [5, 4, 8, 7, 6, 1, 0, 3, 2]]),
]


@pytest.mark.parametrize("seed, distance, boards", PINNED)
def test_pinned_seeds_give_their_boards(seed, distance, boards):
    assert solve.random_boards(3, distance, seed=seed).tolist() == boards


def test_a_long_draw_goes_on_with_one_stream():
    # Boards far into one draw, pinned: a draw made in parts goes on where each part ended.
    boards = solve.random_boards(600_000, seed=9)
    assert boards[262_143].tolist() == [1, 0, 5, 2, 6, 3, 7, 4, 8]
    assert boards[262_144].tolist() == [6, 3, 0, 2, 7, 5, 4, 1, 8]
    assert boards[599_999].tolist() == [2, 8, 3, 7, 6, 4, 0, 1, 5]


@pytest.mark.parametrize(
    "call, error, message",
    [
        (lambda: solve.random_boards(10**11, distance=99), solve.NoSuchDistance, "^no such distance"),
        (lambda: solve.random_boards(10**11, distance=-5), solve.NoSuchDistance, ""),
        (lambda: solve.solve_many([], threads=2**40), ValueError, r"threads must be at most 4294967295 \(or None: one per core\), not 1099511627776"),
        (lambda: solve.solve_many([], threads=2**80), ValueError, "threads must be from 1 to 4294967295"),
        (lambda: solve.paths(np.zeros((1, 9), np.uint8), threads=0), ValueError, "threads must be at least 1"),
        (lambda: solve.solve_many([], threads=np.True_), TypeError, "threads must be an int or None, not numpy.bool_"),
        (lambda: solve.path_line("L\udcff"), ValueError, r"move 1 of 'L\\udcff' is not"),
        (lambda: solve.path_line("L\ud800U"), ValueError, "move 1 of"),
        (lambda: solve.path_line("LÜ"), ValueError, "move 1 of 'LÜ' is not"),
        (lambda: solve.path_line(b"LU"), TypeError, "moves must be a str .* not bytes"),
        (lambda: solve.solve([[1, 2, 3], [4, np.True_, 6], [7, 8, None]]), TypeError, "row 1, tile 1 must be an int, or None for the hole, not numpy.bool_"),
        (lambda: solve.solve(memoryview(b"123456780")), TypeError, "a board must be .* not memoryview"),
        (lambda: solve.board_text(memoryview(bytes(9))), TypeError, "not memoryview"),
        (lambda: solve.random_boards(np.True_), TypeError, "n must be an int, not numpy.bool_"),
        (lambda: solve.random_boards(1, distance=np.False_), TypeError, "distance must be an int or None, not numpy.bool_"),
        (lambda: solve.random_boards(1, seed=True), TypeError, "seed must be an int or None, not bool"),
        (lambda: solve.random_boards(1, seed=np.float64(1)), TypeError, "seed must be an int or None, not float64"),
    ],
)
def test_arguments_are_refused_for_what_they_are(call, error, message):
    with pytest.raises(error, match=message):
        call()


def test_failures_of_solve_many_share_an_instance_as_documented():
    texts = ["x", "y", "[[I 2,I 1,I 3],[I 4,I 5,I 6],[I 7,I 8,Loch]]", "[[I 2,I 1,I 3],[I 4,I 5,I 6],[I 7,I 8,Loch]]"]
    results = solve.solve_many(texts)
    assert [type(r) for r in results] == [solve.UnreadableBoard] * 2 + [solve.NoSolution] * 2
    assert results[0] is results[1] and results[2] is results[3] and results[0] is not results[2]
    # A copy raised leaves the shared instance as it was, as the documentation says.
    try:
        raise copy.copy(results[0])
    except solve.UnreadableBoard as raised:
        assert type(raised) is solve.UnreadableBoard and raised.args == results[0].args
    assert results[0].__traceback__ is None and results[1].__traceback__ is None


def test_distances_let_go_of_the_gil():
    # With a switch interval of a thousand seconds the interpreter never takes the GIL from a
    # thread: this thread runs again while the other is inside distances() only if the call
    # let go of it.
    boards = solve.random_boards(3_000_000, seed=4)
    solve.distances(boards[:1])
    state = {"done": False}
    begun = threading.Event()

    def work():
        begun.set()
        solve.distances(boards)
        state["done"] = True

    interval = sys.getswitchinterval()
    sys.setswitchinterval(1000)
    try:
        worker = threading.Thread(target=work)
        worker.start()
        begun.wait()
        during = not state["done"]
        worker.join()
    finally:
        sys.setswitchinterval(interval)
    assert during


PUBLIC_CALLS = [name for name in solve.__all__ if callable(getattr(solve, name)) and not isinstance(getattr(solve, name), type)]


@pytest.mark.parametrize("name", PUBLIC_CALLS)
def test_every_call_has_a_signature_and_numpydoc_sections(name):
    call = getattr(solve, name)
    signature = inspect.signature(call)
    first_line = call.__doc__.split("\n")[0]
    assert first_line.startswith(name + "(") and all(p in first_line for p in signature.parameters), name
    doc = inspect.getdoc(call)
    for section in ("Returns\n-------", "Examples\n--------"):
        assert section in doc, (name, section)
    if signature.parameters:
        assert "Parameters\n----------" in doc, name
        for parameter in signature.parameters:
            assert f"\n{parameter} :" in doc, (name, parameter)
    text = pydoc.render_doc(call, renderer=pydoc.plaintext)
    assert "PyCapsule" not in text and str(signature) in text
