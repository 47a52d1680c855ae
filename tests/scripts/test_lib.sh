# Shared by the tests of the scripts: --help prints the test's header comment;
# source_dir is the project's tree; scratch a folder of the test's own, removed
# however the test ends.
# shellcheck shell=bash
# source_dir is for the tests that source this.
# shellcheck disable=SC2034
case "${1:-}" in -h | --help) sed -n '2,/^set /{/^#/s/^# \{0,1\}//p}' "$0"; exit 0 ;; esac
source_dir="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
