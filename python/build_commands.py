"""setuptools' build of the extension solve._solve by the project's CMake build (python/).

setup.py declares the extension and pyproject.toml names build_ext below; setuptools loads
this file while it builds, and installs nothing of it. Declared as an extension, solve._solve
goes where setuptools puts extensions: into the wheel's platform-specific part (platlib) for
`pip install .` and `pip wheel .`, and beside the package's Python files of the source tree
for an editable install (`pip install -e .`), which imports python/solve/ itself.
"""

import os
import shutil
import subprocess
import sys
from pathlib import Path

from setuptools.command.build_ext import build_ext as _build_ext

SOURCE = Path(__file__).resolve().parent.parent


class build_ext(_build_ext):
    def build_extension(self, ext):
        build = Path(self.build_temp).resolve() / "cmake"
        configure = [
            "cmake",
            "-S",
            str(SOURCE),
            "-B",
            str(build),
            "-DCMAKE_BUILD_TYPE=Release",
            "-DSOLVE_BUILD_PYTHON=ON",
            "-DSOLVE_BUILD_TESTS=OFF",
            "-DSOLVE_BUILD_BENCHMARKS=OFF",
            f"-DPython_EXECUTABLE={sys.executable}",
        ]
        jobs = os.environ.get("CMAKE_BUILD_PARALLEL_LEVEL") or str(os.cpu_count() or 1)
        for command in (
            configure,
            ["cmake", "--build", str(build), "--target", "solve_python", "--parallel", jobs],
        ):
            print("+", " ".join(command), flush=True)
            subprocess.run(command, check=True)
        target = Path(self.get_ext_fullpath(ext.name))
        target.parent.mkdir(parents=True, exist_ok=True)
        built = build / "python" / "solve" / target.name
        shutil.copyfile(built, target)
        shutil.copymode(built, target)
