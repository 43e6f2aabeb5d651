"""The Python module's speed, printed, not checked.

    cmake --workflow --preset release && cmake --workflow --preset bench
    venv/bin/python bench/python_bench.py            # or PYTHONPATH=build/python/python

- solve.solve on a board text of 31 moves against solve::solveText called from C++ (a small
  timing program built here against build/release's library);
- solve.distances on 10**7 random boards (one thread) and on all 9! arrangements;
- solve.solve_many on every arrangement as a text against build/release/solve-batch on the
  same texts (bench/arrangements), at the same number of threads;
- solve.solve against a textbook breadth-first search in Python (collections.deque) on a
  seeded sample of boards.

Options: --threads N (default: one per core), --sample N (boards for the textbook search).
"""

import argparse
import collections
import os
import statistics
import subprocess
import sys
import tempfile
import time
from pathlib import Path

import numpy as np

import solve

SOURCE = Path(__file__).resolve().parent.parent
RELEASE = SOURCE / "build" / "release"
HARDEST = "[[I 8,I 6,I 7],[I 2,I 5,I 4],[I 3,Loch,I 1]]"

TIMING_PROGRAM = r"""
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "solve/solve.hpp"

// Times solve::solveText on argv[1], argv[2] times in a row, after as many untimed calls.
int main(int argc, char** argv) {
    if (argc != 3) {
        return 2;
    }
    const std::string text = argv[1];
    const long count = std::atol(argv[2]);
    std::size_t moves = 0;
    for (long i = 0; i < count; ++i) {
        moves += solve::solveText(text)->size();
    }
    const auto start = std::chrono::steady_clock::now();
    for (long i = 0; i < count; ++i) {
        moves += solve::solveText(text)->size();
    }
    const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
    std::printf("%.9f %zu\n", took.count() / static_cast<double>(count), moves);
}
"""


def best_of(call, rounds=5):
    """The shortest of a few timed runs of call(), in seconds."""
    times = []
    for _ in range(rounds):
        start = time.perf_counter()
        call()
        times.append(time.perf_counter() - start)
    return min(times)


def per_call(call, count):
    return best_of(lambda: [call() for _ in range(count)]) / count


def cpp_solve_text(text, count, scratch):
    library = RELEASE / "library" / "libsolve.a"
    if not library.exists():
        return None
    source = scratch / "solve_text_timing.cpp"
    source.write_text(TIMING_PROGRAM)
    program = scratch / "solve_text_timing"
    compiler = os.environ.get("CXX", "c++")
    subprocess.run([compiler, "-O2", "-std=c++20", f"-I{SOURCE / 'include'}", str(source), str(library), "-pthread", "-o", str(program)], check=True)
    times = [float(subprocess.run([str(program), text, str(count)], check=True, capture_output=True, text=True).stdout.split()[0]) for _ in range(5)]
    return min(times)


def textbook_bfs(cells):
    """The moves from nine cells (0 the hole) to the goal by breadth-first search over boards,
    the first in the order L, U, R, D among the shortest, as a textbook writes it."""
    goal = (1, 2, 3, 4, 5, 6, 7, 8, 0)
    start = tuple(cells)
    steps = {"L": (-1, lambda h: h % 3 > 0), "U": (-3, lambda h: h >= 3), "R": (1, lambda h: h % 3 < 2), "D": (3, lambda h: h < 6)}
    parent = {start: None}
    queue = collections.deque([start])
    while queue:
        board = queue.popleft()
        if board == goal:
            moves = []
            while parent[board] is not None:
                board, move = parent[board]
                moves.append(move)
            return "".join(reversed(moves))
        hole = board.index(0)
        for move, (offset, allowed) in steps.items():
            if allowed(hole):
                cells = list(board)
                cells[hole], cells[hole + offset] = cells[hole + offset], 0
                after = tuple(cells)
                if after not in parent:
                    parent[after] = (board, move)
                    queue.append(after)
    return None


def arrangement_texts():
    program = SOURCE / "build" / "bench" / "bench" / "arrangements"
    if program.exists():
        return subprocess.run([str(program)], check=True, capture_output=True).stdout
    import itertools

    def text(cells):
        tiles = ["Loch" if c == 0 else f"I {c}" for c in cells]
        return "[" + ",".join("[" + ",".join(tiles[r * 3 : r * 3 + 3]) + "]" for r in range(3)) + "]\n"

    return "".join(text(p) for p in itertools.permutations(range(9))).encode()


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--threads", type=int, default=len(os.sched_getaffinity(0)))
    parser.add_argument("--sample", type=int, default=200)
    options = parser.parse_args()
    print(f"solve {solve.__version__} from {Path(solve.__file__).parent}, {options.threads} threads")

    # One board of 31 moves.
    assert len(solve.solve(HARDEST)) == 31
    python = per_call(lambda: solve.solve(HARDEST), 2000)
    with tempfile.TemporaryDirectory() as scratch:
        cpp = cpp_solve_text(HARDEST, 20000, Path(scratch))
    line = f"solve.solve, 31 moves:         {python * 1e6:8.2f} us per board"
    if cpp is not None:
        line += f"; solve::solveText in C++ {cpp * 1e6:.2f} us ({python / cpp:.2f}x)"
    print(line)

    # Distances by the million, one thread.
    boards = solve.random_boards(10**7, seed=1)
    solve.distances(boards[:10])
    took = best_of(lambda: solve.distances(boards))
    print(f"solve.distances, 10^7 boards:  {took * 1e3:8.1f} ms, {len(boards) / took / 1e6:.1f} M boards/s")
    took = best_of(lambda: solve.first_moves(boards), 3)
    print(f"solve.first_moves, 10^7:       {took * 1e3:8.1f} ms, {len(boards) / took / 1e6:.1f} M boards/s")
    import itertools

    everything = np.array(list(itertools.permutations(range(9))), dtype=np.uint8)
    took = best_of(lambda: solve.distances(everything))
    print(f"solve.distances, all 9!:       {took * 1e3:8.2f} ms")
    took = best_of(lambda: solve.random_boards(10**7, seed=2), 3)
    print(f"solve.random_boards, 10^7:     {took * 1e3:8.1f} ms")

    # The whole state space as texts, against solve-batch at as many threads.
    data = arrangement_texts()
    texts = data.decode().splitlines()
    took = best_of(lambda: solve.solve_many(texts, threads=options.threads), 3)
    line = f"solve.solve_many, {len(texts)} texts: {took * 1e3:8.1f} ms"
    batch = RELEASE / "solve-batch"
    if batch.exists():
        with tempfile.TemporaryDirectory() as scratch:
            source = Path(scratch) / "arrangements.txt"
            source.write_bytes(data)

            def run_batch():
                with open(source, "rb") as records:
                    subprocess.run([str(batch), "-q", "-j", str(options.threads)], stdin=records, stdout=subprocess.DEVNULL, check=True)

            batch_took = best_of(run_batch, 3)
        line += f"; solve-batch -j {options.threads} {batch_took * 1e3:.1f} ms (solve_many at {batch_took / took:.2f}x its speed)"
    print(line)
    took1 = best_of(lambda: solve.solve_many(texts, threads=1), 3)
    line = f"solve.solve_many, one thread:  {took1 * 1e3:8.1f} ms"
    if batch.exists():
        with tempfile.TemporaryDirectory() as scratch:
            source = Path(scratch) / "arrangements.txt"
            source.write_bytes(data)

            def run_batch_one():
                with open(source, "rb") as records:
                    subprocess.run([str(batch), "-q", "-j", "1"], stdin=records, stdout=subprocess.DEVNULL, check=True)

            batch_took = best_of(run_batch_one, 3)
        line += f"; solve-batch -j 1 {batch_took * 1e3:.1f} ms ({batch_took / took1:.2f}x)"
    print(line)

    # A textbook search in Python against the module, on a seeded sample.
    sample = solve.random_boards(options.sample, seed=3)
    start = time.perf_counter()
    plain = [textbook_bfs(cells) for cells in sample]
    textbook = (time.perf_counter() - start) / len(sample)
    module = per_call(lambda: [solve.solve(cells) for cells in sample], 1) / len(sample)
    assert plain == [solve.solve(cells) for cells in sample], "the textbook search disagrees"
    print(
        f"textbook BFS in Python:        {textbook * 1e3:8.2f} ms per board "
        f"(median {statistics.median(len(m) for m in plain)} moves); solve.solve {module * 1e6:.2f} us: {textbook / module:,.0f}x"
    )


if __name__ == "__main__":
    sys.exit(main())
