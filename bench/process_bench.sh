#!/usr/bin/env bash
# Whole-process benchmark: times solve against a static program that only prints one line,
# alternating the two, and prints the median wall times and peak memory with their ratio.
#
# Usage: bench/process_bench.sh [BUILD_DIR] [RUNS]   (defaults: build/release, 200)
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build/release}
runs=${2:-200}
[[ -x $build/solve && -x $build/bench/trivial && -x $build/bench/process_timer ]] ||
    cmake --workflow --preset release >/dev/null

boards=(
    '[[I 8,I 6,I 7],[I 2,I 5,I 4],[I 3,Loch,I 1]]'
    '[[I 6,I 4,I 7],[I 8,I 5,Loch],[I 3,I 2,I 1]]'
    '[[I 1,I 2,I 3],[I 4,I 5,I 6],[I 8,I 7,Loch]]'
    '[[I 1,I 2,I 3],[I 4,I 5,I 6],[I 7,Loch,I 8]]'
    '[[I 1,I 2,I 3],[I 4,Loch,I 6],[I 7,I 8,Loch]]'
)
for board in "${boards[@]}"; do
    echo "$board"
    "$build/bench/process_timer" "$runs" "$build/solve" "$build/bench/trivial" "$board"
done

if command -v hyperfine >/dev/null; then
    hyperfine -N -i --warmup 20 --runs "$runs" "$build/bench/trivial" \
        "$build/solve '${boards[0]}'" "$build/solve '${boards[2]}'"
fi
