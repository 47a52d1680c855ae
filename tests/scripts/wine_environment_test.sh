#!/usr/bin/env bash
# Wine's settings are the project's, whatever the caller exports, and Wine
# writes nothing in the home folder: with HOME an empty folder, no XDG_
# folders, and WINEPREFIX, WINESERVER, WINELOADER, WINEDLLPATH and
# WINEDLLOVERRIDES naming other places, the Windows tests' session
# (scripts/wine-session start, as ctest's fixture starts it) of a copy of
# scripts/ makes the copy's prefix, build/wineprefix, from nothing (wineboot
# starts winemenubuilder then, which wrote Wine's menu entries and file types
# in HOME) and starts on it, a Windows program started through the copy's
# launcher runs in it, and once the session is stopped:
# - HOME holds nothing (fontconfig's cache and the like go to build/);
# - no prefix was made where WINEPREFIX pointed.
# Not tried where Wine is not installed. Making the prefix takes most of its
# time, half a minute or more.
#   wine_environment_test.sh [--help]
# shellcheck disable=SC2317  # the cases run through run_case
set -euo pipefail
# shellcheck source=tests/scripts/test_lib.sh
source "$(dirname "$0")/test_lib.sh"

wine=/usr/lib/wine/wine64
[ -x "$wine" ] || not_tried "Wine's settings: no $wine, so not tried"
home="$scratch/home" other="$scratch/other" tree="$scratch/tree"
mkdir -p "$home" "$tree"
cp -R "$source_dir/scripts" "$tree/"

# Runs a command of the tree with the caller's variables against the project.
hostile() {
    env -u XDG_CONFIG_HOME -u XDG_DATA_HOME -u XDG_CACHE_HOME -u XDG_STATE_HOME \
        HOME="$home" WINEPREFIX="$other/prefix" WINESERVER="$other/wineserver" WINELOADER="$other/wine" \
        WINEDLLPATH="$other/dlls" WINEDLLOVERRIDES="winemenubuilder.exe=n,b" "$@"
}

started=
check_session() {
    local status=0
    hostile "$tree/scripts/wine-session" start >"$scratch/out" 2>&1 || status=$?
    if [ "$status" -eq 0 ]; then
        started=1
    else
        problem "the session did not start (exit status $status): $(tail -n 5 "$scratch/out")"
    fi
    grep -qF "prefix $tree/build/wineprefix" "$scratch/out" ||
        problem "the session's prefix is not build/wineprefix: $(tail -n 1 "$scratch/out")"
}
check_program() {
    local status=0
    # cmd.exe's exit code, 3, shows the program ran and was heard.
    hostile "$tree/scripts/wine-loader/launch" "$wine" cmd /c exit 3 >"$scratch/out" 2>&1 || status=$?
    [ "$status" -eq 3 ] || problem "exit status $status, not cmd's 3: $(tail -n 5 "$scratch/out")"
}
check_left() {
    local made
    if [ -n "$started" ]; then
        "$tree/scripts/wine-session" stop || problem "the session did not stop"
    fi
    made=$(cd "$home" && find . -mindepth 1 | head -n 5)
    [ -z "$made" ] || problem "HOME holds: $made"
    [ ! -e "$other/prefix" ] || problem "a prefix was made in WINEPREFIX's folder"
}

run_case "the session makes build/wineprefix and starts on it" check_session
run_case "a program started through the launcher runs there" check_program
run_case "nothing in HOME or in WINEPREFIX's folder" check_left
finish
