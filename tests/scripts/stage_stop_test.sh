#!/usr/bin/env bash
# scripts/test stopped during a Windows stage's tests leaves nothing: the real
# `scripts/test windows`, run against this tree's build/windows, is stopped a
# few seconds after ctest has started the end-to-end tests, in each way a run
# is stopped: TERM to scripts/test alone (143), Ctrl-C, INT to its process
# group (130), TERM to it and then to its process group, as GNU timeout sends
# it (143), KILL to it alone (137), and Ctrl-C typed at a terminal set to stop
# background output (stty tostop), where the run must reach its tests first.
# Within 15 s it must have ended with that status, no process of its PID
# namespace (ctest, the tests, Wine's programs and server, the X server) may
# be left, and none but this test's own ancestors (a run of scripts/test this
# test runs in, which shares build/ through fd 9) may hold build/lock. The
# windows stage's reports are put back as they were. Where build/windows is
# not built, build/ is another run's, or the kernel gives no PID namespace (in
# the chroot of a clean tree), it is not tried.
#   stage_stop_test.sh [--help]
# shellcheck disable=SC2317  # the cases run through run_case
set -euo pipefail
# shellcheck source=tests/scripts/test_lib.sh
source "$(dirname "$0")/test_lib.sh"
build="$source_dir/build"

[ -f "$build/windows/tests/e2e/kestrova_e2e.exe" ] ||
    not_tried "stopping scripts/test: build/windows is not built (scripts/test windows), so not tried"
ids=()
[ "$(id -u)" -eq 0 ] || ids=(--map-current-user)
unshare "${ids[@]}" --pid --fork true 2>/dev/null ||
    not_tried "stopping scripts/test: the kernel gives no PID namespace here (a chroot?), so not tried"
if ! [ /proc/$$/fd/9 -ef "$build/lock" ] && ! flock -n "$build/lock" true; then
    not_tried "stopping scripts/test: build/ is another run's ($(cat "$build/lock")), so not tried"
fi

# The windows stage's reports, kept aside and put back however the test ends.
reports=("$build/windows.junit.xml" "$build/windows.started" "$build/windows/gtest-reports")
mkdir "$scratch/reports"
for report in "${reports[@]}"; do
    [ ! -e "$report" ] || mv "$report" "$scratch/reports/"
done
run=
put_back() {
    local report
    [ -z "$run" ] || kill -KILL "$run" 2>/dev/null || true
    for report in "${reports[@]}"; do
        rm -rf "$report"
        [ ! -e "$scratch/reports/${report##*/}" ] || mv "$scratch/reports/${report##*/}" "$report"
    done
    end_test
}
trap put_back EXIT

# This test and its ancestors, which may share the hold of build/.
own=" $$ "
pid=$$
while [ "$pid" -gt 1 ]; do
    read -r stat <"/proc/$pid/stat"
    read -r _ pid _ <<<"${stat##*) }"
    own+="$pid "
done
# Sets holders to the processes but this test's own that hold build/lock
# open, looked at from this shell itself: a child would hold its fd 9.
find_holders() {
    local fd pid
    holders=()
    for fd in /proc/[0-9]*/fd/*; do
        [ "$fd" -ef "$build/lock" ] || continue
        pid=${fd#/proc/}
        pid=${pid%%/*}
        [[ "$own" == *" $pid "* ]] || [[ " ${holders[*]} " == *" $pid "* ]] || holders+=("$pid")
    done
}
# The processes of the PID namespace NAMESPACE (a /proc/PID/ns/pid link's).
namespace_processes() {
    local process
    for process in /proc/[0-9]*; do
        [ "$(readlink "$process/ns/pid" 2>/dev/null)" != "$1" ] || echo "${process#/proc/}"
    done
}

# The run's first process in its own PID namespace: a scripts/test whose
# process id there is 1, in a namespace other than this test's. Looked for
# for up to 10 s, as the run may be between two of its processes.
inner_process() {
    local process tries
    for ((tries = 0; tries < 20; tries++)); do
        for process in /proc/[0-9]*; do
            [ "$(readlink "$process/ns/pid" 2>/dev/null)" != "$(readlink /proc/$$/ns/pid)" ] || continue
            grep -qE '^NSpid:.*[[:space:]]1$' "$process/status" 2>/dev/null || continue
            tr '\0' ' ' <"$process/cmdline" 2>/dev/null | grep -qF "scripts/test windows" || continue
            echo "${process#/proc/}"
            return
        done
        sleep 0.5
    done
}

# Starts `scripts/test windows` in a process group of its own, as timeout
# starts a command, or at a terminal with tostop (through script, typing into
# it through fd 4), and waits until ctest has started the end-to-end tests,
# then a few seconds more. Sets run and namespace.
start_run() {
    local waited=0 inner
    set -m
    if [ "$1" = terminal ]; then
        rm -f "$scratch/keys" && mkfifo "$scratch/keys"
        script -qec "stty tostop; exec $source_dir/scripts/test windows" /dev/null >"$scratch/out" 2>&1 <"$scratch/keys" &
        exec 4>"$scratch/keys"
    else
        "$source_dir/scripts/test" windows >"$scratch/out" 2>&1 &
    fi
    run=$!
    set +m
    until grep -qE $'Start +[0-9]+: e2e\r?$' "$scratch/out"; do
        sleep 0.5
        waited=$((waited + 1))
        if [ "$waited" -ge 240 ] || ! kill -0 "$run" 2>/dev/null; then
            problem "the run did not reach the end-to-end tests: $(tail -n 3 "$scratch/out" | tr '\r\n' '  ')"
            return 1
        fi
    done
    inner=$(inner_process)
    [ -n "$inner" ] || { problem "the run made no PID namespace of its own"; return 1; }
    namespace=$(readlink "/proc/$inner/ns/pid")
    sleep 3
}

# Waits up to 15 s for the run to end with status EXPECTED and for what it
# leaves to be gone; names what is left, and ends it.
check_ended() {
    local expected="$1" deadline=$((SECONDS + 15)) code=0 left
    timeout 15 tail --pid="$run" -f /dev/null || problem "scripts/test still ran after 15 s"
    kill -KILL "$run" 2>/dev/null || true
    wait "$run" 2>/dev/null || code=$?
    run=
    exec 4>&-
    [ "$code" -eq "$expected" ] ||
        problem "exit status $code, not $expected: $(tail -n 3 "$scratch/out" | tr '\r\n' '  ')"
    while true; do
        left=$(namespace_processes "$namespace" | xargs -r ps -o pid=,comm= -p | tr -s '\n ' '  ')
        find_holders
        [ -n "$left" ] || [ ${#holders[@]} -gt 0 ] || return 0
        [ "$SECONDS" -lt "$deadline" ] || break
        sleep 0.5
    done
    [ -z "$left" ] || problem "processes of the run left: $left"
    [ ${#holders[@]} -eq 0 ] || problem "build/lock held by: $(ps -o pid=,comm= -p "${holders[*]}" | tr -s '\n ' '  ')"
    namespace_processes "$namespace" | xargs -r kill -KILL 2>/dev/null || true
}

# Stops a run started HOW by SIGNALS; it must end with status EXPECTED.
check_stopped() {
    local how="$1" signals="$2" expected="$3"
    namespace=none
    start_run "$how" || { kill -KILL -- "-$run" 2>/dev/null || true; check_ended "$expected"; return; }
    case "$signals" in
        TERM | KILL) kill "-$signals" "$run" ;;
        INT-group) kill -INT -- "-$run" ;;
        TERM-group) kill -TERM "$run"; kill -TERM -- "-$run" 2>/dev/null || true ;;
        Ctrl-C) printf '\003' >&4 ;;
    esac
    check_ended "$expected"
}

# way of stopping | how it starts | the signals (TERM, KILL: to scripts/test;
# INT-group: to its process group, as Ctrl-C; TERM-group: to scripts/test,
# then to its process group; Ctrl-C: typed at the terminal) | the exit status
while read -r way how signals expected <&3; do
    run_case "stopping scripts/test windows: $way" check_stopped "$how" "$signals" "$expected"
done 3<<'TABLE'
TERM-to-scripts/test          plain     TERM        143
Ctrl-C                        plain     INT-group   130
TERM-then-to-its-group        plain     TERM-group  143
KILL-to-scripts/test          plain     KILL        137
Ctrl-C-at-a-tostop-terminal   terminal  Ctrl-C      130
TABLE
finish
