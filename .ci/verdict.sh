# The verdict of .ci/run on one part: what the part's exit status and output
# add to the totals.
# shellcheck shell=bash

# Reads a part's output, the file OUTPUT, and prints what the part adds to the
# totals and what its own totals said, "PASSED FAILED SKIPPED TOTALS": the
# counts of its last closing line "total: N passed, M failed, K skipped" (an
# older line without ", K skipped" skipped none), and that line without
# "total: ", its skipped count named. A part that failed without counting a
# failure (an exit status but 0 failed), that printed no totals ("no totals")
# or whose output is missing or cannot be read ("no output": its folder
# removed, a full disk) adds one failure of its own, so that the totals tell.
#   part_verdict STATUS OUTPUT
part_verdict() {
    local status="$1" output="$2" line='^total: ([0-9]+) passed, ([0-9]+) failed(, ([0-9]+) skipped)?$'
    local totals found=0 passed failed skipped
    # grep's status 2: the file could not be read; 1 is only no such line.
    totals=$(grep -sE "$line" -- "$output") || found=$?
    if [ "$found" -gt 1 ]; then
        echo "0 1 0 no output"
    elif [[ "${totals##*$'\n'}" =~ $line ]]; then
        passed=${BASH_REMATCH[1]}
        failed=${BASH_REMATCH[2]}
        skipped=${BASH_REMATCH[4]:-0}
        [ "$status" -eq 0 ] || [ "$failed" -gt 0 ] || failed=1
        echo "$passed $failed $skipped $passed passed, ${BASH_REMATCH[2]} failed, $skipped skipped"
    else
        echo "0 1 0 no totals"
    fi
}
