# What the commands say: headings, errors, the answer to --help and the refusal
# of a wrong call, with the checks of a call's words.
#
# A command's header comment (usage) is its help: what it
# does, then its synopsis, then the rest. The synopsis is the usage lines: the
# header's lines from the first one that starts with two spaces and the end of
# the command's own path (scripts/test, .ci/run, help_test.sh) up to the next
# blank line of the header, or its end.
# shellcheck shell=bash

# Headings in bold on a terminal; plain text in logs and pipes.
if [ -t 2 ]; then
    log() { printf '\033[1m==> %s\033[0m\n' "$*" >&2; }
else
    log() { printf '==> %s\n' "$*" >&2; }
fi
die() { printf 'error: %s\n' "$*" >&2; exit 1; }
# The exit status of a test that was not tried here (one that only root can
# run, say): ctest's SKIP_RETURN_CODE of every such test, counted as skipped.
# shellcheck disable=SC2034  # for the commands and tests that source this
NOT_TRIED=77
# Ends the command as not tried, with the line WHY that says so and status
# NOT_TRIED: the only way a command may end so. The same status from anywhere
# else, an inner command's that set -e passes on, would count a failure as
# skipped: guard_not_tried, run last when the command ends (exit.sh, and the
# tests' test_lib.sh), makes it a failure.
#   not_tried WHY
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

# Prints the command's header comment: the comment lines under its #! line, up
# to the first line that is no comment or is a shellcheck directive.
usage() {
    sed -n '2,/^[^#]/{/^#/!q;/^# shellcheck /q;s/^# \{0,1\}//p}' "$0"
}

# Prints the command's synopsis. awk reads to the end, so that usage never
# writes into a closed pipe.
synopsis() {
    local path
    case "$0" in /*) path="$0" ;; *) path="$PWD/$0" ;; esac
    # awk reads to the end, so that usage never writes into a closed pipe.
    usage | awk -v path="$path" '
        !found && /^  [^ ]/ && (path == $1 || substr(path, length(path) - length($1)) == "/" $1) { found = 1 }
        found && /^$/ { ended = 1 }
        found && !ended { print }'
}

# Answers -h or --help, as the first word, with the header comment. Elsewhere
# it is a wrong word like any other (the value of an option, say), refused by
# the command's own reading of its words.
answer_help() {
    case "${1:-}" in -h | --help) usage; exit 0 ;; esac
}

# Refuses a wrong call, before any work: the synopsis on standard error, then
# one line saying what was wrong and where the help is, and exit status 2.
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
    while [ $# -gt 0 ]; do
        case "$1" in
            --) shift; break ;;
            *) names+=("$1"); shift ;;
        esac
    done
    for word in "$@"; do
        [ "$taken" -lt ${#names[@]} ] || refuse "unexpected argument \"$word\""
        printf -v "${names[taken]}" '%s' "$word"
        taken=$((taken + 1))
    done
}

# Refuses VALUE, called NAME in the refusal, unless it is a whole number above
# MINIMUM (0 unless given). A longer number is the larger: none overflows.
require_whole_number() {
    local name="$1" value="$2" minimum="${3:-0}"
    if [[ "$value" =~ ^[1-9][0-9]*$ ]] && { [ ${#value} -gt ${#minimum} ] || [ "$value" -gt "$minimum" ]; }; then
        return 0
    fi
    refuse "$name is a whole number above $minimum, not \"$value\""
}
