# How a command ends: the cleanup registered by at_exit, and the report of a
# command that fails under errexit.
# shellcheck shell=bash

# Cleanup that runs however the script ends, last registered first.
EXIT_ACTIONS=()
at_exit() {
    EXIT_ACTIONS=("$1" "${EXIT_ACTIONS[@]}")
    trap run_exit_actions EXIT
    trap 'exit 130' INT
    trap 'exit 143' TERM
}
# A second signal (Ctrl-C again, or the TERM that GNU timeout sends the whole
# process group after the script's own) must not cut the cleanup short, nor
# must output to a pipe whose reader Ctrl-C ended (a tee).
# Last, a status of "not tried" that the command did not say is made a failure.
run_exit_actions() {
    local status=$? action
    trap '' INT TERM HUP PIPE
    for action in "${EXIT_ACTIONS[@]}"; do "$action" || true; done
    (exit "$status") || guard_not_tried
}

# A command that fails under errexit ends the script saying where: the file
# (within the tree, ROOT, when build.sh is read too), the line and the command,
# with its exit status. Said once, by the script itself, not again by each
# subshell the failure passes through.
report_failure() {
    local status=$? file="$1"
    [ "$BASH_SUBSHELL" -eq 0 ] || return "$status"
    [ -z "${ROOT:-}" ] || file="${file#"$ROOT"/}"
    printf 'error: %s:%s: %s exited %d\n' "$file" "$2" "$3" "$status" >&2
}
if [[ $- == *e* ]]; then
    set -o errtrace
    trap 'report_failure "${BASH_SOURCE[0]}" "$LINENO" "$BASH_COMMAND"' ERR
fi
