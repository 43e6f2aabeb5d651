"""Shortest solutions of the sliding-tile puzzle of three rows of three cells.

The answers of the `solve` program, from the same C++ library, without starting a process:

>>> import solve
>>> solve.solve('[[I 1,I 2,I 3],[I 4,I 8,I 5],[I 7,I 6,Loch]]')
'LURD'
>>> solve.path_line('LURD')
'[L,U,R,D]'

A board is a board text in the notation `solve` reads, rows of tiles (sequences of
sequences, a tile an int or None for the hole, so that 0 is the tile `I 0`; solve.GOAL is the
goal so), or a NumPy uint8 array of nine cells in reading order, where 0 is the hole
(solve.GOAL_CELLS is the goal so; solve.cells and solve.rows convert). Moves are a str of the
letters L, U, R and D, each the way the hole travels by one cell.

Every failure is an exception of its own class under solve.Error, carrying the text `solve`
prints for it: UnreadableBoard (a ValueError), NoSolution, QueueExhausted, OutOfMemory (a
MemoryError), and RefusedMove and NoSuchDistance (ValueErrors) of boards_along and
random_boards. Arguments of the wrong kind raise TypeError or ValueError.

solve_many answers many texts on several threads. With NumPy, distances, first_moves, paths
and random_boards work on arrays of boards of shape (n, 9) or (n, 3, 3), dtype uint8, nine
cells in reading order with 0 the hole, in constant time per board. Every long call stops at
Ctrl-C (KeyboardInterrupt) within milliseconds, and every name pickles, for process pools.
"""

try:
    from ._solve import __version__
except ModuleNotFoundError as missing:
    if missing.name != __name__ + "._solve":
        raise
    raise ImportError(
        f"solve's extension solve._solve is not built beside {__file__}: this is the source tree's "
        "package, which has none. Install the module (pip install --no-build-isolation . from the "
        "top of the source tree, or pip install -e . to work on it) or put a build's package first "
        "on the path (PYTHONPATH=build/python/python after cmake --workflow --preset python)",
        name=__name__,
    ) from None

from . import _solve
from ._solve import (
    GOAL,
    GOAL_CELLS,
    LARGEST_DISTANCE,
    MOVES,
    NO_MOVE,
    Error,
    NoSolution,
    NoSuchDistance,
    OutOfMemory,
    QueueExhausted,
    RefusedMove,
    UnreadableBoard,
)

__all__ = [
    "GOAL",
    "GOAL_CELLS",
    "LARGEST_DISTANCE",
    "MOVES",
    "NO_MOVE",
    "Error",
    "NoSolution",
    "NoSuchDistance",
    "OutOfMemory",
    "QueueExhausted",
    "RefusedMove",
    "UnreadableBoard",
    "admitted_moves",
    "board_text",
    "boards_along",
    "cells",
    "distance_counts",
    "distances",
    "first_moves",
    "path_line",
    "paths",
    "random_boards",
    "read_board",
    "rows",
    "solve",
    "solve_many",
]


def solve(board):
    """solve(board) -> str

    The shortest moves from the board to the goal, one letter each: the answer the `solve`
    program prints for it, without brackets and commas.

    Parameters
    ----------
    board : str, bytes, sequence of sequences of int or None, or numpy.ndarray
        A board text in the notation (str or bytes, read exactly as `solve` reads its
        argument; a str as UTF-8); rows of tiles of any shape, a tile an int (0 is the tile
        ``I 0``) or None for the hole; or a NumPy uint8 array of shape (9,) or (3, 3), nine
        cells in reading order with 0 the hole.

    Returns
    -------
    str
        Each move the way the hole travels: L, U, R or D; "" at the goal. Among equally
        short answers, the first when compared move by move with L before U before R
        before D.

    Raises
    ------
    UnreadableBoard, NoSolution, QueueExhausted, OutOfMemory
        Where `solve` fails (all solve.Error), with its text.
    TypeError, ValueError
        For what is no board at all.

    Examples
    --------
    >>> solve.solve('[[I 1,I 2,I 3],[I 4,I 8,I 5],[I 7,I 6,Loch]]')
    'LURD'
    >>> solve.solve([[1, 2, 3], [4, 5, 6], [7, None, 8]])
    'R'
    """
    return _solve.solve(board)


def read_board(text):
    """read_board(text) -> tuple[tuple[int | None, ...], ...]

    The board of a board text, read as `solve` reads its argument.

    Parameters
    ----------
    text : str or bytes
        A board text in the notation.

    Returns
    -------
    tuple of tuples
        The rows, each a tuple of tiles: an int for a numbered tile, None for the hole.

    Raises
    ------
    UnreadableBoard
        When the text is not a board in the notation.
    TypeError
        For what is no text.

    Examples
    --------
    >>> solve.read_board('[[I 1,Loch],[I 0x1F]]')
    ((1, None), (31,))
    """
    return _solve.read_board(text)


def board_text(board):
    """board_text(board) -> str

    The board in the notation, in the plain form that read_board reads back as the same
    board.

    Parameters
    ----------
    board : board
        Anything solve() takes.

    Returns
    -------
    str
        Rows in brackets, each tile ``Loch`` or ``I n``.

    Raises
    ------
    UnreadableBoard
        For a text that is no board.
    TypeError, ValueError
        For what is no board at all.

    Examples
    --------
    >>> solve.board_text([[1, 2, 3], [4, 5, 6], [7, None, 8]])
    '[[I 1,I 2,I 3],[I 4,I 5,I 6],[I 7,Loch,I 8]]'
    """
    return _solve.board_text(board)


def path_line(moves):
    """path_line(moves) -> str

    The moves as `solve` prints them, without the line feed.

    Parameters
    ----------
    moves : str
        The letters L, U, R and D.

    Returns
    -------
    str
        The letters between brackets, separated by commas.

    Raises
    ------
    TypeError, ValueError
        For what is not a str of those letters.

    Examples
    --------
    >>> solve.path_line('LURD')
    '[L,U,R,D]'
    """
    return _solve.path_line(moves)


def boards_along(board, moves):
    """boards_along(board, moves) -> list[tuple[tuple[int | None, ...], ...]]

    The board after each of the moves, in order, made as the search makes them; the last is
    the goal when the moves are solve(board).

    Parameters
    ----------
    board : board
        Anything solve() takes.
    moves : str
        The letters L, U, R and D.

    Returns
    -------
    list of tuples of tuples
        One board, as read_board gives it, for each move.

    Raises
    ------
    RefusedMove
        When the board at hand refuses a move.
    TypeError, ValueError
        For what is no board, or no moves.

    Examples
    --------
    >>> solve.boards_along(solve.GOAL, 'L')
    [((1, 2, 3), (4, 5, 6), (7, None, 8))]
    """
    return _solve.boards_along(board, moves)


def admitted_moves(board):
    """admitted_moves(board) -> list[tuple[str, tuple[tuple[int | None, ...], ...]]]

    The moves the board admits, in the order L, U, R, D, each with the board it gives:
    exactly the moves the search tries from it.

    Parameters
    ----------
    board : board
        Anything solve() takes.

    Returns
    -------
    list of (str, tuple of tuples)
        The letter of each move the board does not refuse, and the board after it.

    Raises
    ------
    UnreadableBoard
        For a text that is no board.
    TypeError, ValueError
        For what is no board at all.

    Examples
    --------
    >>> [move for move, board in solve.admitted_moves(solve.GOAL)]
    ['L', 'U']
    >>> solve.admitted_moves(solve.GOAL)[0]
    ('L', ((1, 2, 3), (4, 5, 6), (7, None, 8)))
    """
    return _solve.admitted_moves(board)


def cells(board):
    """cells(board) -> numpy.ndarray

    The nine cells of a board of three rows of three that holds the hole and the tiles 1 to
    8 once each, in reading order with 0 the hole: the board as the array calls take it.
    Needs NumPy.

    Parameters
    ----------
    board : board
        Anything solve() takes. In rows of tiles the hole is None (0 is the tile ``I 0``); in
        the cells it is 0.

    Returns
    -------
    numpy.ndarray
        Nine cells, dtype uint8, shape (9,).

    Raises
    ------
    ValueError
        When the board is not three rows of three holding the hole and the tiles 1 to 8.
    UnreadableBoard, TypeError
        For what is no board.

    Examples
    --------
    >>> solve.cells('[[I 1,I 2,I 3],[I 4,I 5,I 6],[I 7,Loch,I 8]]')
    array([1, 2, 3, 4, 5, 6, 7, 0, 8], dtype=uint8)
    >>> solve.cells(solve.GOAL).tolist() == list(solve.GOAL_CELLS)
    True
    """
    return _solve.cells(board)


def rows(cells):
    """rows(cells) -> tuple[tuple[int | None, ...], ...]

    The board of nine cells as rows of tiles, as read_board gives a board: the cell 0 is the
    hole, None in the rows; any other value v the tile ``I v``.

    Parameters
    ----------
    cells : numpy.ndarray
        Nine cells of dtype uint8, shape (9,) or (3, 3).

    Returns
    -------
    tuple of tuples
        Three rows of three tiles.

    Raises
    ------
    TypeError, ValueError
        For what is not nine cells of dtype uint8.

    Examples
    --------
    >>> import numpy
    >>> solve.rows(numpy.array([1, 2, 3, 4, 5, 6, 7, 0, 8], numpy.uint8))
    ((1, 2, 3), (4, 5, 6), (7, None, 8))
    """
    return _solve.rows(cells)


def solve_many(texts, threads=None):
    """solve_many(texts, threads=None) -> list[str | solve.Error]

    solve() of many board texts at once, on up to `threads` threads, while other Python
    threads run.

    Parameters
    ----------
    texts : iterable of str or bytes
        Board texts.
    threads : int or None
        The most threads to answer on (from 1); None for one per core.

    Returns
    -------
    list
        In the order of the texts: the moves (a str) where there is an answer, and in place
        of a failure the exception that solve() would raise for it, not raised: an instance
        of UnreadableBoard, NoSolution, QueueExhausted or OutOfMemory (all solve.Error). Texts
        that fail alike share one instance (a new one for each would cost more than a third
        of the call at many threads): raise copy.copy(result) where its traceback matters.

    Raises
    ------
    OutOfMemory
        When the answers cannot be held.
    TypeError, ValueError
        For what is no iterable of texts, or no thread count.
    KeyboardInterrupt
        At Ctrl-C, within milliseconds, the threads stopped.

    Examples
    --------
    >>> solve.solve_many(['[[I 1,I 2,I 3],[I 4,I 5,I 6],[I 7,Loch,I 8]]', 'x'])
    ['R', UnreadableBoard('Prelude.read: no parse')]
    """
    return _solve.solve_many(texts, threads)


def _signed_bytes(dtype):
    """The width in bytes of a signed integer dtype for distances."""
    import numpy

    kind = numpy.dtype(dtype)
    if kind.kind != "i" or kind.itemsize not in (1, 2, 4, 8):
        raise TypeError(f"dtype must be a signed integer type (numpy.int8 to numpy.int64), not {kind}")
    return kind.itemsize


def distances(boards, dtype="int64"):
    """distances(boards, dtype='int64') -> numpy.ndarray

    The number of moves from each board to the goal, len(solve(board)). Needs NumPy.

    Parameters
    ----------
    boards : numpy.ndarray
        C-contiguous, dtype uint8, shape (n, 9) or (n, 3, 3): each board its nine cells in
        reading order, 0 the hole. Read in place, never copied, while other Python threads
        run.
    dtype : numpy dtype, default numpy.int64
        A signed integer type for the distances; int64, in which sums, squares and
        products of distances do not overflow, unless asked otherwise (numpy.int8 is the
        compact form, a byte a board).

    Returns
    -------
    numpy.ndarray
        n distances of the dtype; -1 where the goal cannot be reached, and for rows that
        are not the hole and the tiles 1 to 8 once each.

    Raises
    ------
    TypeError, ValueError
        For what is no such array, or no such dtype.
    KeyboardInterrupt
        At Ctrl-C, within milliseconds.

    Examples
    --------
    >>> import numpy
    >>> solve.distances(numpy.array([[1, 2, 3, 4, 5, 6, 7, 0, 8], [2, 1, 3, 4, 5, 6, 7, 8, 0]], numpy.uint8))
    array([ 1, -1])
    """
    return _solve.distances(boards, _signed_bytes(dtype))


def first_moves(boards, no_move=NO_MOVE):
    """first_moves(boards, no_move=solve.NO_MOVE) -> numpy.ndarray

    The first move of solve(board) for each board, as its index in solve.MOVES ("LURD"): 0
    for L, 1 for U, 2 for R, 3 for D. Needs NumPy.

    Parameters
    ----------
    boards : numpy.ndarray
        As for distances().
    no_move : int, default solve.NO_MOVE
        The value at the goal and where distances() is -1: solve.NO_MOVE (4), one past the
        last index of solve.MOVES, so that solve.MOVES[m] raises IndexError rather than pick
        a move; -1 for the value of earlier releases (any int8 value but 0
        to 3 may be asked for).

    Returns
    -------
    numpy.ndarray
        n moves, dtype int8.

    Raises
    ------
    TypeError, ValueError
        For what is no such array, or no such value.
    KeyboardInterrupt
        At Ctrl-C, within milliseconds.

    Examples
    --------
    >>> import numpy
    >>> solve.first_moves(numpy.array([solve.GOAL_CELLS, [1, 2, 3, 4, 5, 6, 7, 0, 8]], numpy.uint8))
    array([4, 2], dtype=int8)
    """
    return _solve.first_moves(boards, no_move)


def paths(boards, threads=None, dtype="int64"):
    """paths(boards, threads=None, dtype='int64') -> tuple[numpy.ndarray, numpy.ndarray]

    The answer of each board, as arrays: solve_many() of the boards as texts, without a text
    or a str made. Needs NumPy.

    Parameters
    ----------
    boards : numpy.ndarray
        As for distances(); read in place, never copied, without the GIL.
    threads : int or None
        The most threads to answer on (from 1); None for one per core.
    dtype : numpy dtype, default numpy.int64
        The signed integer type of the lengths, as for distances().

    Returns
    -------
    lengths : numpy.ndarray
        distances(boards, dtype): n lengths, -1 where the goal cannot be reached.
    moves : numpy.ndarray
        uint8, shape (n, 31): the moves of each answer as indices into solve.MOVES, then
        solve.NO_MOVE up to the end of the row (only NO_MOVE where the length is 0 or -1).

    Raises
    ------
    TypeError, ValueError
        For what is no such array, or no thread count.
    KeyboardInterrupt
        At Ctrl-C, within milliseconds, the threads stopped.

    Examples
    --------
    >>> import numpy
    >>> lengths, moves = solve.paths(solve.cells('[[I 1,I 2,I 3],[I 4,I 8,I 5],[I 7,I 6,Loch]]').reshape(1, 9))
    >>> lengths, moves[0, :6]
    (array([4]), array([0, 1, 2, 3, 4, 4], dtype=uint8))
    >>> ''.join(solve.MOVES[m] for m in moves[0, :lengths[0]])
    'LURD'
    """
    return _solve.paths(boards, threads, _signed_bytes(dtype))


def _seed_of(seed):
    """A seed of random_boards as the library's: an int, or one drawn from a NumPy Generator
    or SeedSequence (None: none)."""
    if seed is None or isinstance(seed, int) or hasattr(type(seed), "__index__"):
        return seed
    import numpy

    if isinstance(seed, numpy.random.Generator):
        return int(seed.integers(0, 2**64, dtype=numpy.uint64))
    if isinstance(seed, numpy.random.SeedSequence):
        return int(seed.generate_state(1, numpy.uint64)[0])
    raise TypeError(f"seed must be an int or None, not {type(seed).__name__} (or a numpy.random.Generator or SeedSequence)")


def random_boards(n, distance=None, seed=None, *, rng=None):
    """random_boards(n, distance=None, seed=None, *, rng=None) -> numpy.ndarray

    n boards drawn independently and uniformly among all boards that can reach the goal,
    or among those `distance` moves from it. Needs NumPy.

    Parameters
    ----------
    n : int
        The count of boards.
    distance : int or None
        The distance of every board, 0 to 31; None for any.
    seed : int, numpy.random.Generator, numpy.random.SeedSequence or None
        An int from 0 to 2**64 - 1 gives the same boards on every platform; a Generator or
        SeedSequence gives a seed of its stream; None draws a seed from the system.
    rng : as seed
        The same, by the name of the Scientific Python convention; give one or the other.

    Returns
    -------
    numpy.ndarray
        uint8, shape (n, 9): each board nine cells in reading order, 0 the hole.

    Raises
    ------
    NoSuchDistance
        When no board lies at the distance (outside 0 to 31), before anything is made.
    TypeError, ValueError
        For what is no count, distance or seed.
    KeyboardInterrupt
        At Ctrl-C, within milliseconds.

    Examples
    --------
    >>> boards = solve.random_boards(3, distance=20, seed=1)
    >>> boards.shape, solve.distances(boards).tolist()
    ((3, 9), [20, 20, 20])
    """
    if rng is not None:
        if seed is not None:
            raise TypeError("random_boards takes seed or rng, not both")
        seed = rng
    return _solve.random_boards(n, distance, _seed_of(seed))


def distance_counts():
    """distance_counts() -> tuple[int, ...]

    How many boards lie at each distance from the goal, 0 to 31: together the 181,440
    arrangements that can reach it.

    Returns
    -------
    tuple of int
        32 counts, the count at distance d at index d.

    Examples
    --------
    >>> counts = solve.distance_counts()
    >>> counts[:4], counts[31], sum(counts)
    ((1, 2, 4, 8), 2, 181440)
    """
    return _solve.distance_counts()

