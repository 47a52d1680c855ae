#!/usr/bin/env bash
# What runs and how it counts is the project's, whatever the caller exports:
# ctest runs the planted tests (label planted: tests/unit/planted_test.cpp
# through the launcher, and planted_status.sh) in the native build with
# GoogleTest's filter and sharding variables set to hide or empty them, and
# scripts/lib/test_counts.py counts them from ctest's report as scripts/test
# does. The planted program is made newer first, so that ctest lists its cases
# again under those variables.
# - A failing case fails, not hidden by GTEST_FILTER (or Bazel's
#   TESTBRIDGE_TEST_ONLY, which GoogleTest reads too) nor emptied by sharding.
# - A case that prints GoogleTest's "[  SKIPPED ]" line and then fails counts
#   as failed (ctest itself calls it skipped: gtest_discover_tests gives every
#   case that line as its skip pattern, whatever the exit status).
# - A test script whose inner command ends with the status of a test not
#   tried counts as failed; one that says it was not tried, as skipped.
#   counting_test.sh BUILD PLANTED_PROGRAM
# shellcheck disable=SC2317  # the cases run through run_case
set -euo pipefail
test_arguments=(BUILD PLANTED_PROGRAM)
# shellcheck source=tests/scripts/test_lib.sh
source "$(dirname "$0")/test_lib.sh"
build="$1" planted="$2"

touch "$planted"
env GTEST_FILTER='-Planted.*' TESTBRIDGE_TEST_ONLY='-Planted.*' GTEST_TOTAL_SHARDS=2 GTEST_SHARD_INDEX=1 \
    ctest --test-dir "$build" -L '^planted$' --output-junit "$scratch/junit.xml" >"$scratch/out" 2>&1 || true

# ctest's own verdict on each test, "NAME STATUS" lines, read from its report once.
verdicts=$(python3 -c 'import sys, xml.etree.ElementTree as ET
for case in ET.parse(sys.argv[1]).getroot().iter("testcase"): print(case.get("name"), case.get("status"))' \
    "$scratch/junit.xml" 2>&1) || true
check_verdict() {
    grep -qxF "$1 $2" <<<"$verdicts" || problem "ctest's report says \"$(grep -F "$1 " <<<"$verdicts")\", not $2"
}
# Checks the totals that scripts/test would add: passed, failed, skipped.
check_totals() {
    local counts
    counts=$(python3 "$source_dir/scripts/lib/test_counts.py" "$scratch/junit.xml" "$scratch/none" 2>&1) || true
    [ "$counts" = "$1" ] || problem "counted \"$counts\", not \"$1\" (passed, failed, skipped)"
}

run_case "a failing case under GTEST_FILTER and sharding: failed" check_verdict planted.Planted.Fails fail
run_case "a script whose inner command ends with status 77: failed" check_verdict planted.status_inner fail
run_case "a script that says it was not tried: skipped" check_verdict planted.status_not-tried notrun
run_case "counted as scripts/test counts them" check_totals "0 3 1"
case_ok || { echo "ctest said:"; tail -n 20 "$scratch/out"; } >&2
finish
