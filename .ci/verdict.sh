# The verdict of .ci/run on one part: what the part's exit status and output
# add to the totals.
# shellcheck shell=bash

# Reads a part's output on standard input and prints what it adds to the totals
# and what its own totals said, "PASSED FAILED TOTALS": the counts of its last
# closing line "total: N passed, M failed", and that line without "total: ". A
# part that failed without counting a failure (an exit status but 0 failed) or
# that printed no totals ("no totals") adds one failure of its own, so that the
# totals tell.
#   part_verdict STATUS < OUTPUT
part_verdict() {
    local status="$1" totals passed failed
    totals=$(grep -E '^total: [0-9]+ passed, [0-9]+ failed$' | tail -n 1) || true
    if [[ "$totals" =~ ^total:\ ([0-9]+)\ passed,\ ([0-9]+)\ failed$ ]]; then
        passed=${BASH_REMATCH[1]}
        failed=${BASH_REMATCH[2]}
        [ "$status" -eq 0 ] || [ "$failed" -gt 0 ] || failed=1
        echo "$passed $failed ${totals#total: }"
    else
        echo "0 1 no totals"
    fi
}
