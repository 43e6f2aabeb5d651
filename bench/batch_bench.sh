#!/usr/bin/env bash
# Batch benchmark: solve-batch on the whole state space, one file of every arrangement of the
# tiles 1 to 8 and the hole (362,880 boards, half of them unsolvable), against one solve
# process per board on a seeded sample of the same file, scaled to the whole. Then the rate on
# one thread and on N threads (each against N times the one-thread rate; medians of runs taken
# in turns), and the peak resident memory (GNU time's %M) on that file and on a file of about
# 1 GiB made of it, with the rate on each; last, the peak memory on records of 8 MiB at 2, 15
# and 1024 threads. Before all that, one thread against the reference of bench/answer_reference
# (the text read, ranked and its stored line copied out): the rate of each, in turns, and,
# where valgrind is installed, the instructions and heap calls a record of each costs.
#
# Usage: bench/batch_bench.sh [BUILD_DIR] [SAMPLE]   (defaults: build/bench, 2000)
# ROUNDS=N sets the runs of each thread count (default 7).
# BASE=DIR compares instead the solve-batch of another build (of another revision, say) with
# this one: runs of both in turns on one thread and on all cores, their medians and ratios, and
# the peak memory of both on records of 8 MiB.
# Needs hyperfine and GNU time; on Debian: apt-get install --no-install-recommends hyperfine time
# The 1 GiB file is written to a temporary folder (TMPDIR, else /tmp) and removed at the end.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build/bench}
sample=${2:-2000}
gnu_time=/usr/bin/time
if ! command -v hyperfine >/dev/null || [[ ! -x $gnu_time ]]; then
    echo "$0: needs hyperfine and GNU time: apt-get install --no-install-recommends hyperfine time" >&2
    exit 2
fi
[[ -x $build/solve-batch && -x $build/bench/arrangements && -x $build/bench/answer_reference ]] ||
    cmake --workflow --preset bench >/dev/null

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cores=$(nproc)
"$build/bench/arrangements" >"$work/all"
boards=$(wc -l <"$work/all")
echo "$boards boards in $(wc -c <"$work/all") bytes, $cores cores"

# The median wall time in seconds of the runs hyperfine timed last, and the mean processor
# time (user and system) of a run.
last_times() {
    awk '/"median"|"user"|"system"/ { gsub(/[",]/, "", $2); value[$1] = $2 }
        END { print value["\"median\":"], value["\"user\":"] + value["\"system\":"] }' \
        "$work/times.json"
}
# Those of a command line run through the shell.
timed() {
    local runs=$1
    shift
    hyperfine --style none --warmup 1 --runs "$runs" --export-json "$work/times.json" "$1" \
        >/dev/null 2>&1
    last_times
}
median_seconds() {
    timed "$@" | cut -d ' ' -f 1
}

# One thread against the reference, in turns: solve-batch's rate over its whole run, the
# reference's over its answers alone (it makes its lines first, which takes far longer).
: >"$work/reference_rounds"
for ((round = 0; round < ${ROUNDS:-7}; round++)); do
    hyperfine -N --warmup 1 --runs 3 --export-json "$work/times.json" \
        "$build/solve-batch -q -j 1 $work/all" >/dev/null 2>&1
    echo "batch $(last_times | awk -v n="$boards" '{ printf "%.0f", n / $1 }')" >>"$work/reference_rounds"
    "$build/bench/answer_reference" "$work/all" 2>&1 >/dev/null |
        awk '{ print "reference", $(NF - 1) }' >>"$work/reference_rounds"
done
# The median of the rates under a label, and their spread (lowest and highest).
rates() {
    awk -v w="$1" '$1 == w { print $2 }' "$work/reference_rounds" | sort -g |
        awk '{ v[NR] = $1 } END { printf "%.0f %.0f %.0f\n", NR % 2 ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2, v[1], v[NR] }'
}
read -r batch_rate batch_low batch_high < <(rates batch)
read -r reference_rate reference_low reference_high < <(rates reference)
awk -v b="$batch_rate" -v bl="$batch_low" -v bh="$batch_high" -v r="$reference_rate" \
    -v rl="$reference_low" -v rh="$reference_high" 'BEGIN {
    printf "solve-batch -j 1: %.0f boards/s (%.0f to %.0f); the reference: %.0f boards/s (%.0f to %.0f); %.2f of its rate\n",
        b, bl, bh, r, rl, rh, b / r
}'
# Instructions and heap calls a record: a run on the file less a run on no record, so that
# what a run costs once (the reference's lines, above all) is left out.
if command -v valgrind >/dev/null; then
    : >"$work/none"
    # The instructions of a run and its calls of malloc, calloc and realloc, from one run under
    # callgrind, which sees them in a static program too (memcheck does not).
    costs() {
        valgrind --tool=callgrind --callgrind-out-file="$work/callgrind" "$@" 2>"$work/valgrind" >/dev/null
        awk '/refs:/ { gsub(/,/, "", $NF); print $NF }' "$work/valgrind"
        awk '/^c?fn=\(/ {
                line = $0; sub(/^c?fn=\(/, "", line)
                id = line; sub(/\).*/, "", id)
                name = line; sub(/^[0-9]+\) ?/, "", name)
                if (name != "") names[id] = name
                if ($0 ~ /^cfn=/) target = names[id]
                next
            }
            /^calls=/ { n = $1; sub(/^calls=/, "", n); if (target ~ /^(malloc|calloc|realloc)$/) total += n }
            END { print total + 0 }' "$work/callgrind"
    }
    for program in "solve-batch -j 1" "the reference"; do
        command=("$build/solve-batch" -q -j 1)
        [[ $program == "the reference" ]] && command=("$build/bench/answer_reference")
        mapfile -t all < <(costs "${command[@]}" "$work/all")
        mapfile -t none < <(costs "${command[@]}" "$work/none")
        awk -v p="$program" -v n="$boards" -v i="${all[0]}" -v i0="${none[0]}" -v h="${all[1]}" \
            -v h0="${none[1]}" 'BEGIN {
            printf "%s: %.0f instructions a record, %.4f heap calls a record\n", p, (i - i0) / n, (h - h0) / n
        }'
    done
fi

# One solve process per board, one after the other as a caller would start them, on a
# sample drawn with a fixed seed.
shuf -n "$sample" --random-source=<(yes 2026) "$work/all" | tr '\n' '\0' >"$work/sample"
per_process=$(median_seconds 3 "xargs -0 -n 1 $build/solve <$work/sample >/dev/null 2>&1 || true")
per_process_all=$(median_seconds 3 \
    "xargs -0 -n 1 -P $cores $build/solve <$work/sample >/dev/null 2>&1 || true")
batch=$(median_seconds 10 "$build/solve-batch -q $work/all >/dev/null")
awk -v n="$sample" -v total="$boards" -v one="$per_process" -v all="$per_process_all" \
    -v batch="$batch" -v cores="$cores" 'BEGIN {
    printf "one solve per board: %.0f boards/s (%d boards in %.3f s), the whole: %.1f s\n",
        n / one, n, one, one * total / n
    printf "  on %s cores at once (xargs -P): %.0f boards/s, the whole: %.1f s\n",
        cores, n / all, all * total / n
    printf "solve-batch, all cores: %.0f boards/s (%.3f s), %.0fx one solve per board, %.0fx that on all cores\n",
        total / batch, batch, (one * total / n) / batch, (all * total / n) / batch
}'

# Threads: a file of the state space four times over, so that every run lasts long enough.
# The machine may be shared: the runs of every number of threads take turns, round after
# round, so that each count meets the same load, and the medians are compared. The processor
# time per board shows how much the threads cost each other; the wall time also shows how
# many cores the machine had free. Each run is timed by hyperfine from the start of the
# process to its end, without a shell: a shell and GNU time around it would add 4 to 6 ms to
# every run, a few per cent of a run on all cores.
for _ in 1 2 3 4; do cat "$work/all"; done >"$work/four"
# The median of a column of numbers.
median() {
    sort -g | awk '{ value[NR] = $1 } END { print NR % 2 ? value[(NR + 1) / 2] : (value[NR / 2] + value[NR / 2 + 1]) / 2 }'
}
# Peak memory on long records: 64 records of 8 MiB, boards padded with blanks before or after
# them, boards of a million empty rows (the text that takes the most memory to read), and
# unreadable ones, in turn; at 2, 15 and 1024 threads, for each build given.
long_records_peak() {
    local long=$work/long eight=$((8 << 20)) board='[[I 1,I 2,I 3],[I 4,I 5,I 6],[I 7,Loch,I 8]]'
    local blanks
    blanks=$(head -c $((eight - ${#board} - 2)) /dev/zero | tr '\0' ' ')
    {
        for _ in $(seq 16); do
            printf '%s%s\n' "$board" "$blanks"
            printf '%s%s\n' "$blanks" "$board"
            printf '%s' "${board%]}"
            # yes ends by SIGPIPE once head has its lines.
            { yes ',[]' || true; } | head -n $(((eight - ${#board}) / 3)) | tr -d '\n'
            printf ']\n'
            printf '%s x%s\n' "$board" "$blanks"
        done
    } >"$long"
    for threads in 2 15 1024; do
        for program in "$@"; do
            "$gnu_time" -f '%M' -o "$work/peak" "$program" -q -j "$threads" "$long" >/dev/null
            echo "records of 8 MiB, -j $threads: $program peak $(awk '{ printf "%.1f", $1 / 1024 }' "$work/peak") MiB"
        done
    done
    rm -f "$long"
}
if [[ -n ${BASE:-} ]]; then
    cmp -s <("$BASE/solve-batch" -q "$work/four") <("$build/solve-batch" -q "$work/four") ||
        echo "$0: the two builds write different answers" >&2
    : >"$work/rounds"
    for ((round = 0; round < ${ROUNDS:-15}; round++)); do
        for threads in 1 "$cores"; do
            for which in base new; do
                program=$build/solve-batch
                [[ $which == base ]] && program=$BASE/solve-batch
                hyperfine -N --warmup 1 --runs 3 --export-json "$work/times.json" \
                    "$program -q -j $threads $work/four" >/dev/null 2>&1
                echo "$which$threads $(last_times)" >>"$work/rounds"
            done
        done
    done
    for threads in 1 "$cores"; do
        for column in 2 3; do
            base=$(awk -v w="base$threads" -v c="$column" '$1 == w { print $c }' "$work/rounds" | median)
            new=$(awk -v w="new$threads" -v c="$column" '$1 == w { print $c }' "$work/rounds" | median)
            awk -v t="$threads" -v b="$base" -v n="$new" -v what="$([[ $column == 2 ]] && echo wall || echo processor)" \
                'BEGIN { printf "-j %2d, %s time: base %.1f ms, this build %.1f ms, ratio %.3f\n", t, what, b * 1e3, n * 1e3, n / b }'
        done
    done
    long_records_peak "$BASE/solve-batch" "$build/solve-batch"
    exit 0
fi
# A reference for all cores: as many one-thread runs at once as there are cores, each on an
# equal share of the same lines, timed to the end of the last (through xargs, which adds about
# a millisecond). They share nothing, so what they lose against that many times one thread is
# what busy cores cost each other on this machine (shared caches, a shared host) and the wait
# for the slowest share. Their processor time per board against one thread's shows the first
# alone, and the most that many threads could reach at that cost.
split -n "l/$cores" -d -a 3 "$work/four" "$work/share."
printf '%s\n' "$work"/share.* >"$work/shares"
rounds=${ROUNDS:-7}
counts=()
for threads in 1 2 4 8 $cores; do
    ((threads <= cores)) && [[ " ${counts[*]} " != *" $threads "* ]] && counts+=("$threads")
done
# One run of a command, noted in the rounds under a label: its wall and processor time.
run_once() {
    hyperfine -N --runs 1 --export-json "$work/times.json" "$2" >/dev/null 2>&1
    echo "$1 $(last_times)" >>"$work/rounds"
}
: >"$work/rounds"
for ((round = 0; round < rounds; round++)); do
    for threads in "${counts[@]}"; do
        run_once "$threads" "$build/solve-batch -q -j $threads $work/four"
    done
    run_once apart "xargs -a $work/shares -n 1 -P $cores $build/solve-batch -q -j 1"
done
one_thread=
for threads in "${counts[@]}"; do
    seconds=$(awk -v t="$threads" '$1 == t { print $2 }' "$work/rounds" | median)
    cpu=$(awk -v t="$threads" '$1 == t { print $3 }' "$work/rounds" | median)
    rate=$(awk -v s="$seconds" -v n="$((4 * boards))" 'BEGIN { printf "%.0f", n / s }')
    one_thread=${one_thread:-$rate}
    one_cpu=${one_cpu:-$cpu}
    awk -v t="$threads" -v r="$rate" -v one="$one_thread" -v cpu="$cpu" -v s="$seconds" \
        -v n="$((4 * boards))" 'BEGIN {
        printf "-j %2d: %9.0f boards/s (%.3f s)  %5.2fx one thread (0.7 N = %4.1f)  %.2f us of processor time per board\n",
            t, r, s, r / one, 0.7 * t, cpu / n * 1e6
    }'
done
seconds=$(awk '$1 == "apart" { print $2 }' "$work/rounds" | median)
cpu=$(awk '$1 == "apart" { print $3 }' "$work/rounds" | median)
awk -v c="$cores" -v one="$one_thread" -v one_cpu="$one_cpu" -v cpu="$cpu" -v s="$seconds" \
    -v n="$((4 * boards))" 'BEGIN {
    printf "%d one-thread runs at once, each on 1/%d of the file: %.0f boards/s (%.3f s)  %5.2fx one thread  %.2f us of processor time per board\n",
        c, c, n / s, s, n / s / one, cpu / n * 1e6
    printf "  at that processor time per board, %d threads that never wait reach at most %.2fx one thread\n",
        c, c * one_cpu / cpu
}'

# Peak memory and rate on the state space and on a file of about 1 GiB.
peak() {
    "$gnu_time" -f '%M %e' -o "$work/peak" "$@" >/dev/null
    read -r kib seconds <"$work/peak"
    echo "$kib $seconds"
}
read -r small_kib small_seconds < <(peak "$build/solve-batch" -q "$work/all")
big="$work/big"
bytes=$(wc -c <"$work/all")
copies=$(((1 << 30) / bytes + 1))
for ((i = 0; i < copies; i++)); do cat "$work/all"; done >"$big"
rm -f "$work/four"
read -r big_kib big_seconds < <(peak "$build/solve-batch" -q "$big")
rm -f "$big"
awk -v sk="$small_kib" -v ss="$small_seconds" -v bk="$big_kib" -v bs="$big_seconds" \
    -v n="$boards" -v c="$copies" -v bytes="$bytes" 'BEGIN {
    printf "state space: peak %.1f MiB, %.0f boards/s\n", sk / 1024, n / ss
    printf "%d copies (%.2f GiB): peak %.1f MiB, %.0f boards/s (%.2fx the small file)\n",
        c, c * bytes / 2^30, bk / 1024, n * c / bs, (n / ss) / (n * c / bs)
}'
long_records_peak "$build/solve-batch"
