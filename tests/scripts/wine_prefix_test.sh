#!/usr/bin/env bash
# Preparing the Wine prefix (ensure_wine_prefix, scripts/lib/wine.sh) when one
# of its steps fails: the Windows tests' session (scripts/wine-session start)
# and scripts/run must end with a non-zero status and that step's own error
# output, name the step, and leave no ready-marker, so that the next run
# prepares the prefix again. Then a run where no step fails must mark the
# prefix ready, so the stand-in fails only where it is told to. Runs on a copy
# of scripts/ (its own build folder and prefix); each run has a mount
# namespace of its own, in which a stand-in covers Wine's loader and server
# and cmake, which builds nothing. The stand-in fails at the step named in a
# file of the test's, as a command passes on none of its caller's variables.
# Root only: as any other user it exits with status 77, not tried.
#   wine_prefix_test.sh [--help]
# shellcheck disable=SC2317  # the cases run through run_case
set -euo pipefail
# shellcheck source=tests/scripts/test_lib.sh
source "$(dirname "$0")/test_lib.sh"

only_as_root "preparing the Wine prefix, with a stand-in mounted over Wine"

tree="$scratch/tree"
mkdir -p "$tree/build/program/ui"
cp -R "$source_dir/scripts" "$tree/"
# What scripts/run would have built.
: >"$tree/build/program/ui/kestrova.exe"
ready="$tree/build/wineprefix/.kestrova-ready"
failing="$scratch/failing"
stand_in="$scratch/stand-in"
# Wine's loader, Wine's server or cmake, by the name it is started as. The
# loader's wineboot makes the folders a prefix has, unless wineboot is to
# fail; with fonts to fail, it leaves out the fonts folder, so that copying a
# font into it fails.
cat >"$stand_in" <<STANDIN
#!/bin/sh
fail=\$(cat "$failing")
case "\${0##*/} \$1" in
"wine64 wineboot")
    [ "\$fail" = wineboot ] && { echo "wineboot: cannot load kernel32.dll (stand-in)" >&2; exit 1; }
    mkdir -p "\$WINEPREFIX/drive_c/windows/syswow64"
    touch "\$WINEPREFIX/drive_c/windows/syswow64/kernel32.dll"
    [ "\$fail" = fonts ] || mkdir -p "\$WINEPREFIX/drive_c/windows/Fonts" ;;
"wine64 reg")
    [ "\$fail" = reg ] && { echo "reg: cannot \$2 the file \$3 (stand-in)" >&2; exit 1; } ;;
esac
exit 0
STANDIN
chmod 755 "$stand_in"

# Runs a command of the copy with STEP failing, the stand-in mounted over the
# programs it stands in for, and a display named, which scripts/run asks for;
# prints its exit status, then its output.
#   run STEP COMMAND...
run() {
    echo "$1" >"$failing"
    shift
    # shellcheck disable=SC2016  # the inner shell expands these
    unshare --mount bash -c 'for program in /usr/lib/wine/wine64 /usr/bin/wineserver /usr/bin/cmake; do
            mount --bind "$0" "$program" || exit 99
        done
        exec "$@"' "$stand_in" env DISPLAY=:99 "$@" 2>&1 && echo "exit status 0" || echo "exit status $?"
}
check_failing_step() {
    local fail="$1" says="$2" step="$3" output
    shift 3
    output=$(run "$fail" "$tree/$1" "${@:2}")
    grep -q '^exit status [1-9]' <<<"$output" || problem "it did not fail"
    grep -qF "$says" <<<"$output" || problem "its output lacks the step's error \"$says\""
    grep -qF "$step failed" <<<"$output" || problem "it does not name the step \"$step\""
    [ ! -e "$ready" ] || problem "it marked the prefix ready"
    # A start let through leaves a session running.
    run none "$tree/scripts/wine-session" stop >/dev/null
    case_ok || { echo "its output:"; tail -n 20 <<<"$output"; } >&2
}
check_no_step_failing() {
    local output
    output=$(run none "$tree/scripts/run")
    grep -qx 'exit status 0' <<<"$output" || problem "the run failed: $(tail -n 20 <<<"$output")"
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
# After the failures above: scripts/run prepares the prefix and marks it ready.
run_case "scripts/run with no step failing" check_no_step_failing
finish
