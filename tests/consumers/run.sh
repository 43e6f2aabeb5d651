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

# Nothing of the build tree may be needed: only the prefix is named.
cmake -S "$source_dir/tests/consumers/cmake" -B "$work/cmake" -DCMAKE_PREFIX_PATH="$work/prefix" \
    -DEXAMPLE_SOURCE="$work/example.cpp" -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$work/cmake" >/dev/null
"$work/cmake/example" >"$work/cmake.out"
diff "$expected" "$work/cmake.out"
echo "find_package: the example prints what the README says"

# The build tree's own package, without installing: find_package with solve_DIR.
cmake -S "$source_dir/tests/consumers/cmake" -B "$work/build-tree" -Dsolve_DIR="$build" \
    -DEXAMPLE_SOURCE="$work/example.cpp" -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$work/build-tree" >/dev/null
"$work/build-tree/example" >"$work/build-tree.out"
diff "$expected" "$work/build-tree.out"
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
cmake -S "$source_dir/tests/consumers/subdirectory" -B "$work/subdirectory" \
    -DSOLVE_SOURCE="$source_dir" -DEXAMPLE_SOURCE="$work/example.cpp" \
    -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$work/subdirectory" >/dev/null
"$work/subdirectory/example" >"$work/subdirectory.out"
diff "$expected" "$work/subdirectory.out"
echo "add_subdirectory: the example prints what the README says"
