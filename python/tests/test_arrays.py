"""The calls on NumPy arrays of boards, against solve() and the program's answers."""

import itertools
import tracemalloc

import numpy as np
import pytest
from hypothesis import given, settings
from hypothesis import strategies as st

import solve
from conftest import plain_text, rows_of


@pytest.fixture(scope="module")
def arrangements():
    """Every arrangement of the hole and the tiles 1 to 8, as rows of nine cells."""
    return np.array(list(itertools.permutations(range(9))), dtype=np.uint8)


@pytest.fixture(scope="module")
def answers(arrangements):
    """solve() of every arrangement, each from its plain text, many at a time."""
    return solve.solve_many([plain_text(rows_of(cells)) for cells in arrangements])


def test_distances_are_the_lengths_of_the_answers(arrangements, answers):
    distances = solve.distances(arrangements)
    assert distances.dtype == np.int64 and distances.shape == (len(arrangements),)
    expected = np.array([len(a) if isinstance(a, str) else -1 for a in answers], dtype=np.int64)
    # Every signed width holds the same distances; int8 is the compact form of earlier releases.
    for dtype in (np.int8, np.int16, np.int32, np.int64, "int8", np.dtype("i2")):
        narrow = solve.distances(arrangements, dtype=dtype)
        assert narrow.dtype == np.dtype(dtype) and np.array_equal(narrow, expected)
    assert all(isinstance(a, (str, solve.NoSolution)) for a in answers)
    assert np.array_equal(distances, expected)
    assert np.count_nonzero(distances >= 0) == 181440 and distances.max() == 31
    # Three rows of three cells read the same.
    assert np.array_equal(solve.distances(arrangements.reshape(-1, 3, 3)), distances)


def test_first_moves_are_those_of_the_answers(arrangements, answers):
    moves = solve.first_moves(arrangements)
    assert moves.dtype == np.int8
    expected = np.array([solve.MOVES.index(a[0]) if isinstance(a, str) and a else solve.NO_MOVE for a in answers], dtype=np.int8)
    assert np.array_equal(moves, expected)
    # The no-move value of earlier releases, on request.
    earlier = solve.first_moves(arrangements, no_move=-1)
    assert np.array_equal(earlier, np.where(expected == solve.NO_MOVE, -1, expected))


def test_cells_other_than_an_arrangement_are_at_no_distance():
    boards = np.array([[1, 2, 3, 4, 5, 6, 7, 8, 8], [0, 0, 1, 2, 3, 4, 5, 6, 7], [1, 2, 3, 4, 5, 6, 7, 8, 9], [255] * 9], dtype=np.uint8)
    assert solve.distances(boards).tolist() == [-1] * 4
    assert solve.first_moves(boards).tolist() == [solve.NO_MOVE] * 4
    assert solve.first_moves(boards, no_move=-1).tolist() == [-1] * 4
    empty = np.zeros((0, 9), dtype=np.uint8)
    assert solve.distances(empty).shape == (0,) and solve.first_moves(empty).shape == (0,)


def test_an_array_is_read_in_place_without_a_copy():
    # A read-only view into a larger buffer: C-contiguous, not owning its data.
    buffer = np.zeros(9 * 4 + 5, dtype=np.uint8)
    boards = buffer[5:].reshape(4, 9)
    boards[:] = [1, 2, 3, 4, 5, 6, 7, 8, 0]
    boards[1] = [1, 2, 3, 4, 5, 6, 7, 0, 8]
    boards.flags.writeable = False
    assert solve.distances(boards).tolist() == [0, 1, 0, 0]
    assert solve.first_moves(boards).tolist() == [solve.NO_MOVE, solve.MOVES.index("R"), solve.NO_MOVE, solve.NO_MOVE]
    # A million boards (9 MB) take no more memory than their answers (1 MB): NumPy's
    # allocations are traced.
    many = solve.random_boards(10**6, seed=4)
    for shape in ((-1, 9), (-1, 3, 3)):
        tracemalloc.start()
        try:
            solve.distances(many.reshape(shape), dtype=np.int8)
            solve.first_moves(many.reshape(shape))
            peak = tracemalloc.get_traced_memory()[1]
        finally:
            tracemalloc.stop()
        assert 10**6 <= peak < 3 * 10**6
        # The answers as arrays: 31 moves and a length of 8 bytes a board, and no copy.
        tracemalloc.start()
        try:
            solve.paths(many.reshape(shape))
            peak = tracemalloc.get_traced_memory()[1]
        finally:
            tracemalloc.stop()
        assert 39 * 10**6 <= peak < 42 * 10**6


@settings(max_examples=100, deadline=None)
@given(st.permutations(range(9)))
def test_the_boards_along_the_answer_end_at_the_goal(cells):
    board = rows_of(cells)
    try:
        moves = solve.solve(board)
    except solve.NoSolution:
        assert solve.distances(np.array([cells], dtype=np.uint8))[0] == -1
        return
    along = solve.boards_along(board, moves)
    assert len(along) == len(moves)
    assert (along[-1] if along else solve.read_board(plain_text(board))) == solve.GOAL
    assert solve.solve(np.array(cells, dtype=np.uint8).reshape(3, 3)) == moves


@pytest.mark.parametrize("distance", [0, 1, 2, 7, 20, 30, 31])
def test_random_boards_lie_at_the_distance(distance):
    boards = solve.random_boards(2000, distance=distance, seed=distance)
    assert boards.dtype == np.uint8 and boards.shape == (2000, 9)
    assert (solve.distances(boards) == distance).all()
    assert solve.solve(boards[0]) == solve.solve(rows_of(boards[0]))
    assert len(solve.solve(boards[-1])) == distance


def test_the_seed_repeats_the_boards():
    first = solve.random_boards(1000, seed=2**64 - 1)
    assert np.array_equal(first, solve.random_boards(1000, seed=2**64 - 1))
    assert np.array_equal(first[:10], solve.random_boards(10, seed=2**64 - 1))
    assert not np.array_equal(first, solve.random_boards(1000, seed=2**64 - 2))
    assert not np.array_equal(solve.random_boards(1000), solve.random_boards(1000))
    assert np.array_equal(solve.random_boards(50, 12, seed=7), solve.random_boards(50, distance=12, seed=7))


def chi_square(observed, expected):
    return float(((observed - expected) ** 2 / expected).sum())


def chi_square_999(freedom):
    """The 0.999 quantile of the chi-square distribution (Wilson and Hilferty's approximation,
    within a fraction of a percent from 10 degrees of freedom up)."""
    z = 3.0902  # the 0.999 quantile of the normal distribution
    return freedom * (1 - 2 / (9 * freedom) + z * (2 / (9 * freedom)) ** 0.5) ** 3


def test_boards_at_a_small_distance_come_out_uniformly(arrangements):
    distances = solve.distances(arrangements)
    for distance in (5, 7, 9):
        at = arrangements[distances == distance]
        boards = solve.random_boards(200 * len(at), distance=distance, seed=1000 + distance)
        index = {bytes(cells): i for i, cells in enumerate(at)}
        counts = np.bincount([index[bytes(cells)] for cells in boards], minlength=len(at))
        # Every board at the distance, each about as often.
        assert len(counts) == len(at) and counts.min() > 0
        assert chi_square(counts, np.full(len(at), 200.0)) < chi_square_999(len(at) - 1)


def test_boards_at_any_distance_come_out_in_proportion(arrangements):
    # Uniform over all 181,440 boards: the distances as often as the boards at each.
    reachable = solve.distances(arrangements)
    reachable = reachable[reachable >= 0]
    drawn = solve.distances(solve.random_boards(400_000, seed=5))
    assert (drawn >= 0).all()
    share = np.bincount(reachable, minlength=32) / len(reachable)
    counts = np.bincount(drawn, minlength=32)
    expected = share * len(drawn)
    # The distances expected 50 times or more, each its own class; the rest together.
    many = expected >= 50
    observed = np.append(counts[many], counts[~many].sum())
    expected = np.append(expected[many], expected[~many].sum())
    assert chi_square(observed, expected) < chi_square_999(len(observed) - 1)
