#!/usr/bin/env bash
# Whole-process benchmark: runs solve on a few boards and, as the yardstick, a static program
# that only prints one line, and prints the median wall time of each (hyperfine, without a
# shell between it and the program) and the peak resident memory of each (GNU time's %M).
#
# The peak is the process's resident high-water mark as the kernel reports it at exit, which
# also counts what GNU time's own child held before it became the program. That share is the
# same for both programs, so the yardstick's figure is the floor and the difference is what
# solve adds.
#
# Before it times a command, it runs it once and stops with status 1 unless the command ends
# as it should: solve's answer on standard output with status 0, or one "solve: " line on
# standard error with status 1 where that is the board's answer. A crash or a wrong status
# fails the benchmark.
#
# Last come the families of bench/odd_boards.txt, each grown to the argument limit: the
# largest argument the kernel takes (MAX_ARG_STRLEN, 128 KiB with its closing NUL) holds
# hyperfine's command of the refused twin, the program's path and the board with one byte
# appended.
#
# Usage: bench/process_bench.sh [BUILD_DIR] [RUNS] [PART]   (defaults: build/bench, 200, all)
# PART is one of all, boards (the 3x3 boards against the yardstick), shapes (the odd shapes
# named here) and families (those of bench/odd_boards.txt).
# Needs hyperfine and GNU time; on Debian: apt-get install --no-install-recommends hyperfine time
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build/bench}
runs=${2:-200}
part=${3:-all}
case $part in
all | boards | shapes | families) ;;
*)
    echo "$0: PART is all, boards, shapes or families, not $part" >&2
    exit 2
    ;;
esac
gnu_time=/usr/bin/time
if ! command -v hyperfine >/dev/null || [[ ! -x $gnu_time ]]; then
    echo "$0: needs hyperfine and GNU time: apt-get install --no-install-recommends hyperfine time" >&2
    exit 2
fi
[[ -x $build/solve && -x $build/bench/trivial ]] || cmake --workflow --preset bench >/dev/null

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# The median of the numbers on standard input, one a line.
median() {
    sort -g | awk '{ value[NR] = $1 } END { print value[int((NR + 1) / 2)] }'
}

# Runs a command once and fails unless it ends with the given status, writing its one line
# to standard output on status 0, and on status 1 its "solve: " line to standard error only.
expect_status() {
    local expected=$1 status=0
    shift
    "$@" >"$work/out" 2>"$work/err" || status=$?
    if ((expected == 0)); then
        [[ $status == 0 && $(wc -l <"$work/out") == 1 && ! -s $work/err ]] && return 0
    else
        [[ $status == "$expected" && ! -s $work/out ]] &&
            [[ $(head -c 7 "$work/err") == "solve: " ]] && return 0
    fi
    echo "$0: $(printf '%.80s' "$*") ended with status $status, not $expected" >&2
    head -c 300 "$work/err" >&2
    exit 1
}

# Runs hyperfine with the given arguments, its report out of sight unless it fails.
timed() {
    hyperfine "$@" >"$work/hyperfine.log" 2>&1 || {
        cat "$work/hyperfine.log" >&2
        exit 1
    }
}

# Sets `ignored` to the options of hyperfine for a command that ends with the given status: a
# board without a solution ends with status 1, which is the answer, not a fault.
ignore_status() {
    if (($1 == 0)); then ignored=(); else ignored=(-i); fi
}

# Peak resident memory in KiB of a command, the median of five runs.
peak_kib() {
    for _ in 1 2 3 4 5; do
        "$gnu_time" -f %M -o "$work/peak" "$@" >/dev/null 2>&1 || true
        tail -n 1 "$work/peak"
    done | median
}

# Each board with the status that its answer ends with.
boards=(
    '0|[[I 8,I 6,I 7],[I 2,I 5,I 4],[I 3,Loch,I 1]]'
    '0|[[I 6,I 4,I 7],[I 8,I 5,Loch],[I 3,I 2,I 1]]'
    '1|[[I 1,I 2,I 3],[I 4,I 5,I 6],[I 8,I 7,Loch]]'
    '0|[[I 1,I 2,I 3],[I 4,I 5,I 6],[I 7,Loch,I 8]]'
    '1|[[I 1,I 2,I 3],[I 4,Loch,I 6],[I 7,I 8,Loch]]'
)
"$build/bench/trivial" >/dev/null || { echo "$0: $build/bench/trivial failed" >&2; exit 1; }
trivial_peak=$(peak_kib "$build/bench/trivial")
[[ $part == all || $part == boards ]] || boards=()
for entry in "${boards[@]}"; do
    status=${entry%%|*}
    board=${entry#*|}
    echo "$board"
    expect_status "$status" "$build/solve" "$board"
    ignore_status "$status"
    timed -N "${ignored[@]}" --style none --warmup 20 --runs "$runs" \
        --export-csv "$work/times.csv" "$build/solve '$board'" "$build/bench/trivial"
    # Rows of the export: a heading, then one row per command, whose fields end in mean,
    # standard deviation, median, user, system, minimum and maximum, in seconds. The command
    # comes first and holds commas of its own, so the median is counted from the end.
    awk -F, 'NR == 2 { solve = $(NF - 4) * 1000 } NR == 3 { trivial = $(NF - 4) * 1000 }
        END { printf "  wall  %.3f ms vs %.3f ms  ratio %.2f\n", solve, trivial, solve / trivial }' \
        "$work/times.csv"
    solve_peak=$(peak_kib "$build/solve" "$board")
    printf '  peak  %d KiB vs %d KiB  difference %+d KiB\n' "$solve_peak" "$trivial_peak" \
        $((solve_peak - trivial_peak))
done

# Boards of odd shapes, up to the argument limit, each against the same text with one byte
# appended: that text costs the same reading and is then refused, so the ratio is what the
# answer costs beyond reading the board.
repeat() {
    local text=$1 count=$2 out=""
    for ((i = 0; i < count; i++)); do
        out+=$text
    done
    printf '%s' "$out"
}
far='[I 8,I 6,I 7],[I 2,I 5,I 4],[I 3,Loch,I 1]'
# Several holes among many cells that no move changes: the search meets 21 boards.
inert='[I 5,I 6,Loch],[Loch,Loch,Loch],[I 7,Loch,Loch,Loch,I 8],[I 9,I 10,Loch,Loch,Loch]'
# Each with its name and the status that its answer ends with.
shapes=(
    "one empty row between its rows|0|[[I 8,I 6,I 7],[],[I 2,I 5,I 4],[I 3,Loch,I 1]]"
    "43,000 empty rows after them|0|[$far$(repeat ',[]' 43000)]"
    "32,700 more tiles in its first row|1|[[I 8,I 6,I 7$(repeat ',I 9' 32700)],[I 2,I 5,I 4],[I 3,Loch,I 1]]"
    "21,800 rows of one tile below it|1|[$far$(repeat ',[I 9]' 21800)]"
    "8,000 rows of three below it|1|[$far$(repeat ',[I 9,I 9,I 9]' 8000)]"
    "two holes and a row of 4,003 tiles|1|[[I 1,Loch,I 2,I 3$(repeat ',I 0' 4000)],[Loch,I 4,I 5],[I 6,I 7,I 8],[I 9]]"
    "two holes and a row of 26,003 tiles|1|[[I 1,Loch,I 2,I 3$(repeat ',I 0' 26000)],[Loch,I 4,I 5],[I 6,I 7,I 8],[I 9]]"
    "one row of 26,001 holes|1|[[Loch$(repeat ',Loch' 26000)]]"
    "7,401 rows of three holes|1|[[Loch,Loch,Loch]$(repeat ',[Loch,Loch,Loch]' 7400)]"
    "7,401 rows of two holes|1|[[I 1,Loch,Loch]$(repeat ',[I 1,Loch,Loch]' 7400)]"
    "a finite tree among 40,000 empty rows|1|[[Loch,I 1,I 2],[I 3,Loch,Loch],[I 4,I 5,Loch]$(repeat ',[]' 40000)]"
    "13,001 rows of two tiles, no hole|1|[[I 1,I 2]$(repeat ',[I 1,I 2]' 13000)]"
    "a row of three over three rows of 7,900 holes|1|[[I 1,I 2,Loch]$(repeat ",[Loch$(repeat ',Loch' 7899)]" 3)]"
    "a row of three over 7,900 columns of three, a hole in each|1|[[I 1,I 2,Loch],[I 1,I 3$(repeat ',I 1,I 3' 3949)],[I 2,Loch$(repeat ',I 2,Loch' 3949)],[Loch,I 4$(repeat ',Loch,I 4' 3949)]]"
    "several holes and a row of 405 tiles|1|[[I 1,I 2,Loch,I 3,I 4$(repeat ',I 0' 400)],$inert]"
    "several holes and a row of 3,205 tiles|1|[[I 1,I 2,Loch,I 3,I 4$(repeat ',I 0' 3200)],$inert]"
    "several holes and a row of 12,805 tiles|1|[[I 1,I 2,Loch,I 3,I 4$(repeat ',I 0' 12800)],$inert]"
    "several holes and a row of 32,735 tiles|1|[[I 1,I 2,Loch,I 3,I 4$(repeat ',I 0' 32730)],$inert]"
)
# Times a board against its refused twin: name, status, board.
against_twin() {
    local name=$1 status=$2 board=$3
    printf '%s (%d bytes)\n' "$name" "${#board}"
    expect_status "$status" "$build/solve" "$board"
    expect_status 1 "$build/solve" "${board}x"
    timed -N -i --style none --warmup 5 --runs "$runs" --export-csv "$work/times.csv" \
        "$build/solve '$board'" "$build/solve '${board}x'"
    awk -F, 'NR == 2 { solve = $(NF - 4) * 1000 } NR == 3 { refused = $(NF - 4) * 1000 }
        END { printf "  wall  %.3f ms vs %.3f ms refused  ratio %.2f\n", solve, refused, solve / refused }' \
        "$work/times.csv"
    printf '  peak  %d KiB\n' "$(peak_kib "$build/solve" "$board")"
}
[[ $part == all || $part == shapes ]] || shapes=()
for shape in "${shapes[@]}"; do
    name=${shape%%|*}
    rest=${shape#*|}
    against_twin "$name" "${rest%%|*}" "${rest#*|}"
done

# The families, grown as bench/odd_boards.txt says: the head, the unit as often as the text
# stays within the argument, and the tail. The argument that bounds it is hyperfine's command,
# which holds the program's path and the twin's quoted text.
argument_limit=$((128 * 1024 - 1))
command_rest="/solve ''x"
room=$((argument_limit - ${#build} - ${#command_rest}))
[[ $part == all || $part == families ]] || exit 0
while IFS='|' read -r name status head unit tail; do
    [[ -z $name || $name == '#'* ]] && continue
    count=$(((room - ${#head} - ${#tail}) / ${#unit}))
    against_twin "$name" "$status" "$head$(repeat "$unit" "$count")$tail"
done <bench/odd_boards.txt
