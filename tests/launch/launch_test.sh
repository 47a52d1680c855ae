#!/usr/bin/env bash
# The launcher every Windows test program runs through
# (scripts/wine-loader/launch): a program that fails to start says why, and one
# that passes prints nothing but its own output.
# - A program whose file is empty fails with a non-zero status, the launcher's
#   line naming that status, and Wine's own message about it.
# - A program that is not there fails the same way, Wine's message passed on to
#   standard error.
# - A program whose C runtime is missing (msvcrt.dll renamed in its imports)
#   fails with the launcher's line and Wine's error line naming the missing DLL,
#   which WINEDEBUG=-all would otherwise hide.
# - The program itself listing its tests passes with nothing on standard error.
# - With a stand-in loader that prints Wine's two forms of error line, with a
#   thread id and, from the first moments of a process, without: a failure
#   shows both, a success neither, and its other lines pass through. Its
#   status 77, which may be the low byte of a Windows program's exit code,
#   fails with status 1, not 77, ctest's "not tried". One that leaves a
#   program running with its standard error, as Wine's virtual desktop is
#   left, ends when the stand-in does, not when that program does.
# - With Linux programs in the loader's place: the program reads nothing from
#   the launcher's standard input, its prefix is the tree's build/wineprefix
#   whatever WINEPREFIX says, and killed with KILL the launcher leaves neither
#   the program nor a file in TMPDIR.
# - GTEST_FILTER, set by hand, runs the one case it names.
#   launch_test.sh LAUNCHER LOADER PROGRAM
# shellcheck disable=SC2317  # the cases run through run_case
set -euo pipefail
test_arguments=(LAUNCHER LOADER PROGRAM)
# shellcheck source=tests/scripts/test_lib.sh
source "$(dirname "$0")/../scripts/test_lib.sh"
launcher="$1" loader="$2" program="$3"

# Runs the launcher on a program with WINEDEBUG=-all, as scripts/test runs it;
# keeps its exit status, standard output and standard error.
launch() {
    WINEDEBUG=-all "$launcher" "$loader" "$@" >"$scratch/out" 2>"$scratch/err" && code=0 || code=$?
}
# The launch's output, after a case with a problem.
show_output() {
    case_ok || { echo "its output:"; cat "$scratch/out" "$scratch/err"; } >&2
}
# True when the launcher's report names the program and the exit status it saw.
reported() {
    grep -q "^launch: .*$1.* ended with exit status $code" "$scratch/err"
}

# True when the program failed and the launcher's line names it and its exit
# status; otherwise says which is missing.
failed_with_report() {
    local name="$1"
    [ "$code" -ne 0 ] || { problem "it passed"; return 1; }
    reported "$name" || { problem "no line of the launcher names its exit status $code"; return 1; }
}

check_empty_program() {
    : >"$scratch/empty.exe"
    launch "$scratch/empty.exe"
    if failed_with_report empty.exe && ! grep -hvq '^launch: ' "$scratch/out" "$scratch/err"; then
        problem "Wine's own message is missing"
    fi
    show_output
}

check_missing_program() {
    launch "$scratch/missing.exe"
    if failed_with_report missing.exe && ! grep -vq '^launch: ' "$scratch/err"; then
        problem "Wine's message is not on standard error"
    fi
    show_output
}

check_missing_runtime() {
    sed 's/msvcrt\.dll/msvcrx.dll/' "$program" >"$scratch/no-runtime.exe"
    launch "$scratch/no-runtime.exe"
    if failed_with_report no-runtime.exe && ! grep -qiE 'err:.*msvcrx\.dll' "$scratch/err"; then
        problem "no error line of Wine names the missing msvcrx.dll"
    fi
    show_output
}

check_listing() {
    launch "$program" --gtest_list_tests
    if [ "$code" -ne 0 ]; then problem "it failed with exit status $code"
    elif [ -s "$scratch/err" ]; then problem "it passed but wrote to standard error"
    elif [ ! -s "$scratch/out" ]; then problem "its own output did not come through"
    fi
    show_output
}

# A stand-in loader that prints Wine's two forms of error line and its own.
make_error_loader() {
    cat >"$scratch/loader" <<'STANDIN'
#!/bin/sh
echo 'err:virtual:virtual_alloc_first_teb wine: failed to map the shared user data: c0000018' >&2
echo '0024:err:module:import_dll Library X.dll not found' >&2
echo 'its own line' >&2
exit "$1"
STANDIN
    chmod +x "$scratch/loader"
}
check_error_lines_failing() {
    loader="$scratch/loader" launch 3
    if ! reported 3 || [ "$(grep -cE '(^|:)err:' "$scratch/err")" -ne 2 ]; then
        problem "the report lacks its exit status or one of them"
    fi
    show_output
}
check_low_byte_not_tried() {
    loader="$scratch/loader" launch 77
    [ "$code" -eq 1 ] || problem "a Windows program's 77 ended the launch with status $code, not 1"
    grep -q "^launch: .* ended with exit status 77" "$scratch/err" || problem "no line of the launcher names the status 77"
    show_output
}
check_left_running() {
    cat >"$scratch/leaving" <<STANDIN
#!/bin/sh
sleep 60 >/dev/null &
echo \$! >"$scratch/left"
STANDIN
    chmod +x "$scratch/leaving"
    local status=0
    timeout 20 "$launcher" "$scratch/leaving" program >/dev/null 2>&1 || status=$?
    [ "$status" -ne 124 ] || problem "the launch waited for the program the loader left running"
    [ "$status" -eq 0 ] || [ "$status" -eq 124 ] || problem "the launch ended with status $status"
    kill "$(cat "$scratch/left")" 2>/dev/null || true
}
check_error_lines_passing() {
    loader="$scratch/loader" launch 0
    if [ "$code" -ne 0 ] || [ "$(cat "$scratch/err")" != 'its own line' ]; then
        problem "its standard error is not just its own line"
    fi
    show_output
}

# Linux programs in the loader's place: what the launcher gives them.
check_input() {
    local typed
    typed=$(echo typed | "$launcher" cat -)
    [ -z "$typed" ] || problem "the program read the launcher's standard input: $typed"
}
check_prefix() {
    local prefix tree
    # shellcheck disable=SC2016
    prefix=$(env -u WINEPREFIX "$launcher" sh -c 'printf %s "$WINEPREFIX"')
    tree="$(cd -P "$(dirname "$0")/../.." && pwd -P)"
    [ "$(realpath -m "$prefix")" = "$tree/build/wineprefix" ] ||
        problem "without WINEPREFIX, the prefix is $prefix, not build/wineprefix"
    # shellcheck disable=SC2016
    prefix=$(WINEPREFIX="$scratch/prefix" "$launcher" sh -c 'printf %s "$WINEPREFIX"')
    [ "$(realpath -m "$prefix")" = "$tree/build/wineprefix" ] ||
        problem "WINEPREFIX=$scratch/prefix made the prefix $prefix, not build/wineprefix"
}
# By hand, the caller's GTEST_FILTER picks the cases that run.
check_filter_by_hand() {
    local first
    first=$("$launcher" "$loader" "$program" --gtest_list_tests | awk '/^[^ ]/ { suite = $1 } /^  / { print suite $1; exit }')
    GTEST_FILTER="$first" launch "$program"
    [ "$code" -eq 0 ] || problem "the case $first failed with status $code"
    grep -q '^\[==========\] 1 test from 1 test suite ran' "$scratch/out" || problem "GTEST_FILTER=$first did not run that case alone"
    show_output
}
# Killed, the launcher leaves neither its program nor a file.
check_killed() {
    cat >"$scratch/sleeper" <<STANDIN
#!/bin/sh
echo \$\$ >"$scratch/sleeping"
exec sleep 60
STANDIN
    chmod +x "$scratch/sleeper"
    mkdir "$scratch/tmp"
    rm -f "$scratch/sleeping"
    TMPDIR="$scratch/tmp" "$launcher" "$scratch/sleeper" program 2>/dev/null &
    local launch=$! waited=0
    until [ -s "$scratch/sleeping" ] || [ "$waited" -ge 100 ]; do sleep 0.1; waited=$((waited + 1)); done
    kill -KILL "$launch"
    wait "$launch" 2>/dev/null || true
    sleep 0.5
    [[ "$(ps -o stat= -p "$(cat "$scratch/sleeping")")" != [^Z]* ]] || problem "its program still runs"
    [ -z "$(ls -A "$scratch/tmp")" ] || problem "it left $(ls -A "$scratch/tmp")"
}

run_case "an empty program" check_empty_program
run_case "a missing program" check_missing_program
run_case "a program without its C runtime" check_missing_runtime
run_case "the program listing its tests" check_listing
make_error_loader
run_case "a stand-in failing with both forms of error line" check_error_lines_failing
run_case "a stand-in passing with error lines" check_error_lines_passing
run_case "a stand-in ending with 77, the low byte of a Windows exit code" check_low_byte_not_tried
run_case "a stand-in leaving a program running with its standard error" check_left_running
run_case "the program's standard input is empty" check_input
run_case "the prefix is build/wineprefix whatever WINEPREFIX says" check_prefix
run_case "GTEST_FILTER by hand runs one case" check_filter_by_hand
run_case "killed, it leaves neither its program nor a file" check_killed
finish
