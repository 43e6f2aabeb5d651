"""Shortest solutions of the sliding-tile puzzle of three rows of three cells.

The answers of the `solve` program, from the same C++ library, without starting a process:

>>> import solve
>>> solve.solve('[[I 1,I 2,I 3],[I 4,I 8,I 5],[I 7,I 6,Loch]]')
'LURD'
>>> solve.path_line('LURD')
'[L,U,R,D]'

A board is a board text in the notation `solve` reads, or rows of tiles: sequences of
sequences, a tile an int or None for the hole (solve.GOAL is the goal so). Moves are a str of
the letters L, U, R and D, each the way the hole travels by one cell.

Every failure is an exception of its own class under solve.Error, carrying the text `solve`
prints for it: UnreadableBoard (a ValueError), NoSolution, QueueExhausted, OutOfMemory (a
MemoryError), and RefusedMove and NoSuchDistance (ValueErrors) of boards_along and
random_boards. Arguments of the wrong kind raise TypeError or ValueError.

solve_many answers many texts on several threads. With NumPy, distances, first_moves and
random_boards work on arrays of boards of shape (n, 9) or (n, 3, 3), dtype uint8, nine
cells in reading order with 0 the hole, in constant time per board.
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

from ._solve import (
    GOAL,
    MOVES,
    Error,
    NoSolution,
    NoSuchDistance,
    OutOfMemory,
    QueueExhausted,
    RefusedMove,
    UnreadableBoard,
    __version__,
    board_text,
    boards_along,
    distances,
    first_moves,
    path_line,
    random_boards,
    read_board,
    solve,
    solve_many,
)

__all__ = [
    "GOAL",
    "MOVES",
    "Error",
    "NoSolution",
    "NoSuchDistance",
    "OutOfMemory",
    "QueueExhausted",
    "RefusedMove",
    "UnreadableBoard",
    "board_text",
    "boards_along",
    "distances",
    "first_moves",
    "path_line",
    "random_boards",
    "read_board",
    "solve",
    "solve_many",
]
