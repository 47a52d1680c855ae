#!/usr/bin/env bash
# What the project counts as passed, failed and skipped
# (scripts/lib/test_counts.py, as scripts/test counts a stage):
# - ctest runs the planted tests (label planted: tests/unit/planted_test.cpp
#   and planted_status.sh) in the native build: a failing case fails; a case
#   that prints GoogleTest's "[  SKIPPED ]" line and then fails counts as
#   failed (ctest calls it skipped: gtest_discover_tests gives every case that
#   line as its skip pattern); a script whose inner command ends with the
#   status of a test not tried fails; one that says it was not tried is
#   skipped; neither leaves its scratch folder.
# - A Windows program run whole counts its cases from its own report: a case
#   that skipped itself (GTEST_SKIP) fails, a disabled one counts neither way,
#   and a report older than the stage's start is not read: the program that
#   failed without writing one counts one failure.
#   counting_test.sh BUILD
# shellcheck disable=SC2317  # the cases run through run_case
set -euo pipefail
test_arguments=(BUILD)
# shellcheck source=tests/scripts/test_lib.sh
source "$(dirname "$0")/test_lib.sh"
build="$1"
[ -f "$build/CTestTestfile.cmake" ] || refuse "no ctest build folder \"$build\""
counts="$source_dir/scripts/lib/test_counts.py"

touch "$scratch/started"
mkdir "$scratch/tmp"
TMPDIR="$scratch/tmp" ctest --test-dir "$build" -L '^planted$' --output-junit "$scratch/junit.xml" >"$scratch/out" 2>&1 || true

check_planted() {
    local counted
    counted=$(python3 -I "$counts" "$scratch/junit.xml" "$scratch/none" "$scratch/started" 2>&1) || true
    [ "$counted" = "0 3 1" ] || problem "counted \"$counted\", not \"0 3 1\" (passed, failed, skipped)"
    [ -z "$(ls -A "$scratch/tmp")" ] || problem "the planted tests left $(ls -A "$scratch/tmp")"
}

# A JUnit report of one Windows program, "e2e", that ctest saw end with STATUS
# ("run" or "fail"), and its GoogleTest report with the cases given as
# "RESULT:STATUS" words (GoogleTest's result and status attributes), written
# before or after the stage's start.
windows_run() {
    local status="$1" when="$2" case_entry index=0
    shift 2
    mkdir -p "$scratch/reports"
    printf '<testsuite><testcase name="e2e" status="%s"/></testsuite>\n' "$status" >"$scratch/windows.xml"
    {
        echo '<testsuites><testsuite name="Suite">'
        for case_entry in "$@"; do
            index=$((index + 1))
            printf '<testcase name="Case%d" result="%s" status="%s"/>\n' "$index" "${case_entry%%:*}" "${case_entry#*:}"
        done
        echo '</testsuite></testsuites>'
    } >"$scratch/reports/e2e.xml"
    touch -d "$when" "$scratch/reports/e2e.xml"
}
check_windows() {
    local expected="$1" counted
    shift
    windows_run "$@"
    counted=$(python3 -I "$counts" "$scratch/windows.xml" "$scratch/reports" "$scratch/started" 2>&1) || true
    [ "$counted" = "$expected" ] || problem "counted \"$counted\", not \"$expected\""
}

run_case "the planted tests counted as they must" check_planted
# counts | ctest's status | report written | the report's cases
while IFS='|' read -r name expected status when cases; do
    # shellcheck disable=SC2086  # the cases' words
    run_case "$name" check_windows "$expected" "$status" "$when" $cases
done <<'TABLE'
a Windows program whose cases passed|2 0 0|run|now|completed:run completed:run
a case that skipped itself|1 1 0|run|now|completed:run skipped:run
a disabled case|1 0 0|run|now|completed:run suppressed:notrun
a failed program whose report names no failure|1 1 0|fail|now|completed:run
a report older than the stage|0 1 0|fail|1 hour ago|completed:run completed:run
TABLE
case_ok || { echo "ctest said:"; tail -n 20 "$scratch/out"; } >&2
finish
