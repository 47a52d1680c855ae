#!/usr/bin/env bash
# ensure_packages (scripts/lib/packages.sh) for a user without root: without
# sudo, or with a sudo that wants a password where there is no terminal to ask
# it on, it must install nothing, print the one command to run as root, with
# the i386 step only when 32-bit packages are missing and i386 is not enabled,
# and fail at once; with a sudo that lets the user in it installs through sudo,
# telling apt-get's packages to ask nothing. The system's package tools and
# sudo are replaced by stubs.
#   ensure_packages_test.sh [--help]
# shellcheck disable=SC2317  # the cases run through run_case
set -euo pipefail
# shellcheck source=tests/scripts/test_lib.sh
source "$(dirname "$0")/test_lib.sh"

mkdir -p "$stubs"
for tool in bash dirname grep cat env mktemp rm; do ln -s "$(command -v "$tool")" "$stubs/$tool"; done
stub id 'echo 1000'
# Installed: the packages named in $INSTALLED. The stubs' variables expand when they run.
# shellcheck disable=SC2016
stub dpkg-query 'for p in $INSTALLED; do [ "$p" = "$3" ] && { printf "install ok installed"; exit 0; }; done; exit 1'
# shellcheck disable=SC2016
stub dpkg '[ "$1" = --print-foreign-architectures ] && printf "%s" "$FOREIGN"'
# shellcheck disable=SC2016
stub apt-get 'case " $* " in *" update "*) ;; *) echo "apt-get $3 $4 ran, DEBIAN_FRONTEND=${DEBIAN_FRONTEND:-unset}" >&2 ;; esac'
# sudo as $SUDO says: "refuses" wants a password (asked on no terminal),
# "lets-in" runs the command, taking variables before it as sudo does.
# shellcheck disable=SC2016
stub sudo '[ "$SUDO" = lets-in ] || { echo "sudo: a password is required" >&2; exit 1; }
[ "$1" = -n ] && exit 0
exec env "$@"'

# Runs ensure_packages with the stubs, sudo as SUDO says ("none": no sudo), and
# no DEBIAN_FRONTEND of the caller's; prints what it wrote, then its exit status.
ensure() {
    local stubs_here="$scratch/stubs-$1"
    rm -rf "$stubs_here"
    cp -R "$stubs" "$stubs_here"
    [ "$1" != none ] || rm "$stubs_here/sudo"
    SUDO="$1" INSTALLED="$2" FOREIGN="$3" PATH="$stubs_here" DEBIAN_FRONTEND='' \
        bash -c 'source "$0/messages.sh"; source "$0/packages.sh"; ensure_packages "$@"; echo "returned"' \
        "$source_dir/scripts/lib" "${@:4}" </dev/null 2>&1 && echo "status 0" || echo "status $?"
}
check_ensure() {
    local sudo="$1" installed="$2" foreign="$3" wanted="$4" expected="$5" got
    # shellcheck disable=SC2086
    got=$(ensure "$sudo" "$installed" "$foreign" $wanted | tr '\n' ' ')
    [ "$got" = "$expected" ] || problem "expected: $expected; got: $got"
}

# sudo | installed packages | foreign architectures | wanted packages | expected output
while IFS='|' read -r sudo installed foreign wanted expected; do
    run_case "ensure_packages $wanted (sudo: $sudo; installed: ${installed:-none}; foreign: ${foreign// /none})" \
        check_ensure "$sudo" "$installed" "$foreign" "$wanted" "$expected"
done <<'TABLE'
none|cmake| |cmake xvfb wine32:i386|error: missing packages: xvfb wine32:i386 Install them as root, then run this again:     dpkg --add-architecture i386 && apt-get update && apt-get install --no-install-recommends xvfb wine32:i386 status 1 
none|cmake|i386|cmake xvfb wine32:i386|error: missing packages: xvfb wine32:i386 Install them as root, then run this again:     apt-get update && apt-get install --no-install-recommends xvfb wine32:i386 status 1 
none|| |clang|error: missing packages: clang Install them as root, then run this again:     apt-get update && apt-get install --no-install-recommends clang status 1 
none|cmake clang| |cmake clang|returned status 0 
none|cmake| |xvfb cmake xvfb|error: missing packages: xvfb Install them as root, then run this again:     apt-get update && apt-get install --no-install-recommends xvfb status 1 
refuses|cmake|i386|cmake xvfb|error: missing packages: xvfb Install them as root, then run this again:     apt-get update && apt-get install --no-install-recommends xvfb status 1 
lets-in|cmake|i386|cmake xvfb|==> installing xvfb apt-get install -y ran, DEBIAN_FRONTEND=noninteractive returned status 0 
TABLE
finish
