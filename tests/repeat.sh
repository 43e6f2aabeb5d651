#!/usr/bin/env bash
# Runs a test command N times with every processor kept busy, and counts the runs that passed
# and failed, so that a test that fails only now and then on a loaded machine shows up here.
#
#   tests/repeat.sh [-j BUSY] [-C DIR] N COMMAND [ARGUMENT...]
#
#   tests/repeat.sh 20 ctest --preset test -R 'Signal|Progress|Thread|Pty|Paced'
#   tests/repeat.sh -C web 20 node --test test/
#
# BUSY busy loops run beside the command (one per processor by default, `nproc`; 0 for none).
# Each run's output goes to a log of its own under $TMPDIR; the logs of the runs that failed
# are kept and named at the end. The status is 0 when every run passed, 1 when any failed,
# 2 when the command line is wrong.
set -u

usage() {
    echo "usage: tests/repeat.sh [-j BUSY] [-C DIR] N COMMAND [ARGUMENT...]" >&2
    exit 2
}

busy=$(nproc)
folder=.
while getopts "j:C:" option; do
    case $option in
        j) busy=$OPTARG ;;
        C) folder=$OPTARG ;;
        *) usage ;;
    esac
done
shift $((OPTIND - 1))
[ $# -ge 2 ] || usage
runs=$1
shift
case $runs in '' | *[!0-9]*) usage ;; esac
case $busy in '' | *[!0-9]*) usage ;; esac
cd "$folder" || exit 2

loops=()
stopLoops() {
    if [ ${#loops[@]} -gt 0 ]; then
        kill "${loops[@]}" 2>/dev/null
        wait "${loops[@]}" 2>/dev/null
    fi
    loops=()
}
trap stopLoops EXIT
trap 'exit 130' INT
trap 'exit 143' TERM
for ((i = 0; i < busy; ++i)); do
    (while :; do :; done) &
    loops+=("$!")
done

logs=$(mktemp -d "${TMPDIR:-/tmp}/repeat.XXXXXX") || exit 2
passed=0
failed=0
for ((run = 1; run <= runs; ++run)); do
    log="$logs/run-$run.log"
    start=$SECONDS
    if "$@" >"$log" 2>&1; then
        passed=$((passed + 1))
        rm -f "$log"
        echo "run $run of $runs: passed ($((SECONDS - start)) s)"
    else
        failed=$((failed + 1))
        echo "run $run of $runs: FAILED ($((SECONDS - start)) s), log $log"
    fi
done
stopLoops
[ "$failed" -gt 0 ] || rmdir "$logs"
echo "$runs runs with $busy busy loops: $passed passed, $failed failed"
[ "$failed" -eq 0 ]
