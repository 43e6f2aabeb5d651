# shellcheck shell=bash
# The Python module's part of continuous integration, for .ci/run to source from the top of
# the repository: `source python/ci.sh`, then `python_module` (a step of its own).
#
# python_module installs the Debian packages the module needs where they are missing (without
# recommended packages), then runs the install command of doc/python.md in a fresh clone
# (a virtual environment of Debian's python3 with --system-site-packages, and pip install
# --no-build-isolation of the clone, with no package index to download from) and the module's
# tests against that installed copy, from outside the tree and against the release build's
# solve, and mypy's stubtest of the type stubs against it; builds the module with the python
# workflow preset, which runs the same tests on the build's package; and installs a CMake
# build made for another fresh virtual environment into it, where that interpreter must find
# it.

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

python_module() {
    local status=0 command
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
            (cd "$python_scratch/run" && "$python_scratch/solve/venv/bin/python" -m mypy.stubtest solve) &&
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
