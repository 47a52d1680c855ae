#!/usr/bin/env bash
# The verdict of .ci/run on a part (part_verdict, .ci/verdict.sh): from the
# part's exit status and output, the tests passed and failed it adds to the
# totals and what its totals said. Its last line "total: N passed, M failed"
# counts; a part that failed without counting a failure, or that printed no
# such line, adds one failure.
#   ci_verdict_test.sh [--help]
# shellcheck disable=SC2317  # the cases run through run_case
set -euo pipefail
# shellcheck source=tests/scripts/test_lib.sh
source "$(dirname "$0")/test_lib.sh"
# shellcheck source=.ci/verdict.sh
source "$source_dir/.ci/verdict.sh"

check_verdict() {
    local status="$1" output="$2" expected="$3" got
    got=$(printf '%b\n' "$output" | part_verdict "$status")
    [ "$got" = "$expected" ] || problem "expected \"$expected\", got \"$got\""
}

# case | the part's exit status | its output, \n between lines | passed, failed and totals it adds
while IFS='|' read -r name status output expected; do
    run_case "$name" check_verdict "$status" "$output" "$expected"
done <<'TABLE'
passed|0|building\ntotal: 7 passed, 0 failed|7 0 7 passed, 0 failed
status 0 but failures counted|0|total: 5 passed, 2 failed|5 2 5 passed, 2 failed
status 1 with 0 failed|1|total: 4 passed, 0 failed|4 1 4 passed, 0 failed
status 1 with failures counted|1|total: 4 passed, 3 failed|4 3 4 passed, 3 failed
no totals line|0|built, but ended early|0 1 no totals
no totals line, status 2|2||0 1 no totals
two totals lines, the last counts|0|total: 1 passed, 1 failed\ntotal: 9 passed, 0 failed|9 0 9 passed, 0 failed
a line that only looks like totals|0|xtotal: 3 passed, 0 failed|0 1 no totals
totals with more after them|0|total: 3 passed, 0 failed.|0 1 no totals
totals before the last line|0|total: 3 passed, 0 failed\nstage durations: native 5 s|3 0 3 passed, 0 failed
TABLE
finish
