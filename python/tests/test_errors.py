"""The module's failures: one class each under solve.Error, with the program's texts, and
TypeError or ValueError, naming what is wrong, for arguments that are no board."""

import os
import subprocess
import sys
import textwrap

import numpy as np
import pytest
from hypothesis import given, settings
from hypothesis import strategies as st

import solve
from conftest import program_outcome

@pytest.mark.parametrize(
    "call, failure, bases, program_text",
    [
        (lambda: solve.solve("x"), solve.UnreadableBoard, (ValueError,), "x"),
        (lambda: solve.read_board("[[I 1,]]"), solve.UnreadableBoard, (ValueError,), "[[I 1,]]"),
        (lambda: solve.solve("[[I 2,I 1,I 3],[I 4,I 5,I 6],[I 7,I 8,Loch]]"), solve.NoSolution, (), "[[I 2,I 1,I 3],[I 4,I 5,I 6],[I 7,I 8,Loch]]"),
        (lambda: solve.solve([[None, 1, 2], [3, 4, 5], [6, 7, None]]), solve.QueueExhausted, (), "[[Loch,I 1,I 2],[I 3,I 4,I 5],[I 6,I 7,Loch]]"),
        (lambda: solve.boards_along(solve.GOAL, "RD"), solve.RefusedMove, (ValueError,), None),
        (lambda: solve.random_boards(3, distance=32), solve.NoSuchDistance, (ValueError,), None),
        (lambda: solve.random_boards(3, distance=-1), solve.NoSuchDistance, (ValueError,), None),
        (lambda: solve.random_boards(0, distance=10**30), solve.NoSuchDistance, (ValueError,), None),
    ],
)
def test_every_failure_has_its_class_and_text(call, failure, bases, program_text):
    with pytest.raises(failure) as raised:
        call()
    error = raised.value
    assert type(error) is failure
    assert isinstance(error, solve.Error) and all(isinstance(error, base) for base in bases)
    assert error.args == (str(error),) and str(error)
    if program_text is not None:
        assert program_outcome(program_text) == ("failure", str(error))
    # Each failure its own class, and its text its own.
    others = {solve.UnreadableBoard, solve.NoSolution, solve.QueueExhausted, solve.OutOfMemory, solve.RefusedMove, solve.NoSuchDistance} - {failure}
    assert not any(isinstance(error, other) for other in others)


@pytest.mark.parametrize(
    "name, bases",
    [
        ("UnreadableBoard", (solve.Error, ValueError)),
        ("QueueExhausted", (solve.Error,)),
        ("NoSolution", (solve.Error,)),
        ("OutOfMemory", (solve.Error, MemoryError)),
        ("RefusedMove", (solve.Error, ValueError)),
        ("NoSuchDistance", (solve.Error, ValueError)),
    ],
)
def test_each_failure_class_is_named_and_based_as_documented(name, bases):
    failure = getattr(solve, name)
    assert failure.__name__ == name and failure.__module__ == "solve"
    assert failure.__bases__ == bases and failure.__doc__
    assert solve.Error.__bases__ == (Exception,)


def test_out_of_memory_is_a_memory_error():
    assert issubclass(solve.OutOfMemory, solve.Error) and issubclass(solve.OutOfMemory, MemoryError)


def test_running_out_of_memory_raises_out_of_memory():
    # A fresh process whose address space ends where it stands: the distance table cannot be
    # made, which is OutOfMemory, "out of memory"; solve_many answers all the same on the
    # threads it can start. With the address space back, the table is made after all.
    script = textwrap.dedent(
        """
        import resource
        import numpy, solve
        with open("/proc/self/statm") as statm:
            size = int(statm.read().split()[0]) * resource.getpagesize()
        resource.setrlimit(resource.RLIMIT_AS, (size, resource.RLIM_INFINITY))
        outcomes = []
        for call in (
            lambda: solve.distances(numpy.zeros((1, 9), numpy.uint8)),
            lambda: solve.random_boards(1, seed=1),
            lambda: solve.solve_many(["[[I 1,I 2,I 3],[I 4,I 5,I 6],[I 7,Loch,I 8]]"] * 64, threads=8),
        ):
            try:
                outcomes.append(call())
            except solve.OutOfMemory as error:
                outcomes.append(type(error).__name__ + ": " + str(error))
        resource.setrlimit(resource.RLIMIT_AS, (resource.RLIM_INFINITY, resource.RLIM_INFINITY))
        outcomes.append(solve.distances(numpy.array([[1, 2, 3, 4, 5, 6, 7, 0, 8]], numpy.uint8)).tolist())
        print(outcomes)
        """
    )
    run = subprocess.run([sys.executable, "-c", script], capture_output=True, text=True, timeout=120, env=os.environ)
    assert run.returncode == 0, run.stderr
    assert run.stdout.strip() == str(["OutOfMemory: out of memory"] * 2 + [["R"] * 64, [1]])


def test_numpy_is_needed_only_by_the_array_calls():
    script = textwrap.dedent(
        """
        import sys
        sys.modules["numpy"] = None  # no NumPy to import
        import solve
        print(solve.solve([[1, 2, 3], [4, 5, 6], [7, None, 8]]), solve.solve_many(["[[I 1,I 2,I 3],[I 4,I 5,I 6],[I 7,Loch,I 8]]"]))
        for call in (lambda: solve.distances([[1] * 9]), lambda: solve.random_boards(1)):
            try:
                call()
            except ImportError as error:
                print("ImportError")
        """
    )
    run = subprocess.run([sys.executable, "-c", script], capture_output=True, text=True, timeout=60)
    assert run.returncode == 0, run.stderr
    assert run.stdout.split("\n")[:3] == ["R ['R']", "ImportError", "ImportError"]


contiguous = np.zeros((4, 9), dtype=np.uint8)


@pytest.mark.parametrize(
    "call, error, message",
    [
        (lambda: solve.solve(None), TypeError, "board text .* or a sequence of rows .* not NoneType"),
        (lambda: solve.solve(5), TypeError, "not int"),
        (lambda: solve.solve({1: 2}), TypeError, "not dict"),
        (lambda: solve.solve([[1, 2, 3], [4, 1.5, 6]]), TypeError, "row 1, tile 1 must be an int, or None for the hole, not float"),
        (lambda: solve.solve([[1, 2, 3], [4, True, 6]]), TypeError, "row 1, tile 1 .* not bool"),
        (lambda: solve.solve([[1, "2", 3]]), TypeError, "row 0, tile 1 .* not str"),
        (lambda: solve.solve([[1, 2], 3]), TypeError, "row 1 must be a sequence of tiles, not int"),
        (lambda: solve.solve(["[I 1]"]), TypeError, "row 0 must be a sequence of tiles, not str"),
        (lambda: solve.solve([[2**31]]), ValueError, "row 0, tile 0 is 2147483648, beyond the 32-bit numbers"),
        (lambda: solve.solve([[-(2**31) - 1]]), ValueError, "beyond the 32-bit numbers"),
        (lambda: solve.solve("123456780"), solve.UnreadableBoard, "^Prelude.read: no parse$"),
        (lambda: solve.solve(np.arange(9, dtype=np.int64)), TypeError, "dtype uint8, not int64"),
        (lambda: solve.solve(np.arange(8, dtype=np.uint8)), ValueError, r"shape \(9,\) or \(3, 3\), not \(8,\)"),
        (lambda: solve.read_board([[1]]), TypeError, "board text must be a str or bytes, not list"),
        (lambda: solve.path_line("LUX"), ValueError, "move 2 of 'LUX' is not"),
        (lambda: solve.path_line(["L"]), TypeError, "moves must be a str .* not list"),
        (lambda: solve.boards_along(solve.GOAL, None), TypeError, "moves must be a str"),
        (lambda: solve.solve_many("[[I 1]]"), TypeError, "not one text"),
        (lambda: solve.solve_many(None), TypeError, "iterable of board texts, not NoneType"),
        (lambda: solve.solve_many(["x", 1]), TypeError, "text 1 must be a str or bytes, not int"),
        (lambda: solve.solve_many([], threads=0), ValueError, "threads must be at least 1"),
        (lambda: solve.solve_many([], threads=2.0), TypeError, "threads must be an int or None, not float"),
        (lambda: solve.distances("123456780"), TypeError, "numpy.ndarray of dtype uint8, not str"),
        (lambda: solve.distances([[1, 2, 3, 4, 5, 6, 7, 8, 0]]), TypeError, "numpy.ndarray of dtype uint8, not list"),
        (lambda: solve.distances(np.array([[1, 2], [3]], dtype=object)), TypeError, "dtype uint8, not object"),
        (lambda: solve.distances(contiguous.astype(np.int64)), TypeError, "dtype uint8, not int64"),
        (lambda: solve.distances(contiguous.astype(np.float32)), TypeError, "dtype uint8, not float32"),
        (lambda: solve.distances(np.zeros((4, 18), np.uint8)[:, ::2]), ValueError, "C-contiguous"),
        (lambda: solve.first_moves(np.zeros((9, 4), np.uint8).T), ValueError, "C-contiguous"),
        (lambda: solve.distances(np.zeros((4, 8), np.uint8)), ValueError, r"shape \(n, 9\) or \(n, 3, 3\), not \(4, 8\)"),
        (lambda: solve.distances(np.zeros(9, np.uint8)), ValueError, r"not \(9,\)"),
        (lambda: solve.distances(np.zeros((2, 3, 4), np.uint8)), ValueError, r"not \(2, 3, 4\)"),
        (lambda: solve.random_boards(-1), ValueError, "n must be a count of boards, not -1"),
        (lambda: solve.random_boards(1.0), TypeError, "n must be an int, not float"),
        (lambda: solve.random_boards(1, distance="3"), TypeError, "distance must be an int or None, not str"),
        (lambda: solve.random_boards(1, seed=-1), ValueError, r"seed must be an int from 0 to 2\*\*64 - 1, not -1"),
        (lambda: solve.random_boards(1, seed=2**64), ValueError, "seed must be an int from 0"),
        (lambda: solve.random_boards(1, seed=1.5), TypeError, "seed must be an int or None, not float"),
    ],
)
def test_bad_arguments_say_what_is_wrong(call, error, message):
    with pytest.raises(error, match=message):
        call()


def test_a_ragged_sequence_is_a_board_of_its_shape():
    # Rows of any lengths are boards, as in the notation; only arrays must be regular.
    with pytest.raises(solve.NoSolution):
        solve.solve([[1, 2], [3]])
    assert solve.board_text([[1, 2], [3], []]) == "[[I 1,I 2],[I 3],[]]"


python_values = st.recursive(
    st.one_of(st.none(), st.booleans(), st.integers(), st.floats(), st.text(max_size=8), st.binary(max_size=8)),
    lambda inner: st.one_of(st.lists(inner, max_size=4), st.tuples(inner, inner), st.dictionaries(st.text(max_size=2), inner, max_size=2)),
    max_leaves=12,
)


@settings(max_examples=300, deadline=None)
@given(python_values)
def test_nothing_else_escapes(value):
    for call in (solve.solve, solve.board_text, solve.read_board, lambda v: solve.boards_along(v, "L"), lambda v: solve.path_line(v), solve.distances):
        try:
            call(value)
        except (solve.Error, TypeError, ValueError):
            pass
