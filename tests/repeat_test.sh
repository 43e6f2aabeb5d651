#!/usr/bin/env bash
# tests/repeat.sh counts the runs that pass and fail, keeps the logs of those that failed
# only, and stops its busy loops when it ends.
set -euo pipefail
repeat=$(cd "$(dirname "$0")" && pwd)/repeat.sh
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
status=0
fail() {
    echo "$1"
    status=1
}

# A command that fails on every third run, counted in a file.
cat >"$work/flaky" <<'SCRIPT'
#!/usr/bin/env bash
count=$(($(cat runs 2>/dev/null || echo 0) + 1))
echo "$count" >runs
echo "run $count"
((count % 3 != 0))
SCRIPT
chmod +x "$work/flaky"

output=$(TMPDIR=$work bash "$repeat" -j 2 -C "$work" 7 ./flaky) && fail "repeat.sh passed with failed runs"
[[ $(tail -n 1 <<<"$output") == "7 runs with 2 busy loops: 5 passed, 2 failed" ]] ||
    fail "summary: $(tail -n 1 <<<"$output")"
[[ $(grep -c FAILED <<<"$output") == 2 ]] || fail "runs said to fail: $output"
# The logs of the third and sixth runs are kept, and no other.
logs=$(find "$work" -name 'run-*.log' | sort)
[[ $(wc -l <<<"$logs") == 2 && $(cat "$(head -n 1 <<<"$logs")") == "run 3" ]] ||
    fail "logs kept: $logs"

output=$(TMPDIR=$work bash "$repeat" -j 0 3 true) || fail "repeat.sh failed with every run passing"
[[ $(tail -n 1 <<<"$output") == "3 runs with 0 busy loops: 3 passed, 0 failed" ]] ||
    fail "summary: $output"

TMPDIR=$work bash "$repeat" 2>/dev/null && fail "no command accepted"
TMPDIR=$work bash "$repeat" x true 2>/dev/null && fail "a count that is no number accepted"
exit "$status"
