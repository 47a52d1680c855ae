# Shared by the tests of the scripts: --help prints the test's header comment;
# any other call than the one that header names is refused as every command
# refuses a wrong call (refuse, scripts/lib.sh): the usage on standard error,
# what was wrong, exit status 2. A test takes the arguments named in
# test_arguments, set before this is sourced, or none. source_dir is the
# project's tree; scratch a folder of the test's own, removed however the test
# ends.
# shellcheck shell=bash
# source_dir is for the tests that source this.
# shellcheck disable=SC2034
case "${1:-}" in -h | --help) sed -n '2,/^set /{/^#/s/^# \{0,1\}//p}' "$0"; exit 0 ;; esac
source_dir="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
take_test_arguments() {
    local names=("${test_arguments[@]+"${test_arguments[@]}"}")
    [ $# -ne ${#names[@]} ] || return 0
    # shellcheck source=scripts/lib.sh
    source "$source_dir/scripts/lib.sh"
    [ $# -gt ${#names[@]} ] || refuse "no ${names[$#]}"
    shift ${#names[@]}
    refuse "unexpected argument \"$1\""
}
take_test_arguments "$@"
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
