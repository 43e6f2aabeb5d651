"""setuptools commands that build the module with the project's CMake build (python/).

pyproject.toml names them; setuptools loads this file while it builds, and installs nothing of
it. build_py puts the extension solve._solve, as CMake builds it for the interpreter that runs
the build, beside the package's Python files; bdist_wheel marks the wheel as one for that
interpreter and platform.
"""

import os
import shutil
import subprocess
import sys
import sysconfig
from pathlib import Path

from setuptools.command.build_py import build_py as _build_py
from wheel.bdist_wheel import bdist_wheel as _bdist_wheel

SOURCE = Path(__file__).resolve().parent.parent


class build_py(_build_py):
    def run(self):
        super().run()
        build = Path(self.get_finalized_command("build").build_temp).resolve() / "cmake"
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
        name = "_solve" + sysconfig.get_config_var("EXT_SUFFIX")
        target = Path(self.build_lib) / "solve" / name
        target.parent.mkdir(parents=True, exist_ok=True)
        shutil.copyfile(build / "python" / "solve" / name, target)


class bdist_wheel(_bdist_wheel):
    def finalize_options(self):
        super().finalize_options()
        self.root_is_pure = False
