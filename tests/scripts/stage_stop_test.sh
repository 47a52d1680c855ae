#!/usr/bin/env bash
# scripts/test stopped during a Windows stage's tests leaves nothing: the real
# `scripts/test windows`, run against this tree's build/windows, is stopped a
# few seconds after ctest has started the end-to-end tests, in each way a run
# is stopped: TERM to scripts/test alone (143), Ctrl-C, INT to its process
# group (130), and TERM to it and then to its process group, as GNU timeout
# sends it (143). Within 15 s of the signal it must have ended with that
# status, no process of the run must be left (ctest, the tests and their
# Windows programs, the Wine server of build/wineprefix, the X server, the
# Wine session's watcher), build/wine-session must be gone, and none but this
# test's own ancestors (a run of scripts/test this test runs in, which shares
# build/ with the run through fd 9) may hold build/lock. The windows stage's
# reports, which may be those of the run this test runs in, are put back as
# they were, and a run under way when this test is stopped is stopped too. It
# never builds from scratch: where build/windows is not built, or
# build/ is another run's, it says the test was not tried and exits with
# status 77.
#   stage_stop_test.sh [--help]
# shellcheck disable=SC2317  # the cases run through run_case
set -euo pipefail
# shellcheck source=tests/scripts/test_lib.sh
source "$(dirname "$0")/test_lib.sh"
# ROOT, for the build folder and the Wine prefix as the scripts name them.
ROOT=$source_dir
# shellcheck source=scripts/lib/exit.sh
source "$source_dir/scripts/lib/exit.sh"
# shellcheck source=scripts/lib/build.sh
source "$source_dir/scripts/lib/build.sh"
# shellcheck source=scripts/lib/wine.sh
source "$source_dir/scripts/lib/wine.sh"
# shellcheck source=scripts/lib/session.sh
source "$source_dir/scripts/lib/session.sh"

if [ ! -f "$BUILD/windows/CMakeCache.txt" ] || [ ! -f "$BUILD/windows/tests/e2e/kestrova_e2e.exe" ]; then
    not_tried "stopping scripts/test: build/windows is not built (cmake --workflow --preset windows), so not tried"
fi
# A run of scripts/test that this test runs in shares build/ through fd 9;
# another run's build/ would have the run wait for it.
if ! [ /proc/$$/fd/9 -ef "$BUILD/lock" ] && ! flock -n "$BUILD/lock" true; then
    not_tried "stopping scripts/test: build/ is another run's ($(cat "$BUILD/lock")), so not tried"
fi

# Every process of a run has this in its environment, which no process of the
# test's has: the run's processes are those whose environment holds it.
mark="KESTROVA_STAGE_STOP_RUN=$scratch"
run_processes() { { grep -lzxF "$mark" /proc/[0-9]*/environ 2>/dev/null || true; } | cut -d/ -f3; }

# The windows stage's reports, kept aside and put back however the test ends.
reports=("$BUILD/windows.junit.xml" "$BUILD/windows/gtest-reports")
mkdir "$scratch/reports"
for report in "${reports[@]}"; do
    [ ! -e "$report" ] || mv "$report" "$scratch/reports/"
done
# The test stopped itself (its run of scripts/test stopped), a run under way
# is stopped as a user would stop it, and what it leaves is killed; then the
# reports are put back.
run=
clean_up() {
    local report
    if [ -n "$run" ] && kill -TERM "$run" 2>/dev/null; then
        timeout 20 tail --pid="$run" -f /dev/null || true
    fi
    run_processes | xargs -r kill -KILL 2>/dev/null || true
    for report in "${reports[@]}"; do
        rm -rf "$report"
        [ ! -e "$scratch/reports/${report##*/}" ] || mv "$scratch/reports/${report##*/}" "$report"
    done
    rm -rf "$scratch"
}
at_exit clean_up

# This test and its ancestors, which may share the hold of build/.
own=" $$ "
pid=$$
while [ "$pid" -gt 1 ]; do
    read -r stat <"/proc/$pid/stat"
    read -r _ pid _ <<<"${stat##*) }"
    own+="$pid "
done
# Sets holders to the processes but this test's own that hold build/lock open,
# looked at from this shell itself: a child would hold this shell's fd 9.
find_holders() {
    local fd pid
    holders=()
    for fd in /proc/[0-9]*/fd/*; do
        [ "$fd" -ef "$BUILD/lock" ] || continue
        pid=${fd#/proc/}
        pid=${pid%%/*}
        [[ "$own" == *" $pid "* ]] || [[ " ${holders[*]} " == *" $pid "* ]] || holders+=("$pid")
    done
}

# Starts `scripts/test windows` in a process group of its own, as a terminal or
# timeout starts a command, and waits until ctest has started the end-to-end
# tests, then a few seconds more. Job control is on meanwhile: without it, a
# command started in the background ignores Ctrl-C's INT for good.
start_run() {
    local waited=0
    set -m
    env "$mark" "$source_dir/scripts/test" windows >"$scratch/out" 2>&1 &
    run=$!
    set +m
    until grep -qE 'Start +[0-9]+: e2e$' "$scratch/out"; do
        sleep 0.5
        waited=$((waited + 1))
        if [ "$waited" -ge 600 ] || ! kill -0 "$run" 2>/dev/null; then
            problem "the run did not reach the end-to-end tests: $(tail -n 3 "$scratch/out" | tr '\n' ' ')"
            return 1
        fi
    done
    sleep 3
}

# Waits up to 15 s from now for the run to end with status EXPECTED and for
# what it leaves to be gone; names what is left, and ends it.
check_ended() {
    local expected="$1" deadline=$((SECONDS + 15)) code=0 left
    timeout 15 tail --pid="$run" -f /dev/null || problem "scripts/test still ran after 15 s"
    kill -KILL "$run" 2>/dev/null || true
    wait "$run" || code=$?
    run=
    [ "$code" -eq "$expected" ] ||
        problem "exit status $code, not $expected: $(tail -n 3 "$scratch/out" | tr '\n' ' ')"
    while true; do
        left=$(run_processes | xargs -r ps -o pid=,comm= -p | tr -s '\n ' '  ')
        find_holders
        if [ -z "$left" ] && [ ! -e "$FIXTURE_SESSION" ] && [ ${#holders[@]} -eq 0 ] && ! wine_session_running; then
            return 0
        fi
        [ "$SECONDS" -lt "$deadline" ] || break
        sleep 0.5
    done
    [ -z "$left" ] || problem "processes of the run left: $left"
    [ ! -e "$FIXTURE_SESSION" ] || problem "$FIXTURE_SESSION left"
    [ ${#holders[@]} -eq 0 ] ||
        problem "build/lock held by: $(ps -o pid=,comm= -p "${holders[*]}" | tr -s '\n ' '  ')"
    ! wine_session_running || problem "the Wine server of $WINEPREFIX left"
    # What a faulty stop left would spoil the next case.
    run_processes | xargs -r kill -KILL 2>/dev/null || true
    end_wine_session
    rm -rf "$FIXTURE_SESSION"
}

# Stops a run by SIGNALS; it must end with status EXPECTED, leaving nothing.
check_stopped() {
    local signals="$1" expected="$2"
    start_run || { kill -KILL -- "-$run" 2>/dev/null || true; check_ended "$expected"; return; }
    case "$signals" in
        TERM) kill -TERM "$run" ;;
        INT-group) kill -INT -- "-$run" ;;
        TERM-group) kill -TERM "$run"; kill -TERM -- "-$run" 2>/dev/null || true ;;
    esac
    check_ended "$expected"
}

# way of stopping | the signals (TERM: to scripts/test; INT-group: to its
# process group, as Ctrl-C; TERM-group: to scripts/test, then to its process
# group) | the exit status
while read -r way signals expected <&3; do
    run_case "stopping scripts/test windows: $way" check_stopped "$signals" "$expected"
done 3<<'TABLE'
TERM-to-scripts/test          TERM        143
Ctrl-C                        INT-group   130
TERM-then-to-its-group        TERM-group  143
TABLE
finish
