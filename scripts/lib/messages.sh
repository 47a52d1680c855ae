# What the commands say: headings, errors, the answer to --help, the refusal of
# a wrong call, and the one way to end as a test not tried.
# A command's help is its header comment; its synopsis, the header's lines
# from the first that starts with two spaces and the command's path or name up
# to the next blank line.
# shellcheck shell=bash

if [ -t 2 ]; then
    log() { printf '\033[1m==> %s\033[0m\n' "$*" >&2; }
else
    log() { printf '==> %s\n' "$*" >&2; }
fi
die() { printf 'error: %s\n' "$*" >&2; exit 1; }

# A command that fails under errexit ends the script saying where.
report_failure() {
    local status=$?
    [ "$BASH_SUBSHELL" -eq 0 ] || return "$status"
    printf 'error: %s:%s: %s exited %d\n' "${1#"${ROOT:-}"/}" "$2" "$3" "$status" >&2
}
if [[ $- == *e* ]]; then
    set -o errtrace
    trap 'report_failure "${BASH_SOURCE[0]}" "$LINENO" "$BASH_COMMAND"' ERR
fi

# The status of a test not tried here (one that only root can run): ctest's
# SKIP_RETURN_CODE, counted as skipped. not_tried is the only way to end so;
# guard_not_tried, run when a test ends, makes the same status from anywhere
# else (an inner command's, passed on by set -e) a failure.
NOT_TRIED=77
NOT_TRIED_SAID=
not_tried() {
    printf '%s\n' "$1"
    NOT_TRIED_SAID=1
    exit "$NOT_TRIED"
}
guard_not_tried() {
    local status=$?
    [ "$status" -eq "$NOT_TRIED" ] && [ -z "$NOT_TRIED_SAID" ] || return 0
    printf 'error: exit status %d, not from the command'\''s own "not tried": counted as a failure\n' "$status" >&2
    exit 1
}

usage() {
    sed -n '2,/^[^#]/{/^#/!q;/^# shellcheck /q;s/^# \{0,1\}//p}' "$0"
}
synopsis() {
    usage | awk -v name="${0##*/}" '
        !found && /^  [^ ]/ && ($1 == name || $1 ~ ("/" name "$")) { found = 1 }
        found && /^$/ { ended = 1 }
        found && !ended { print }'
}
answer_help() {
    case "${1:-}" in -h | --help) usage; exit 0 ;; esac
}
# Refuses a wrong call, before any work: the synopsis, what was wrong, status 2.
refuse() {
    synopsis >&2
    printf 'error: %s (see %s --help)\n' "$1" "$0" >&2
    exit 2
}

# Sets the variables named before -- to the words after it, one each in turn,
# and refuses a word more than there are variables.
#   take_words VARIABLE... -- WORD...
take_words() {
    local names=() taken=0 word
    while [ "$1" != -- ]; do names+=("$1"); shift; done
    shift
    for word in "$@"; do
        [ "$taken" -lt ${#names[@]} ] || refuse "unexpected argument \"$word\""
        printf -v "${names[taken]}" '%s' "$word"
        taken=$((taken + 1))
    done
}

# Refuses VALUE, called NAME, unless it is a whole number from MINIMUM (1
# unless given) to MAXIMUM (1000000 unless given).
#   require_whole_number NAME VALUE [MINIMUM [MAXIMUM]]
require_whole_number() {
    local name="$1" value="$2" minimum="${3:-1}" maximum="${4:-1000000}"
    [[ "$value" =~ ^[1-9][0-9]{0,6}$ ]] && [ "$value" -ge "$minimum" ] && [ "$value" -le "$maximum" ] && return
    refuse "$name is a whole number from $minimum to $maximum, not \"$value\""
}
