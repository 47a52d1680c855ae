# Shared by the tests of the scripts (and those of tests/launch and tests/build).
# --help prints the test's header comment; any other call than the one that
# header names is refused as every command refuses a wrong call (refuse,
# scripts/lib/messages.sh): the synopsis and what was wrong on standard error,
# exit status 2. A test takes the arguments named in test_arguments, set before
# this is sourced, or none. It is given:
#   source_dir               the project's tree
#   scratch                  a folder of its own, removed however the test ends
#   stub NAME BODY           a program NAME in the folder $stubs: sh running BODY
#   run_case NAME COMMAND... one case: COMMAND says each thing wrong with
#                            problem WHY; the case is then reported on standard
#                            output as "ok NAME" or "not ok NAME: WHY; WHY..."
#   case_ok                  true while the case running has no problem
#   finish                   ends the test: exit status 1 if a case was not ok
#   only_as_root WHAT        ends a test that only root can run, run by anyone
#                            else, as not tried (NOT_TRIED, counted as skipped)
#   not_tried WHY            ends the test as not tried (scripts/lib/messages.sh):
#                            its only way to exit with NOT_TRIED; that status
#                            from anywhere else counts as a failure
#   remove_at_exit PATH...   has the end of the test remove PATH too
# shellcheck shell=bash
# What is set here is for the tests that source this.
# shellcheck disable=SC2034
source_dir="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
# shellcheck source=scripts/lib/messages.sh
source "$source_dir/scripts/lib/messages.sh"

take_test_arguments() {
    local names=("${test_arguments[@]+"${test_arguments[@]}"}")
    [ $# -ne ${#names[@]} ] || return 0
    [ $# -gt ${#names[@]} ] || refuse "no ${names[$#]}"
    shift ${#names[@]}
    refuse "unexpected argument \"$1\""
}

stub() {
    mkdir -p "$stubs"
    printf '#!/bin/sh\n%s\n' "$2" >"$stubs/$1"
    chmod +x "$stubs/$1"
}

run_case() {
    local name="$1" joined
    shift
    case_problems=()
    "$@" || true
    if case_ok; then
        printf 'ok %s\n' "$name"
    else
        printf -v joined '%s; ' "${case_problems[@]}"
        printf 'not ok %s: %s\n' "$name" "${joined%; }"
        test_status=1
    fi
}
problem() { case_problems+=("$*"); }
case_ok() { [ ${#case_problems[@]} -eq 0 ]; }
finish() { exit "$test_status"; }
only_as_root() {
    [ "$(id -u)" -ne 0 ] || return 0
    not_tried "$1: not root, so not tried"
}
remove_at_exit() { removed_at_exit+=("$@"); }
end_test() {
    local status=$?
    rm -rf "${removed_at_exit[@]}"
    (exit "$status") || guard_not_tried
}

answer_help "$@"
take_test_arguments "$@"
test_status=0
case_problems=()
scratch=$(mktemp -d)
stubs="$scratch/bin"
removed_at_exit=("$scratch")
trap end_test EXIT
