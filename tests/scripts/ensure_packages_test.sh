#!/usr/bin/env bash
# ensure_packages (scripts/lib/packages.sh) for a user without root and without sudo:
# it must install nothing, print the one command to run as root, with the i386
# step only when 32-bit packages are missing and i386 is not enabled, and fail.
# The system's package tools are replaced by stubs on a PATH without sudo.
#   ensure_packages_test.sh [--help]
set -euo pipefail
# shellcheck source=tests/scripts/test_lib.sh
source "$(dirname "$0")/test_lib.sh"
lib="$source_dir/scripts/lib"
stubs="$scratch"

for tool in bash dirname grep cat; do ln -s "$(command -v "$tool")" "$stubs/$tool"; done
stub() { printf '#!/bin/sh\n%s\n' "$2" > "$stubs/$1"; chmod +x "$stubs/$1"; }
stub id 'echo 1000'
# Installed: the packages named in $INSTALLED. The stubs' variables expand when they run.
# shellcheck disable=SC2016
stub dpkg-query 'for p in $INSTALLED; do [ "$p" = "$3" ] && { printf "install ok installed"; exit 0; }; done; exit 1'
# shellcheck disable=SC2016
stub dpkg '[ "$1" = --print-foreign-architectures ] && printf "%s" "$FOREIGN"'
stub apt-get 'echo "apt-get ran" >&2; exit 0'

# Runs ensure_packages with the stubs; prints its exit status, then what it wrote.
ensure() {
    INSTALLED="$1" FOREIGN="$2" PATH="$stubs" bash -c 'source "$0/messages.sh"; source "$0/packages.sh"; ensure_packages "$@"; echo "returned"' \
        "$lib" "${@:3}" 2>&1 && echo "status 0" || echo "status $?"
}

status=0
# installed packages | foreign architectures | wanted packages | expected output
while IFS='|' read -r installed foreign wanted expected; do
    # shellcheck disable=SC2086
    got=$(ensure "$installed" "$foreign" $wanted | tr '\n' ' ')
    if [ "$got" != "$expected" ]; then
        printf 'ensure_packages %s (installed: %s; foreign: %s)\n  expected: %s\n  got:      %s\n' \
            "$wanted" "${installed:-none}" "${foreign:-none}" "$expected" "$got" >&2
        status=1
    fi
done <<'TABLE'
cmake| |cmake xvfb wine32:i386|error: missing packages: xvfb wine32:i386 Install them as root, then run this again:     dpkg --add-architecture i386 && apt-get update && apt-get install --no-install-recommends xvfb wine32:i386 status 1 
cmake|i386|cmake xvfb wine32:i386|error: missing packages: xvfb wine32:i386 Install them as root, then run this again:     apt-get update && apt-get install --no-install-recommends xvfb wine32:i386 status 1 
| |clang|error: missing packages: clang Install them as root, then run this again:     apt-get update && apt-get install --no-install-recommends clang status 1 
cmake clang| |cmake clang|returned status 0 
TABLE
[ $status -eq 0 ] && echo "ensure_packages without root: the command to run printed, nothing installed"
exit $status
