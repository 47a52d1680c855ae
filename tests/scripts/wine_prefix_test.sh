#!/usr/bin/env bash
# Preparing the Wine prefix (ensure_wine_prefix, scripts/lib/wine.sh) when one of its
# steps fails: scripts/test and scripts/run must end with a non-zero status and
# that step's own error output, and leave no ready-marker, so that the next run
# prepares the prefix again. Then a run where no step fails must mark the prefix
# ready, so the stand-ins fail only where they are told to.
# Runs on a copy of scripts/ (its own build folder and prefix) with stand-ins
# early on PATH: wine64 and wineserver, failing at the step named in $FAIL, and
# cmake, ctest and shellcheck, which fail at once, so that nothing is built.
#   wine_prefix_test.sh [--help]
set -euo pipefail
# shellcheck source=tests/scripts/test_lib.sh
source "$(dirname "$0")/test_lib.sh"

tree="$scratch/tree"
mkdir -p "$tree"
cp -R "$source_dir/scripts" "$tree/"
ready="$tree/build/wineprefix/.kestrova-ready"
stubs="$scratch/bin"
mkdir "$stubs"
stub() { printf '#!/bin/sh\n%s\n' "$2" > "$stubs/$1"; chmod +x "$stubs/$1"; }
for tool in cmake ctest shellcheck; do stub "$tool" "echo '$tool: not run by this test' >&2; exit 1"; done
# wineboot makes the folders a prefix has, unless FAIL=wineboot; FAIL=fonts leaves
# out the fonts folder, so that copying a font into it fails.
# shellcheck disable=SC2016
stub wine64 'case "$1" in
wineboot)
    [ "$FAIL" = wineboot ] && { echo "wineboot: cannot load kernel32.dll (stand-in)" >&2; exit 1; }
    mkdir -p "$WINEPREFIX/drive_c/windows/syswow64"
    touch "$WINEPREFIX/drive_c/windows/syswow64/kernel32.dll"
    [ "$FAIL" = fonts ] || mkdir -p "$WINEPREFIX/drive_c/windows/Fonts" ;;
reg)
    [ "$FAIL" = reg ] && { echo "reg: cannot $2 the file $3 (stand-in)" >&2; exit 1; } ;;
esac
exit 0'
stub wineserver 'exit 0'

status=0
# Runs a script of the copy with the stand-ins; prints its exit status, then its output.
run() {
    local fail="$1"
    shift
    LC_ALL=C FAIL="$fail" PATH="$stubs:$PATH" DISPLAY=:99 "$@" 2>&1 && echo "exit status 0" || echo "exit status $?"
}

# failing step | what its own error output says | the step named in the error
while IFS='|' read -r fail says step; do
    for script in scripts/test scripts/run; do
        output=$(run "$fail" "$tree/$script")
        problems=()
        grep -q '^exit status [1-9]' <<<"$output" || problems+=("it did not fail")
        grep -qF "$says" <<<"$output" || problems+=("its output lacks the step's error \"$says\"")
        grep -qF "$step failed" <<<"$output" || problems+=("it does not name the step \"$step\"")
        [ ! -e "$ready" ] || problems+=("it marked the prefix ready")
        if [ ${#problems[@]} -gt 0 ]; then
            printf '%s with %s failing: %s; its output:\n' "$script" "$fail" "$(IFS=';'; echo "${problems[*]}")" >&2
            tail -n 20 <<<"$output" >&2
            status=1
        fi
    done
done <<'TABLE'
wineboot|wineboot: cannot load kernel32.dll (stand-in)|wineboot
reg|reg: cannot import the file Z:|importing the registry settings
fonts|cannot create regular file|copying the Marlett font
TABLE

# No step failing, after the failures above: the prefix is made and marked ready.
output=$(FAIL=none PATH="$stubs:$PATH" bash -c 'for part in messages exit build wine; do source "$0/$part.sh"; done; ensure_wine_prefix' "$tree/scripts/lib" 2>&1) ||
    { printf 'with no step failing, preparing the prefix failed:\n%s\n' "$output" >&2; status=1; }
[ -e "$ready" ] || { echo "with no step failing, the prefix was not marked ready" >&2; status=1; }

[ $status -eq 0 ] && echo "preparing the Wine prefix: each failed step ends scripts/test and scripts/run with its error, the prefix not marked ready"
exit $status
