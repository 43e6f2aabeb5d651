#!/usr/bin/env bash
# Installs a build of the library into a fresh prefix and builds the README's library example
# against it twice, as programs outside the tree would: once with CMake's find_package, once
# with pkg-config. Both must print what the README says the example prints.
#
#   tests/consumers/run.sh BUILD_DIR
set -euo pipefail
build=$(cd "$1" && pwd)
source_dir=$(cd "$(dirname "$0")/../.." && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

cmake --install "$build" --prefix "$work/prefix" >/dev/null

# A shared library exports the public calls alone.
shared=$(find "$work/prefix" -name 'libsolve.so.*.*.*')
if [[ -n $shared ]]; then
    exported=$(nm -D --defined-only "$shared" | awk '$2 != "A" { print $3 }' | c++filt)
    others=$(grep -v '^solve::' <<<"$exported" || true)
    [[ -z $others ]] || { echo "libsolve exports more than its public calls:"; echo "$others"; exit 1; }
    echo "$(basename "$shared") exports $(wc -l <<<"$exported") public calls and nothing else"
fi

# The example and its output, from the README's Library section: its first cpp block and
# the text block after it.
awk '/^## Library$/ { inside = 1 } inside && /^```cpp$/ { code = 1; next }
     code && /^```$/ { exit } code' "$source_dir/README.md" >"$work/example.cpp"
expected=$work/expected
awk '/^## Library$/ { inside = 1 } inside && /^```cpp$/ { code = 1 } code && /^```text$/ { out = 1; next }
     out && /^```$/ { exit } out' "$source_dir/README.md" >"$expected"
[[ -s $work/example.cpp && -s $work/expected ]] || { echo "README: no library example"; exit 1; }

# with_cmake NAME PROJECT -DVARIABLE=VALUE...: configures and builds the example with the CMake
# project in tests/consumers/PROJECT, runs it and compares its output with the README's.
with_cmake() {
    local name=$1 project=$2
    shift 2
    cmake -S "$source_dir/tests/consumers/$project" -B "$work/$name" "$@" \
        -DEXAMPLE_SOURCE="$work/example.cpp" -DCMAKE_BUILD_TYPE=Release >/dev/null
    cmake --build "$work/$name" >/dev/null
    "$work/$name/example" >"$work/$name.out"
    diff "$expected" "$work/$name.out"
}

# Nothing of the build tree may be needed: only the prefix is named.
with_cmake installed cmake -DCMAKE_PREFIX_PATH="$work/prefix"
echo "find_package: the example prints what the README says"

# The build tree's own package, without installing: find_package with solve_DIR.
with_cmake build-tree cmake -Dsolve_DIR="$build"
echo "find_package in the build tree: the example prints what the README says"

libdir=$(dirname "$(find "$work/prefix" -name solve.pc)")
export PKG_CONFIG_PATH=$libdir
read -ra flags <<<"$(pkg-config --cflags --libs solve)"
"${CXX:-c++}" -std=c++20 -o "$work/pkg-config-example" "$work/example.cpp" "${flags[@]}"
LD_LIBRARY_PATH=$(dirname "$libdir") "$work/pkg-config-example" >"$work/pkg-config.out"
diff "$expected" "$work/pkg-config.out"
echo "pkg-config $(pkg-config --modversion solve): the example prints what the README says"

# The library built inside another project with add_subdirectory, without GoogleTest or the
# programs' tests.
with_cmake subdirectory subdirectory -DSOLVE_SOURCE="$source_dir"
echo "add_subdirectory: the example prints what the README says"
