"""The Python module's speed, printed, not checked.

    cmake --workflow --preset release && cmake --workflow --preset bench
    venv/bin/python bench/python_bench.py            # or PYTHONPATH=build/python/python

- solve.solve on a board text of 31 moves against solve::solveText called from C++ (a small
  timing program built here against build/release's library);
- solve.distances on 10**7 random boards (one thread) and on all 9! arrangements;
- solve.solve_many on every arrangement as a text against build/release/solve-batch on the
  same texts (bench/arrangements), at the same number of threads;
- solve.paths on all 9! arrangements as an array against solve-batch on them as texts, at 1
  thread and at as many threads as solve_many;
- the bound that making one str per answer under the GIL sets on solve_many (the same
  objects made by pickle.loads, which makes them as the module does), and the cost of a new
  exception instance per failure;
- the time from Ctrl-C (SIGINT) to KeyboardInterrupt in each long call, in a process of its
  own;
- solve.solve against a textbook breadth-first search in Python (collections.deque) on a
  seeded sample of boards.

It runs against this release's module and against earlier ones (which lack solve.paths),
so that the figures can be set side by side.

Options: --threads N (default: one per core), --sample N (boards for the textbook search).
"""

import argparse
import collections
import itertools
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
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

#include "solve/solve.hpp"

namespace {

double seconds(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

}  // namespace

// text COUNT: the time of one solve::solveText(text), the best of five runs of COUNT calls.
// --texts FILE THREADS: the time of solve::solveTexts on the lines of FILE, the best of five.
int main(int argc, char** argv) {
    if (argc != 3 && argc != 4) {
        return 2;
    }
    double best = 1e9;
    std::size_t moves = 0;
    if (argc == 3) {
        const std::string text = argv[1];
        const long count = std::atol(argv[2]);
        for (int round = 0; round < 5; ++round) {
            const auto start = std::chrono::steady_clock::now();
            for (long i = 0; i < count; ++i) {
                moves += solve::solveText(text)->size();
            }
            best = std::min(best, seconds(start) / static_cast<double>(count));
        }
    } else {
        std::ifstream file(argv[2]);
        std::vector<std::string> lines;
        for (std::string line; std::getline(file, line);) {
            lines.push_back(line);
        }
        const std::vector<std::string_view> texts(lines.begin(), lines.end());
        for (int round = 0; round < 5; ++round) {
            const auto start = std::chrono::steady_clock::now();
            moves += solve::solveTexts(texts, static_cast<unsigned>(std::atoi(argv[3])))->size();
            best = std::min(best, seconds(start));
        }
    }
    std::printf("%.9f %zu\n", best, moves);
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


def timing_program(scratch):
    """The C++ timing program, built against the release build's library; None without it."""
    library = RELEASE / "library" / "libsolve.a"
    if not library.exists():
        return None
    source = scratch / "solve_timing.cpp"
    source.write_text(TIMING_PROGRAM)
    program = scratch / "solve_timing"
    compiler = os.environ.get("CXX", "c++")
    subprocess.run([compiler, "-O2", "-std=c++20", f"-I{SOURCE / 'include'}", str(source), str(library), "-pthread", "-o", str(program)], check=True)
    return program


def timed(program, *arguments):
    return float(subprocess.run([str(program), *map(str, arguments)], check=True, capture_output=True, text=True).stdout.split()[0])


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
    def text(cells):
        tiles = ["Loch" if c == 0 else f"I {c}" for c in cells]
        return "[" + ",".join("[" + ",".join(tiles[r * 3 : r * 3 + 3]) + "]" for r in range(3)) + "]\n"

    return "".join(text(p) for p in itertools.permutations(range(9))).encode()


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--threads", type=int, default=len(os.sched_getaffinity(0)))
    parser.add_argument("--sample", type=int, default=200)
    options = parser.parse_args()
    print(f"solve {solve.__version__} from {Path(solve.__file__).parent}, {options.threads} threads, load {os.getloadavg()[0]:.1f}")
    with tempfile.TemporaryDirectory() as scratch:
        run(options, Path(scratch))


INTERRUPT_SCRIPT = r"""
import os, signal, sys, threading, time
import numpy, solve

name = sys.argv[1]
native = getattr(getattr(solve, "_solve", solve), name)
boards = numpy.zeros((10**9, 9), numpy.uint8) if name in ("distances", "first_moves") else None
if name == "paths":
    boards = numpy.tile(solve.random_boards(4096, distance=31, seed=2), (2000, 1))
texts = ["[[I 8,I 6,I 7],[I 2,I 5,I 4],[I 3,Loch,I 1]]"] * 3_000_000 if name == "solve_many" else None
calls = {
    "distances": lambda: solve.distances(boards),
    "first_moves": lambda: solve.first_moves(boards),
    "random_boards": lambda: solve.random_boards(2 * 10**8, seed=1),
    "paths": lambda: solve.paths(boards),
    "solve_many": lambda: solve.solve_many(texts),
}
solve.distances(numpy.zeros((1, 9), numpy.uint8))
begun = threading.Event()
sent = []

def profile(frame, event, arg):
    if event == "c_call" and arg is native:
        begun.set()

def interrupt():
    begun.wait()
    # Well inside the call: a tenth of a second after it began.
    time.sleep(0.1)
    sent.append(time.perf_counter())
    os.kill(os.getpid(), signal.SIGINT)

threading.Thread(target=interrupt, daemon=True).start()
sys.setprofile(profile)
start = time.perf_counter()
try:
    calls[name]()
    print("returned", time.perf_counter() - start)
except KeyboardInterrupt:
    print("interrupted", time.perf_counter() - sent[0])
"""


def run_batch_at(batch, source, threads):
    def run_batch():
        with open(source, "rb") as records:
            subprocess.run([str(batch), "-q", "-j", str(threads)], stdin=records, stdout=subprocess.DEVNULL, check=True)

    return run_batch


def interrupt_latency(name):
    """The time from SIGINT to KeyboardInterrupt in a long call, or None where the call
    ran to its end first."""
    run = subprocess.run([sys.executable, "-c", INTERRUPT_SCRIPT, name], capture_output=True, text=True, check=True)
    outcome, seconds = run.stdout.split()
    return float(seconds) if outcome == "interrupted" else None


def run(options, scratch):
    program = timing_program(scratch)

    # One board of 31 moves.
    assert len(solve.solve(HARDEST)) == 31
    python = per_call(lambda: solve.solve(HARDEST), 5000)
    line = f"solve.solve, 31 moves:         {python * 1e6:8.2f} us per board"
    if program is not None:
        cpp = timed(program, HARDEST, 20000)
        line += f"; solve::solveText from C++ {cpp * 1e6:.2f} us (Python takes {python / cpp:.2f}x)"
    print(line)

    # Distances by the million, one thread.
    boards = solve.random_boards(10**7, seed=1)
    solve.distances(boards[:10])
    took = best_of(lambda: solve.distances(boards))
    print(f"solve.distances, 10^7 boards:  {took * 1e3:8.1f} ms, {len(boards) / took / 1e6:.1f} M boards/s")
    took = best_of(lambda: solve.first_moves(boards), 3)
    print(f"solve.first_moves, 10^7:       {took * 1e3:8.1f} ms, {len(boards) / took / 1e6:.1f} M boards/s")
    everything = np.array(list(itertools.permutations(range(9))), dtype=np.uint8)
    took = best_of(lambda: solve.distances(everything))
    print(f"solve.distances, all 9!:       {took * 1e3:8.2f} ms")
    took = best_of(lambda: solve.random_boards(10**7, seed=2), 3)
    print(f"solve.random_boards, 10^7:     {took * 1e3:8.1f} ms")

    # The whole state space as texts, against solve-batch (and solveTexts from C++) at as
    # many threads.
    data = arrangement_texts()
    source = scratch / "arrangements.txt"
    source.write_bytes(data)
    texts = data.decode().splitlines()
    batch = RELEASE / "solve-batch"
    for threads in sorted({options.threads, 1}, reverse=True):
        took = best_of(lambda: solve.solve_many(texts, threads=threads))
        line = f"solve.solve_many, {len(texts)} texts, {threads:2} threads: {took * 1e3:7.1f} ms"
        if batch.exists():

            batch_took = best_of(run_batch_at(batch, source, threads))
            line += f"; solve-batch -j {threads} {batch_took * 1e3:.1f} ms (solve_many at {batch_took / took:.2f}x its speed)"
        if program is not None:
            line += f"; solveTexts from C++ {timed(program, '--texts', source, threads) * 1e3:.1f} ms"
        print(line)

    # The answers of the whole state space as arrays, against solve-batch on the same boards
    # as texts.
    if hasattr(solve, "paths"):
        for threads in sorted({options.threads, 1}, reverse=True):
            took = best_of(lambda: solve.paths(everything, threads=threads))
            line = f"solve.paths, all 9!, {threads:2} threads:   {took * 1e3:8.1f} ms, {len(everything) / took / 1e6:.2f} M boards/s"
            if batch.exists():
                batch_took = best_of(run_batch_at(batch, source, threads))
                line += f"; solve-batch -j {threads} {batch_took * 1e3:.1f} ms (paths at {batch_took / took:.2f}x its speed)"
            print(line)

    # What the GIL bounds solve_many by: making one object per answer (pickle.loads makes the
    # same str and exception objects, one by one), and a new exception for each failure.
    answers = solve.solve_many(texts, threads=options.threads)
    pickled = __import__("pickle").dumps(answers)
    made = best_of(lambda: __import__("pickle").loads(pickled))
    failures = [a for a in answers if not isinstance(a, str)]
    fresh = best_of(lambda: [type(f)(*f.args) for f in failures])
    print(
        f"objects of {len(answers)} answers under the GIL: {made * 1e3:.1f} ms (solve_many cannot beat "
        f"{len(answers) / made / 1e6:.1f} M answers/s); a new exception for each of {len(failures)} failures {fresh * 1e3:.1f} ms"
    )

    # Ctrl-C in each long call.
    for name in ("distances", "first_moves", "random_boards", "paths", "solve_many"):
        if hasattr(solve, name):
            latency = interrupt_latency(name)
            shown = "ran to its end first" if latency is None else f"{latency * 1e3:.1f} ms"
            print(f"Ctrl-C to KeyboardInterrupt in {name + ':':14} {shown}")

    # A textbook search in Python against the module, on a seeded sample.
    sample = solve.random_boards(options.sample, seed=3)
    start = time.perf_counter()
    plain = [textbook_bfs(cells) for cells in sample]
    textbook = (time.perf_counter() - start) / len(sample)
    texts = [solve.board_text(cells) for cells in sample]
    module = best_of(lambda: [solve.solve(text) for text in texts]) / len(sample)
    assert plain == [solve.solve(text) for text in texts], "the textbook search disagrees"
    print(
        f"textbook BFS in Python, {len(sample)} boards: {textbook * 1e3:.2f} ms per board "
        f"(median {statistics.median(len(m) for m in plain)} moves); solve.solve {module * 1e6:.2f} us: {textbook / module:,.0f}x faster"
    )


if __name__ == "__main__":
    sys.exit(main())
