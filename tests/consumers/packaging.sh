#!/usr/bin/env bash
# Builds from the source as a packager and an embedding project would, each from scratch.
#
# A packager's build: the shared library installed with an absolute library folder and an
# absolute header folder, as -DCMAKE_INSTALL_LIBDIR=/opt/solve/lib64 gives them, the header
# folder outside the prefix. solve.pc lands in the library folder's pkgconfig/ and names both
# folders as they were given; programs outside the tree build against the package with
# pkg-config and with find_package; the installed solve-batch finds the library by its
# RUNPATH, and solve, which links no shared library of the project, carries none.
#
# A project that adds the library with add_subdirectory and asks for its programs and install
# rules: its build has the programs, and its install holds them, their man pages and the
# library's package beside its own program. (Without asking, tests/consumers/run.sh checks
# that it has none of them.)
#
#   tests/consumers/packaging.sh
set -euo pipefail
source_dir=$(cd "$(dirname "$0")/../.." && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

prefix=$work/opt/solve
libdir=$prefix/lib64
includedir=$work/headers
cmake -S "$source_dir" -B "$work/build" -DCMAKE_BUILD_TYPE=Release -DBUILD_SHARED_LIBS=ON \
    -DSOLVE_BUILD_TESTS=OFF -DCMAKE_INSTALL_PREFIX="$prefix" -DCMAKE_INSTALL_LIBDIR="$libdir" \
    -DCMAKE_INSTALL_INCLUDEDIR="$includedir" >/dev/null
cmake --build "$work/build" >/dev/null
cmake --install "$work/build" >/dev/null

pc=$libdir/pkgconfig/solve.pc
[[ -f $pc ]] || {
    echo "no $pc; solve.pc installed as:"
    find "$work" -name solve.pc -not -path "$work/build/*"
    exit 1
}
for line in "libdir=$libdir" "includedir=$includedir"; do
    grep -qxF "$line" "$pc" || { echo "$pc lacks the line $line:"; cat "$pc"; exit 1; }
done
[[ -f $includedir/solve/solve.hpp && -f $libdir/libsolve.so.1 ]] || {
    echo "the header or the library is not where it was asked to go:"
    find "$work" -not -path "$work/build/*" -type f
    exit 1
}
echo "solve.pc in $(basename "$libdir")/pkgconfig names the absolute folders as given"

# A program of others' that prints "[R]" and a line of its own names.
caller=$source_dir/tests/consumers/callers/own_names.cpp
expected=$(printf '[R]\n4 8 3 31')
read -ra flags <<<"$(PKG_CONFIG_PATH=$libdir/pkgconfig pkg-config --cflags --libs solve)"
"${CXX:-c++}" -std=c++20 -o "$work/pkg-config-caller" "$caller" "${flags[@]}"
[[ $(LD_LIBRARY_PATH=$libdir "$work/pkg-config-caller") == "$expected" ]]
echo "pkg-config: a program builds and runs against the absolute folders"
# Debian's CMake searches no lib64/ of a prefix, so the package's folder is named.
cmake -S "$source_dir/tests/consumers/cmake" -B "$work/cmake-caller" -DEXAMPLE_SOURCE="$caller" \
    -Dsolve_DIR="$libdir/cmake/solve" -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$work/cmake-caller" >/dev/null
[[ $(LD_LIBRARY_PATH=$libdir "$work/cmake-caller/example") == "$expected" ]]
echo "find_package: a program builds and runs against the absolute folders"

# The installed programs, run without help: solve-batch finds the library by its RUNPATH.
board='[[I 1,I 2,I 3],[I 4,I 5,I 6],[I 7,Loch,I 8]]'
[[ $("$prefix/bin/solve-batch" <<<"$board") == "[R]" ]] || {
    echo "the installed solve-batch does not run:"
    readelf -d "$prefix/bin/solve-batch" | grep -E 'RUNPATH|RPATH|NEEDED'
    exit 1
}
[[ $("$prefix/bin/solve" "$board") == "[R]" ]]
if readelf -d "$prefix/bin/solve" | grep -E 'RUNPATH|RPATH'; then
    echo "solve carries a RUNPATH but links no shared library of the project"
    exit 1
fi
echo "solve-batch runs by its RUNPATH $(readelf -d "$prefix/bin/solve-batch" | sed -n 's/.*runpath: \[\(.*\)\]/\1/p'); solve carries none"

asked=$work/asked
cmake -S "$source_dir/tests/consumers/subdirectory" -B "$asked" -DSOLVE_SOURCE="$source_dir" \
    -DEXAMPLE_SOURCE="$caller" -DSOLVE_BUILD_PROGRAMS=ON -DSOLVE_INSTALL=ON \
    -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$asked" >/dev/null
[[ $("$asked/solve/solve" "$board") == "[R]" && $("$asked/solve/solve-batch" <<<"$board") == "[R]" ]]
cmake --install "$asked" --prefix "$asked/prefix" >/dev/null
for file in bin/example bin/solve bin/solve-batch share/man/man1/solve.1 share/man/man1/solve-batch.1 \
    include/solve/solve.hpp lib/cmake/solve/solveConfig.cmake lib/pkgconfig/solve.pc; do
    [[ -s $asked/prefix/$file ]] || {
        echo "add_subdirectory with the programs and install asked for: no $file in"
        (cd "$asked/prefix" && find . -type f | sort)
        exit 1
    }
done
echo "add_subdirectory, asked: the programs are built and installed with the library's package"
