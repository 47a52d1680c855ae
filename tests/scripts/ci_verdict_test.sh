#!/usr/bin/env bash
# The verdict of .ci/run on a part (part_verdict, .ci/verdict.sh): from the
# part's exit status and output file, the tests passed, failed and skipped it
# adds to the totals and what its totals said. Its last line "total: N passed,
# M failed, K skipped" counts, an older line without the skipped count
# skipping none; a part that failed without counting a failure, that printed no
# such line, or whose output file is missing or cannot be read, adds one
# failure.
#   ci_verdict_test.sh [--help]
# shellcheck disable=SC2317  # the cases run through run_case
set -euo pipefail
# shellcheck source=tests/scripts/test_lib.sh
source "$(dirname "$0")/test_lib.sh"
# shellcheck source=.ci/verdict.sh
source "$source_dir/.ci/verdict.sh"

# The output "(none)" is no file at all; "(a folder)" a folder in its place.
check_verdict() {
    local status="$1" output="$2" expected="$3" file="$scratch/output" got
    rm -rf "$file"
    case "$output" in
        "(none)") ;;
        "(a folder)") mkdir "$file" ;;
        *) printf '%b\n' "$output" >"$file" ;;
    esac
    got=$(part_verdict "$status" "$file")
    [ "$got" = "$expected" ] || problem "expected \"$expected\", got \"$got\""
}

# case | the part's exit status | its output, \n between lines | passed, failed,
# skipped and totals it adds
while IFS='|' read -r name status output expected <&3; do
    run_case "$name" check_verdict "$status" "$output" "$expected"
done 3<<'TABLE'
passed|0|building\ntotal: 7 passed, 0 failed, 2 skipped|7 0 2 7 passed, 0 failed, 2 skipped
older totals, none skipped|0|total: 7 passed, 0 failed|7 0 0 7 passed, 0 failed, 0 skipped
status 0 but failures counted|0|total: 5 passed, 2 failed, 0 skipped|5 2 0 5 passed, 2 failed, 0 skipped
status 1 with 0 failed, some skipped|1|total: 4 passed, 0 failed, 3 skipped|4 1 3 4 passed, 0 failed, 3 skipped
status 1 with failures counted|1|total: 4 passed, 3 failed, 1 skipped|4 3 1 4 passed, 3 failed, 1 skipped
no totals line|0|built, but ended early|0 1 0 no totals
no totals line, status 2|2||0 1 0 no totals
two totals lines, the last counts|0|total: 1 passed, 1 failed\ntotal: 9 passed, 0 failed, 1 skipped|9 0 1 9 passed, 0 failed, 1 skipped
a line that only looks like totals|0|xtotal: 3 passed, 0 failed, 0 skipped|0 1 0 no totals
totals with more after them|0|total: 3 passed, 0 failed, 0 skipped.|0 1 0 no totals
totals before the last line|0|total: 3 passed, 0 failed, 1 skipped\nstage durations: native 5 s|3 0 1 3 passed, 0 failed, 1 skipped
no output file, status 0|0|(none)|0 1 0 no output
output a folder, not a file|0|(a folder)|0 1 0 no output
TABLE
finish
