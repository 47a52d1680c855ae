#!/usr/bin/env bash
# ensure_packages (scripts/lib/packages.sh) for a user without root and without
# sudo: it must install nothing, print the one command to run as root, with the
# i386 step only when 32-bit packages are missing and i386 is not enabled, and
# fail. The system's package tools are replaced by stubs on a PATH without sudo.
#   ensure_packages_test.sh [--help]
# shellcheck disable=SC2317  # the cases run through run_case
set -euo pipefail
# shellcheck source=tests/scripts/test_lib.sh
source "$(dirname "$0")/test_lib.sh"

mkdir -p "$stubs"
for tool in bash dirname grep cat; do ln -s "$(command -v "$tool")" "$stubs/$tool"; done
stub id 'echo 1000'
# Installed: the packages named in $INSTALLED. The stubs' variables expand when they run.
# shellcheck disable=SC2016
stub dpkg-query 'for p in $INSTALLED; do [ "$p" = "$3" ] && { printf "install ok installed"; exit 0; }; done; exit 1'
# shellcheck disable=SC2016
stub dpkg '[ "$1" = --print-foreign-architectures ] && printf "%s" "$FOREIGN"'
stub apt-get 'echo "apt-get ran" >&2; exit 0'

# Runs ensure_packages with the stubs; prints its exit status, then what it wrote.
ensure() {
    INSTALLED="$1" FOREIGN="$2" PATH="$stubs" \
        bash -c 'source "$0/messages.sh"; source "$0/packages.sh"; ensure_packages "$@"; echo "returned"' \
        "$source_dir/scripts/lib" "${@:3}" 2>&1 && echo "status 0" || echo "status $?"
}
check_ensure() {
    local installed="$1" foreign="$2" wanted="$3" expected="$4" got
    # shellcheck disable=SC2086
    got=$(ensure "$installed" "$foreign" $wanted | tr '\n' ' ')
    [ "$got" = "$expected" ] || problem "expected: $expected; got: $got"
}

# installed packages | foreign architectures | wanted packages | expected output
while IFS='|' read -r installed foreign wanted expected; do
    run_case "ensure_packages $wanted (installed: ${installed:-none}; foreign: ${foreign// /none})" \
        check_ensure "$installed" "$foreign" "$wanted" "$expected"
done <<'TABLE'
cmake| |cmake xvfb wine32:i386|error: missing packages: xvfb wine32:i386 Install them as root, then run this again:     dpkg --add-architecture i386 && apt-get update && apt-get install --no-install-recommends xvfb wine32:i386 status 1 
cmake|i386|cmake xvfb wine32:i386|error: missing packages: xvfb wine32:i386 Install them as root, then run this again:     apt-get update && apt-get install --no-install-recommends xvfb wine32:i386 status 1 
| |clang|error: missing packages: clang Install them as root, then run this again:     apt-get update && apt-get install --no-install-recommends clang status 1 
cmake clang| |cmake clang|returned status 0 
cmake| |xvfb cmake xvfb|error: missing packages: xvfb Install them as root, then run this again:     apt-get update && apt-get install --no-install-recommends xvfb status 1 
TABLE
finish
