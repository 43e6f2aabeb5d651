# shellcheck shell=bash
# The Python module's part of continuous integration, for .ci/run to source from the top of
# the repository: `source python/ci.sh`, then `python_module` (a step of its own).
#
# python_module installs the Debian packages the module needs where they are missing (without
# recommended packages), then runs the install command of doc/python.md in a fresh clone
# (a virtual environment of Debian's python3 with --system-site-packages, and pip install
# --no-build-isolation of the clone, with no package index to download from) and the module's
# tests against that installed copy, from outside the tree and against the release build's
# solve, mypy's stubtest of the type stubs against it and mypy --strict of a user's script
# (python/tests/typed_use.py), which then runs; builds the module with the python
# workflow preset, which runs the same tests on the build's package; and installs a CMake
# build made for another fresh virtual environment into it, where that interpreter must find
# it. Beside the README's command, the other ways in: an editable install (pip install -e),
# which must import and answer and see an edit of the package's Python files at once; pip
# wheel, whose wheel must hold the extension in its platform-specific part; and an import of
# the source tree's package, which must say what to do instead.

python_packages=(python3-dev python3-venv python3-setuptools python3-wheel python3-pybind11 python3-numpy
    python3-pytest python3-hypothesis python3-mypy)

# Debian's packages of the module (install_missing is .ci/run's).
python_install() {
    install_missing "${python_packages[@]}"
}

# python_tests PYTHON: the module's tests run by that interpreter in an empty directory, so
# that nothing of the tree but the tests themselves is found.
python_tests() {
    local python=$1 tree=$PWD
    (cd "$python_scratch/run" &&
        SOLVE_PROGRAM=$tree/build/release/solve "$python" -m pytest -p no:cacheprovider -q \
            "$tree/python/tests")
}

# python_imports PYTHON PREFIX: the interpreter imports the module from under PREFIX.
python_imports() {
    local file
    file=$(cd "$python_scratch/run" && "$1" -c 'import solve; print(solve._solve.__file__)') &&
        echo "python: $1 imports $file" &&
        [[ $file == "$2"/* ]]
}

# The install command of the Python guide: its first sh block.
python_readme_command() {
    awk '/^```sh$/ { inside = 1; next } inside && /^```$/ { exit } inside' doc/python.md
}

# python_install_paths CLONE: the editable install, the wheel and the source tree's import, in
# the clone (which they leave built in).
python_install_paths() {
    local clone=$1 python message
    python=$clone/venv-editable/bin/python
    /usr/bin/python3 -m venv --system-site-packages "$clone/venv-editable" &&
        echo "+ pip install --no-build-isolation -e ." &&
        (cd "$clone" && PIP_NO_INDEX=1 "$python" -m pip install -q --no-build-isolation -e .) &&
        python_imports "$python" "$clone/python/solve" &&
        (cd "$python_scratch/run" && "$python" -c 'import solve; assert solve.solve(solve.board_text([[1, 2, 3], [4, 5, 6], [7, None, 8]])) == "R"') &&
        echo 'EDITED = True' >>"$clone/python/solve/__init__.py" &&
        (cd "$python_scratch/run" && "$python" -c 'import solve; assert solve.EDITED') &&
        echo "python: the editable install answers and sees an edit of its package" &&
        echo "+ pip wheel --no-build-isolation --no-deps ." &&
        (cd "$clone" && git checkout -q python/solve/__init__.py &&
            PIP_NO_INDEX=1 "$python" -m pip wheel -q --no-build-isolation --no-deps -w "$python_scratch/wheel" .) &&
        "$python" - "$python_scratch"/wheel/solve-*.whl <<'END' &&
import sys, zipfile
wheel = zipfile.ZipFile(sys.argv[1])
names = wheel.namelist()
assert any(n.startswith("solve/_solve.") and n.endswith(".so") for n in names), names
assert not any(".data/" in n for n in names), names
meta = wheel.read(next(n for n in names if n.endswith(".dist-info/WHEEL"))).decode()
assert "Root-Is-Purelib: false" in meta and "-none-any" not in sys.argv[1], (sys.argv[1], meta)
print("python: the wheel holds the extension in platlib:", sys.argv[1].rsplit("/", 1)[-1])
END
        ! message=$(cd "$clone/python" && git clean -qfX solve && /usr/bin/python3 -c 'import solve' 2>&1) &&
        [[ $message == *"ImportError: solve's extension solve._solve is not built"*"pip install"* ]] &&
        echo "python: the source tree's package says what to do instead"
}

python_module() {
    local status=0 command tree=$PWD
    python_scratch=$(mktemp -d)
    mkdir "$python_scratch/run"
    {
        python_install &&
            cmake --workflow --preset release &&
            command=$(python_readme_command) &&
            [[ $command == *"pip install --no-build-isolation ."* ]] &&
            git clone -q . "$python_scratch/solve" &&
            echo "+ $command" &&
            (cd "$python_scratch/solve" && PIP_NO_INDEX=1 bash -c "$command") &&
            python_imports "$python_scratch/solve/venv/bin/python" "$python_scratch/solve/venv" &&
            python_tests "$python_scratch/solve/venv/bin/python" &&
            python_install_paths "$python_scratch/solve" &&
            (cd "$python_scratch/run" && "$python_scratch/solve/venv/bin/python" -m mypy.stubtest solve) &&
            (cd "$python_scratch/run" &&
                "$python_scratch/solve/venv/bin/python" -m mypy --strict --no-incremental "$tree/python/tests/typed_use.py" &&
                "$python_scratch/solve/venv/bin/python" "$tree/python/tests/typed_use.py") &&
            cmake --workflow --preset python &&
            /usr/bin/python3 -m venv --system-site-packages "$python_scratch/cmake" &&
            cmake --fresh -S . -B build/python-venv -DCMAKE_BUILD_TYPE=Release -DSOLVE_WERROR=ON \
                -DSOLVE_BUILD_TESTS=OFF -DSOLVE_BUILD_PYTHON=ON \
                -DPython_EXECUTABLE="$python_scratch/cmake/bin/python" \
                -DCMAKE_INSTALL_PREFIX="$python_scratch/cmake" &&
            cmake --build build/python-venv --target solve_python &&
            cmake --install build/python-venv --component python &&
            python_imports "$python_scratch/cmake/bin/python" "$python_scratch/cmake"
    } || status=1
    rm -rf "$python_scratch"
    return "$status"
}
