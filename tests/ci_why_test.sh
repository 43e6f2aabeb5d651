#!/usr/bin/env bash
# CI's summary line names the tests that failed and why: .ci/why on the logs of each kind of
# step (ctest with GoogleTest, node's TAP, pytest, a compiler, anything else).
set -euo pipefail
why=$(dirname "$0")/../.ci/why
logs=$(mktemp -d)
trap 'rm -rf "$logs"' EXIT
status=0

# expect NAME REASON: .ci/why on the log NAME gives REASON.
expect() {
    local got
    got=$("$why" "$logs/$1")
    if [[ $got != "$2" ]]; then
        printf '%s:\n  expected: %s\n  got:      %s\n' "$1" "$2" "$got"
        status=1
    fi
}

cat >"$logs/ctest" <<'LOG'
 9/11 Test  #44: BoardReaderTest.ThePlainReaderGivesUpOnlyBeyondItsDepth ........   Passed    0.00 sec
10/11 Test #149: BatchSignalsTest.BeforeASlowReader ...***Failed    4.02 sec
/work/wt/batch/tests/batch_entry_test.cpp:936: Failure
Expected equality of these values:
  pieces.back()
    Which is: "\rsolve-batch: 11823 records"
/work/wt/batch/tests/batch_entry_test.cpp:940: Failure
Value of: run.ended
11/11 Test #150: BatchSignalsTest.BeforeAReaderThatStopped ...***Timeout  1500.00 sec

82% tests passed, 2 tests failed out of 11

Total Test time (real) =   7.91 sec

The following tests FAILED:
	149 - BatchSignalsTest.BeforeASlowReader (Failed)
	150 - BatchSignalsTest.BeforeAReaderThatStopped (Timeout)
Errors while running CTest
LOG
expect ctest "BatchSignalsTest.BeforeASlowReader (Failed), BatchSignalsTest.BeforeAReaderThatStopped (Timeout); first: batch_entry_test.cpp:936: Expected equality of these values:"

cat >"$logs/tap" <<'LOG'
-- Build files have been written to: /work/build/web
TAP version 13
# Subtest: answers a board
ok 1 - answers a board
  ---
  duration_ms: 1.3
  ...
# Subtest: has no accessibility violations in any state, at both widths, light and dark
not ok 2 - has no accessibility violations in any state, at both widths, light and dark
  ---
  duration_ms: 0.5
  location: '/work/web/test/page.test.mjs:4:1'
  failureType: 'testCodeFailure'
  error: 'Node is either not clickable or not an Element'
  code: 'ERR_TEST_FAILURE'
  stack: |-
    TestContext.<anonymous> (file:///work/web/test/page.test.mjs:4:74)
  ...
# Subtest: the help
    # Subtest: opens
    not ok 1 - opens
      ---
      failureType: 'testCodeFailure'
      error: |-
        Expected values to be strictly equal:

        1 !== 2
      code: 'ERR_ASSERTION'
      ...
    1..1
not ok 3 - the help
  ---
  failureType: 'subtestsFailed'
  error: '1 subtest failed'
  ...
1..3
# fail 2
LOG
expect tap "browser: has no accessibility violations in any state, at both widths, light and dark: Node is either not clickable or not an Element (+1 more)"

cat >"$logs/tap-block" <<'LOG'
TAP version 13
    not ok 1 - opens
      ---
      failureType: 'testCodeFailure'
      error: |-
        Expected values to be strictly equal:

        1 !== 2
      code: 'ERR_ASSERTION'
      ...
not ok 1 - the help
  ---
  failureType: 'subtestsFailed'
  error: '1 subtest failed'
  ...
LOG
expect tap-block "browser: opens: Expected values to be strictly equal:"

cat >"$logs/pytest" <<'LOG'
..F.F                                                                    [100%]
=========================== short test summary info ============================
FAILED python/tests/test_threads.py::test_many_threads - AssertionError: assert 3 == 4
FAILED python/tests/test_docs.py::test_readme - ValueError: no example
2 failed, 3 passed in 1.20s
LOG
expect pytest "python/tests/test_threads.py::test_many_threads - AssertionError: assert 3 == 4 (+1 more)"

cat >"$logs/compiler" <<'LOG'
[3/40] Building CXX object batch/CMakeFiles/solve_batch_pipeline.dir/pool.cpp.o
FAILED: batch/CMakeFiles/solve_batch_pipeline.dir/pool.cpp.o
/work/batch/pool.cpp:12:5: error: 'frobnicate' was not declared in this scope
/work/batch/pool.cpp:13:5: error: expected ';'
ninja: build stopped: subcommand failed.
LOG
expect compiler "/work/batch/pool.cpp:12:5: error: 'frobnicate' was not declared in this scope"

printf 'checking\n\nsomething went wrong here\n\n' >"$logs/other"
expect other "something went wrong here"

exit "$status"
