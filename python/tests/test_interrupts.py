"""Ctrl-C during a long call: KeyboardInterrupt from inside the call, not after it, with its
threads stopped; and every name of the module pickles, so that process pools work."""

import concurrent.futures
import multiprocessing
import pickle
import subprocess
import sys
import textwrap

import numpy as np
import pytest

import solve
from conftest import plain_text, rows_of

# Each call runs in a process of its own, is interrupted by SIGINT once it has begun (and
# once its threads have started, for a call that starts some), and reports what it saw. The
# signal comes from a thread that waits until the profiler has seen the call begin: no
# sleep, and no race with the call's end, since each call would run for a second or more. While the call works, its threads are alive when the handler runs (the call
# asked for the signals) and gone once it has raised; and a call that ran on to its end
# would have written its whole result, which the peak of the memory shows.
SCRIPT = textwrap.dedent(
    """
    import os, resource, signal, sys, threading
    import numpy, solve

    def tasks():
        return len(os.listdir("/proc/self/task"))

    name = sys.argv[1]
    if name in ("distances", "first_moves"):
        # 10^9 boards of nine zero cells, none of them an arrangement, in memory that is
        # never touched; their distances and moves would take 1 GB.
        boards = numpy.zeros((10**9, 9), numpy.uint8)
    elif name == "paths":
        # The farthest boards, 2.4 million of them: 75 MB of moves.
        boards = numpy.tile(solve.random_boards(4096, distance=31, seed=2), (600, 1))
    texts = ["[[I 8,I 6,I 7],[I 2,I 5,I 4],[I 3,Loch,I 1]]"] * 2_000_000
    CALLS = {
        "distances": (solve._solve.distances, lambda: solve.distances(boards, dtype=numpy.int8)),
        "first_moves": (solve._solve.first_moves, lambda: solve.first_moves(boards)),
        "random_boards": (solve._solve.random_boards, lambda: solve.random_boards(10**8, seed=1)),
        "paths": (solve._solve.paths, lambda: solve.paths(boards, threads=4, dtype=numpy.int8)),
        "solve_many": (solve._solve.solve_many, lambda: solve.solve_many(texts, threads=4)),
    }
    target, call = CALLS[name]
    solve.distances(numpy.zeros((1, 9), numpy.uint8))  # the table, made beforehand

    seen = {}
    def handler(signum, frame):
        seen["tasks"] = tasks()
        raise KeyboardInterrupt

    signal.signal(signal.SIGINT, handler)
    begun = threading.Event()
    def profile(frame, event, arg):
        if event == "c_call" and arg is target:
            begun.set()

    threaded = name in ("paths", "solve_many")
    finished = []
    def interrupt():
        begun.wait()
        # A call on threads of its own is interrupted once they have started (it reads its
        # arguments before), so that the handler sees them at work.
        while threaded and tasks() <= before and not finished:
            pass
        os.kill(os.getpid(), signal.SIGINT)

    interrupter = threading.Thread(target=interrupt)
    interrupter.start()
    before = tasks()
    rss_before = resource.getrusage(resource.RUSAGE_SELF).ru_maxrss
    sys.setprofile(profile)
    try:
        call()
        outcome = "returned"
    except KeyboardInterrupt:
        outcome = "interrupted"
    sys.setprofile(None)
    finished.append(True)
    interrupter.join()
    grown = resource.getrusage(resource.RUSAGE_SELF).ru_maxrss - rss_before
    print(outcome, before, seen.get("tasks"), tasks() + 1, grown // 1024)
    """
)


@pytest.mark.parametrize("name", ["distances", "first_moves", "random_boards", "paths", "solve_many"])
def test_ctrl_c_stops_a_long_call_from_inside(name):
    run = subprocess.run([sys.executable, "-c", SCRIPT, name], capture_output=True, text=True, timeout=300)
    assert run.returncode == 0, run.stderr
    outcome, before, at_handler, after, grown_mb = run.stdout.split()
    assert outcome == "interrupted"
    # The threads are gone when the call has raised (the interrupter thread is counted in
    # `before` and added back to `after`).
    assert int(after) == int(before)
    if name in ("paths", "solve_many"):
        # The handler ran while the call's threads were still at work.
        assert int(at_handler) > int(before), run.stdout
    # Far less than the result that a call run to its end would have written: 1 GB, and
    # for paths 75 MB of moves.
    if name != "solve_many":
        assert int(grown_mb) < (30 if name == "paths" else 300), run.stdout


def test_every_name_pickles_by_name():
    for name in solve.__all__:
        value = getattr(solve, name)
        if callable(value):
            assert pickle.loads(pickle.dumps(value)) is value, name
    error = solve.NoSolution("no solution: the goal board cannot be reached from this board")
    again = pickle.loads(pickle.dumps(error))
    assert type(again) is solve.NoSolution and again.args == error.args
    results = solve.solve_many(["x", "[[I 1,I 2,I 3],[I 4,I 5,I 6],[I 8,I 7,Loch]]", "[[I 1,I 2,I 3],[I 4,I 5,I 6],[I 7,Loch,I 8]]"])
    assert [(type(r), str(r)) for r in pickle.loads(pickle.dumps(results))] == [(type(r), str(r)) for r in results]


TEXTS = [plain_text(rows_of(cells)) for cells in solve.random_boards(64, seed=21)] + ["x"]


def outcome(result):
    return result if isinstance(result, str) else (type(result).__name__, str(result))


def test_process_pools_run_the_calls():
    expected = [outcome(solve.solve_many([t])[0]) for t in TEXTS]
    context = multiprocessing.get_context("spawn")
    with context.Pool(2) as pool:
        many = pool.map(solve.solve_many, [TEXTS[i : i + 8] for i in range(0, len(TEXTS), 8)])
        assert [outcome(r) for part in many for r in part] == expected
        # A failure raised in a worker comes back as its own class.
        with pytest.raises(solve.UnreadableBoard):
            pool.apply(solve.solve, ("x",))
    with concurrent.futures.ProcessPoolExecutor(2, mp_context=context) as executor:
        answers = list(executor.map(solve.solve, TEXTS[:-1]))
        assert answers == expected[:-1]
        boards = solve.random_boards(1000, seed=3)
        distances = list(executor.map(solve.distances, [boards[:500], boards[500:]]))
        assert np.array_equal(np.concatenate(distances), solve.distances(boards))
        with pytest.raises(solve.UnreadableBoard):
            executor.submit(solve.solve, "x").result()
