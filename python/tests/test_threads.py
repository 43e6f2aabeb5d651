"""solve_many and distances from eight Python threads at once: the GIL is let go while they
run, and every thread gets the answers of one thread alone."""

import threading

import numpy as np

import solve
from conftest import plain_text, rows_of

THREADS = 8


def at_once(work):
    """work(i) on THREADS threads started together; their results by i."""
    start = threading.Barrier(THREADS)
    results = [None] * THREADS
    errors = []

    def run(i):
        try:
            start.wait()
            results[i] = work(i)
        except BaseException as error:  # noqa: BLE001 - the test reports it
            errors.append(error)

    threads = [threading.Thread(target=run, args=(i,)) for i in range(THREADS)]
    for thread in threads:
        thread.start()
    for thread in threads:
        thread.join()
    assert not errors, errors
    return results


def test_threads_at_once_get_the_answers_of_one():
    boards = solve.random_boards(20_000, seed=11)
    # Beside the boards that can reach the goal, as many that cannot (two tiles swapped).
    swapped = boards.copy()
    swapped[:, [0, 1]] = swapped[:, [1, 0]]
    swapped[(swapped[:, 0] == 0) | (swapped[:, 1] == 0)] = [2, 1, 3, 4, 5, 6, 7, 8, 0]
    everything = np.concatenate([boards, swapped])
    texts = [plain_text(rows_of(cells)) for cells in everything] + ["x", "[[Loch,I 1,I 2],[I 3,I 4,I 5],[I 6,I 7,Loch]]"]
    alone = solve.solve_many(texts, threads=1)
    distances = solve.distances(everything)
    assert (distances[: len(boards)] >= 0).all() and (distances[len(boards) :] == -1).all()

    def work(i):
        # Half the threads let solve_many use several threads of its own.
        return solve.solve_many(texts, threads=None if i % 2 else 1), solve.distances(everything), solve.first_moves(everything)

    moves = solve.first_moves(everything)
    expected = [(a if isinstance(a, str) else (type(a), str(a))) for a in alone]
    for answers, theirs, first in at_once(work):
        assert [(a if isinstance(a, str) else (type(a), str(a))) for a in answers] == expected
        assert np.array_equal(theirs, distances) and np.array_equal(first, moves)
    assert [len(a) for a in alone[: len(boards)]] == distances[: len(boards)].tolist()


def test_the_table_is_made_once_for_threads_that_ask_at_once():
    # In a fresh interpreter, the first calls of eight threads race to make the table.
    import subprocess
    import sys
    import textwrap

    script = textwrap.dedent(
        """
        import threading, numpy, solve
        boards = numpy.array([[1, 2, 3, 4, 5, 6, 7, 0, 8]] * 1000, numpy.uint8)
        start = threading.Barrier(8)
        results = []
        def run():
            start.wait()
            results.append(solve.distances(boards).tolist())
        threads = [threading.Thread(target=run) for _ in range(8)]
        for t in threads: t.start()
        for t in threads: t.join()
        print(len(results), all(r == [1] * 1000 for r in results))
        """
    )
    run = subprocess.run([sys.executable, "-c", script], capture_output=True, text=True, timeout=60)
    assert run.returncode == 0, run.stderr
    assert run.stdout.split() == ["8", "True"]
