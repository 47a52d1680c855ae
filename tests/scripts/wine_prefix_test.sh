#!/usr/bin/env bash
# Preparing the Wine prefix (ensure_wine_prefix, scripts/lib/wine.sh) when one
# of its steps fails: the Windows tests' session (scripts/wine-session start)
# and scripts/run must end with a non-zero status and that step's own error
# output, and leave no ready-marker, so that the next run prepares the prefix
# again. Then a run where no step fails must mark the prefix ready, so the
# stand-ins fail only where they are told to. Runs on a copy of scripts/ (its
# own build folder and prefix) with stand-ins early on PATH: wine64 and
# wineserver, failing at the step named in $FAIL; cmake, which builds nothing
# and succeeds, so that scripts/run goes on to the prefix as after a build.
#   wine_prefix_test.sh [--help]
# shellcheck disable=SC2317  # the cases run through run_case
set -euo pipefail
# shellcheck source=tests/scripts/test_lib.sh
source "$(dirname "$0")/test_lib.sh"

tree="$scratch/tree"
mkdir -p "$tree"
cp -R "$source_dir/scripts" "$tree/"
ready="$tree/build/wineprefix/.kestrova-ready"
stub cmake 'exit 0'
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

# Runs a command of the copy with the stand-ins, FAIL naming the step that
# fails; prints its exit status, then its output.
run() {
    local fail="$1"
    shift
    LC_ALL=C FAIL="$fail" PATH="$stubs:$PATH" DISPLAY=:99 "$@" 2>&1 && echo "exit status 0" || echo "exit status $?"
}
check_failing_step() {
    local fail="$1" says="$2" step="$3" output
    shift 3
    output=$(run "$fail" "$tree/$1" "${@:2}")
    grep -q '^exit status [1-9]' <<<"$output" || problem "it did not fail"
    grep -qF "$says" <<<"$output" || problem "its output lacks the step's error \"$says\""
    grep -qF "$step failed" <<<"$output" || problem "it does not name the step \"$step\""
    [ ! -e "$ready" ] || problem "it marked the prefix ready"
    case_ok || { echo "its output:"; tail -n 20 <<<"$output"; } >&2
}
check_no_step_failing() {
    local output
    # shellcheck disable=SC2016
    output=$(run none bash -c 'source "$0/init.sh"; ensure_wine_prefix' \
        "$tree/scripts/lib")
    grep -qx 'exit status 0' <<<"$output" || problem "preparing the prefix failed: $output"
    [ -e "$ready" ] || problem "the prefix was not marked ready"
}

# failing step | what its own error output says | the step named in the error
while IFS='|' read -r fail says step; do
    for command in "scripts/wine-session start" scripts/run; do
        # shellcheck disable=SC2086  # the command's words
        run_case "$command with $fail failing" check_failing_step "$fail" "$says" "$step" $command
    done
done <<'TABLE'
wineboot|wineboot: cannot load kernel32.dll (stand-in)|wineboot
reg|reg: cannot import the file Z:|importing the registry settings
fonts|cannot create regular file|copying the Marlett font
TABLE
# After the failures above: the prefix is made and marked ready.
run_case "no step failing" check_no_step_failing
finish
