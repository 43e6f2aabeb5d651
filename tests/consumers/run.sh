#!/usr/bin/env bash
# Installs a build of the library into a fresh prefix and builds the README's library example
# against it twice, as programs outside the tree would: once with CMake's find_package, once
# with pkg-config. Both must print what the README says the example prints. Then programs of
# others' against the same prefix: one with names of its own in the namespaces of the
# library's internals, one with a shared library of its own that holds the library. Last, an
# install under the system prefix /usr (into a DESTDIR): its pkg-config file names /usr and
# no path relative to itself, and nothing installed carries a RUNPATH.
#
#   tests/consumers/run.sh BUILD_DIR
set -euo pipefail
build=$(cd "$1" && pwd)
source_dir=$(cd "$(dirname "$0")/../.." && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

cmake --install "$build" --prefix "$work/prefix" >/dev/null

# The static library defines the public calls of namespace solve and nothing else: no name of
# its internals, nor of the standard library's templates as it instantiates them.
archive=$(find "$work/prefix" -name libsolve.a)
if [[ -n $archive ]]; then
    defined=$(nm -g --defined-only -C "$archive" | awk 'NF >= 3 { $1 = ""; $2 = ""; sub(/^ +/, ""); print }')
    others=$(grep -Ev '^((typeinfo|typeinfo name|vtable|guard variable) for )?solve::' <<<"$defined" || true)
    [[ -z $others ]] || { echo "libsolve.a defines more than its public calls:"; echo "$others"; exit 1; }
    echo "libsolve.a defines $(wc -l <<<"$defined") names of solve:: and nothing else"
fi

# A shared library exports the public calls alone.
shared=$(find "$work/prefix" -name 'libsolve.so.*.*.*')
if [[ -n $shared ]]; then
    exported=$(nm -D --defined-only "$shared" | awk '$2 != "A" { print $3 }' | c++filt)
    others=$(grep -v '^solve::' <<<"$exported" || true)
    [[ -z $others ]] || { echo "libsolve exports more than its public calls:"; echo "$others"; exit 1; }
    echo "$(basename "$shared") exports $(wc -l <<<"$exported") public calls and nothing else"
fi

# The example and its output, from the library's guide: its first cpp block and the text
# block after it.
awk '/^# Library$/ { inside = 1 } inside && /^```cpp$/ { code = 1; next }
     code && /^```$/ { exit } code' "$source_dir/doc/library.md" >"$work/example.cpp"
expected=$work/expected
awk '/^# Library$/ { inside = 1 } inside && /^```cpp$/ { code = 1 } code && /^```text$/ { out = 1; next }
     out && /^```$/ { exit } out' "$source_dir/doc/library.md" >"$expected"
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

# Programs of others' with their own frontend::, puzzle:: and solver:: names, and with a shared
# library that holds this one.
cmake -S "$source_dir/tests/consumers/callers" -B "$work/callers" -DCMAKE_PREFIX_PATH="$work/prefix" \
    -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$work/callers" >/dev/null
diff <(printf '[R]\n4 8 3 31\n') <("$work/callers/own_names")
echo "a program with names of the library's internals of its own links and runs"
diff <(printf '[L,U,R,D]\nno solution: the goal board cannot be reached from this board\n') \
    <(LD_LIBRARY_PATH=$work/prefix/lib "$work/callers/answer")
echo "a shared library holding the library links and runs"

# The installed programs run where they are; on a shared build they find the library by their
# RUNPATH, relative to their own folder.
[[ $("$work/prefix/bin/solve" '[[I 1,I 2,I 3],[I 4,I 5,I 6],[I 7,Loch,I 8]]') == "[R]" ]]
[[ $("$work/prefix/bin/solve-batch" <<<'[[I 1,I 2,I 3],[I 4,I 5,I 6],[I 7,Loch,I 8]]') == "[R]" ]]

# Under the system prefix: absolute paths in solve.pc, which pkg-config then leaves out as the
# system's own folders, and no RUNPATH in anything installed.
root=$work/root
DESTDIR=$root cmake --install "$build" --prefix /usr >/dev/null
system_pc=$(find "$root" -name solve.pc)
grep -qx 'prefix=/usr' "$system_pc" || { echo "$system_pc:"; cat "$system_pc"; exit 1; }
if grep -n '\.\.\|pcfiledir' "$system_pc"; then
    echo "$system_pc names a path relative to itself"
    exit 1
fi
read -r system_flags <<<"$(PKG_CONFIG_PATH=$(dirname "$system_pc") pkg-config --cflags --libs solve)"
[[ $system_flags == "-lsolve" ]] || { echo "pkg-config under /usr gives: $system_flags"; exit 1; }
echo "pkg-config under /usr: $system_flags"
# Read in the DESTDIR as the root of a system being built: the paths are those under it.
read -ra flags <<<"$(PKG_CONFIG_SYSROOT_DIR=$root PKG_CONFIG_PATH=$(dirname "$system_pc") pkg-config --cflags --libs solve)"
"${CXX:-c++}" -std=c++20 -o "$work/sysroot-example" "$work/example.cpp" "${flags[@]}"
LD_LIBRARY_PATH=$(dirname "$(dirname "$system_pc")") "$work/sysroot-example" >"$work/sysroot.out"
diff "$expected" "$work/sysroot.out"
echo "pkg-config in the root of a system: the example prints what the README says"
while read -r file; do
    if readelf -d "$file" 2>/dev/null | grep -E 'RUNPATH|RPATH'; then
        echo "$file carries a RUNPATH under /usr"
        exit 1
    fi
done < <(find "$root" -type f \( -path '*/bin/*' -o -name 'libsolve.so*' \))
echo "no RUNPATH under /usr"

# The library built inside another project with add_subdirectory, without GoogleTest or the
# programs' tests: its `all` builds the library alone, not the programs, and its install holds
# its own program and nothing of the library's.
with_cmake subdirectory subdirectory -DSOLVE_SOURCE="$source_dir"
echo "add_subdirectory: the example prints what the README says"
programs=$(find "$work/subdirectory/solve" -type f \( -name solve -o -name solve-batch \))
[[ -z $programs ]] || { echo "add_subdirectory builds programs of the library:"; echo "$programs"; exit 1; }
cmake --install "$work/subdirectory" --prefix "$work/subdirectory-prefix" >/dev/null
installed=$(cd "$work/subdirectory-prefix" && find . -type f | sort)
[[ $installed == ./bin/example ]] || {
    echo "add_subdirectory installs more than the program that embeds the library:"
    echo "$installed"
    exit 1
}
echo "add_subdirectory: the library alone is built, and nothing of it is installed"
