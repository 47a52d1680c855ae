#!/usr/bin/env bash
# Wine's settings are the project's, whatever the caller exports, and Wine
# writes nothing in the home folder. The caller's HOME is an empty folder, and
# WINEPREFIX, WINESERVER, WINELOADER, WINEDLLPATH, WINEDLLOVERRIDES and the
# XDG_ folders name other places; on a copy of scripts/:
# - a command's other programs see none of Wine's variables or XDG_ folders
#   (a command of the copy's that runs env);
# - the Windows tests' session (scripts/wine-session start, as ctest's fixture
#   starts it) makes the copy's prefix, build/wineprefix, from nothing
#   (wineboot starts winemenubuilder then, which wrote Wine's menu entries and
#   file types in HOME) and starts on it;
# - a Windows program started through the copy's launcher, which keeps its
#   caller's other variables, runs in that prefix and sees none of the
#   caller's Wine variables: cmd.exe makes a folder in its drive C:, lists its
#   environment and ends with its own exit code;
# - once the session is stopped, HOME holds nothing (fontconfig's cache and
#   the like go to build/), and nothing was made where the caller's variables
#   pointed, no prefix where WINEPREFIX did.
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
cat >"$tree/scripts/show-environment" <<'COMMAND'
#!/usr/bin/env bash
# Prints the environment a command's programs get.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/lib/init.sh"
env
COMMAND
chmod 755 "$tree/scripts/show-environment"

# Runs a command of the copy with the caller's variables against the project.
hostile() {
    env HOME="$home" WINEPREFIX="$other/prefix" WINESERVER="$other/wineserver" WINELOADER="$other/wine" \
        WINEDLLPATH="$other/dlls" WINEDLLOVERRIDES="winemenubuilder.exe=n,b" \
        XDG_CONFIG_HOME="$other/config" XDG_DATA_HOME="$other/data" XDG_CACHE_HOME="$other/cache" \
        XDG_STATE_HOME="$other/state" "$@"
}

check_command() {
    local shown seen
    shown=$(hostile "$tree/scripts/show-environment" 2>&1) || true
    grep -qxF "HOME=$home" <<<"$shown" || { problem "the command showed no environment: $(tail -n 3 <<<"$shown")"; return; }
    seen=$(grep -E '^(WINE|XDG_)' <<<"$shown") || true
    [ -z "$seen" ] || problem "a command's program sees $(tr '\n' ' ' <<<"$seen")"
}
check_session() {
    local status=0
    hostile "$tree/scripts/wine-session" start >"$scratch/out" 2>&1 || status=$?
    [ "$status" -eq 0 ] || problem "the session did not start (exit status $status): $(tail -n 5 "$scratch/out")"
    grep -qF "prefix $tree/build/wineprefix" "$scratch/out" ||
        problem "the session's prefix is not build/wineprefix: $(tail -n 1 "$scratch/out")"
    [ -e "$tree/build/wineprefix/.kestrova-ready" ] || problem "build/wineprefix was not made ready"
}
check_program() {
    local status=0
    # cmd.exe's exit code, 3, shows the program ran and was heard; set lists
    # its environment.
    hostile "$tree/scripts/wine-loader/launch" "$wine" cmd /c 'mkdir C:\kestrova-ran & set & exit 3' \
        >"$scratch/out" 2>&1 || status=$?
    [ "$status" -eq 3 ] || problem "exit status $status, not cmd's 3: $(tail -n 5 "$scratch/out")"
    [ -d "$tree/build/wineprefix/drive_c/kestrova-ran" ] || problem "it made no folder in build/wineprefix's drive C:"
    ! grep -qF "$other" "$scratch/out" ||
        problem "the program sees the caller's settings: $(grep -F "$other" "$scratch/out" | tr '\n' ' ')"
}
check_left() {
    local made
    hostile "$tree/scripts/wine-session" stop || problem "the session did not stop"
    made=$(cd "$home" && find . -mindepth 1 | head -n 5 | tr '\n' ' ')
    [ -z "$made" ] || problem "HOME holds: $made"
    [ ! -e "$other" ] || problem "made where the caller's variables pointed: $(find "$other" | head -n 5 | tr '\n' ' ')"
}

run_case "a command's programs see none of Wine's variables" check_command
run_case "the session makes build/wineprefix and starts on it" check_session
run_case "a program started through the launcher runs there, with none of the caller's settings" check_program
run_case "nothing in HOME or where the caller's variables pointed" check_left
finish
