"""What the module's tests share: the `solve` program they compare with, and plain board texts.

The tests run against the module that Python imports (installed, or the build's package on
PYTHONPATH), never against python/solve/ of the source tree, which has no extension. The
program is the one of $SOLVE_PROGRAM.
"""

import os
import subprocess
from pathlib import Path

import pytest

SOURCE = Path(__file__).resolve().parents[2]


def program() -> str:
    path = os.environ.get("SOLVE_PROGRAM")
    if not path or not os.access(path, os.X_OK):
        pytest.fail("SOLVE_PROGRAM must name the solve program to compare with, e.g. build/release/solve")
    return path


def program_outcome(text):
    """What `solve TEXT` prints: ("moves", letters) or ("failure", the text after "solve: ")."""
    run = subprocess.run([program(), text], capture_output=True, timeout=60)
    out, err = run.stdout.decode(), run.stderr.decode()
    if run.returncode == 0:
        assert err == "" and out.startswith("[") and out.endswith("]\n"), (text, out, err)
        return ("moves", out[1:-2].replace(",", ""))
    assert run.returncode == 1 and out == "", (text, run.returncode, out, err)
    assert err.startswith("solve: ") and err.endswith("\n"), (text, err)
    return ("failure", err[len("solve: ") : -1])


def plain_text(rows):
    """A board of rows of tiles (int, or None for the hole) in the plain notation."""
    return "[" + ",".join("[" + ",".join("Loch" if t is None else f"I {t}" for t in row) + "]" for row in rows) + "]"


def rows_of(cells):
    """Nine cells in reading order, 0 the hole, as rows of tiles."""
    tiles = [None if c == 0 else int(c) for c in cells]
    return [tiles[0:3], tiles[3:6], tiles[6:9]]
