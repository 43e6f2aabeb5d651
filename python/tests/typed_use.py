"""A user's script, which `mypy --strict` checks against the package's stubs (python/ci.sh);
it also runs: python typed_use.py."""

import numpy as np
import numpy.typing as npt

import solve


def main() -> None:
    moves: str = solve.solve("[[I 1,I 2,I 3],[I 4,I 8,I 5],[I 7,I 6,Loch]]")
    assert solve.path_line(moves) == "[L,U,R,D]"
    board = solve.read_board(solve.board_text([[1, 2, 3], [4, 5, 6], [7, None, 8]]))
    along = solve.boards_along(board, solve.solve(board))
    assert along[-1] == solve.GOAL
    for letter, after in solve.admitted_moves(solve.GOAL):
        assert letter in solve.MOVES and len(after) == 3
    results = solve.solve_many(["x", solve.board_text(board)], threads=np.int64(2))
    failures = [r for r in results if isinstance(r, solve.Error)]
    assert len(failures) == 1
    boards: npt.NDArray[np.uint8] = solve.random_boards(1000, distance=20, rng=np.random.default_rng(1))
    distances = solve.distances(boards)
    assert int((distances * 10).sum()) == 200_000
    compact = solve.distances(boards, dtype=np.int8)
    first = solve.first_moves(boards, no_move=-1)
    lengths, codes = solve.paths(boards, threads=None)
    assert np.array_equal(lengths, compact) and int(first[0]) == int(codes[0, 0])
    cells = solve.cells(board)
    assert solve.rows(cells) == board and tuple(solve.cells(solve.GOAL)) == solve.GOAL_CELLS
    assert sum(solve.distance_counts()) == 181_440 and solve.NO_MOVE == 4


if __name__ == "__main__":
    main()
