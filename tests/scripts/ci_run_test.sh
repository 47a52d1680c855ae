#!/usr/bin/env bash
# .ci/run counts only what ran, and stops cleanly. Run from a copy of .ci/ and
# scripts/lib/ with stand-ins for scripts/test and scripts/test-in-debian, it
# must end with the sum of its parts' totals, passed, failed and skipped, and
# exit 0 only when every part passed: a part whose output file was removed
# before it exited 1, or that exited 0 without totals, is one failure. Stopped
# while its parts run, by TERM to it alone (143), TERM to it and then to its
# process group, as GNU timeout sends it (143), or Ctrl-C (INT to its process
# group, 130), it must end with that status once every part's cleanup has run,
# the cleanup's last line shown behind the part's name, and leave within 10 s
# no process of the run and no folder. A part that ended before the stop is
# not signalled: pids are reused.
#   ci_run_test.sh [--help]
# shellcheck disable=SC2317  # the cases run through run_case
set -euo pipefail
# shellcheck source=tests/scripts/test_lib.sh
source "$(dirname "$0")/test_lib.sh"

# The tree .ci/run reads, its parts' commands replaced by one stand-in. What
# it does is in $STAND_IN_HERE for scripts/test, in $STAND_IN_OTHERS for
# scripts/test-in-debian: pass, with its totals; lose-output: remove its
# output file (.ci/run's folder 0 in TMPDIR) and exit 1; no-totals: exit 0
# without totals; wait: last ten minutes unless stopped, and stopped by TERM
# or INT, clean up for 1 s, say so and exit 143 or 130. Each says in $MARKS
# when it waits, and when it passes, the pid of the runner .ci/run started it
# under.
tree="$scratch/tree"
marks="$scratch/marks"
mkdir -p "$tree/scripts" "$scratch/tmp"
cp -R "$source_dir/.ci" "$tree/"
cp -R "$source_dir/scripts/lib" "$tree/scripts/"
cat >"$tree/scripts/test" <<'EOF'
#!/usr/bin/env bash
case "${0##*/}" in test) mode=$STAND_IN_HERE ;; *) mode=$STAND_IN_OTHERS ;; esac
case "$mode" in
    pass) echo "total: 2 passed, 0 failed, 1 skipped"; echo "$PPID" >>"$MARKS/ended" ;;
    lose-output)
        # tee, started beside this, may not have made the file yet.
        for _ in $(seq 50); do rm "$TMPDIR"/*/0/output 2>/dev/null && break; sleep 0.1; done
        exit 1
        ;;
    no-totals) echo "built" ;;
    wait)
        stop() { trap '' INT TERM; sleep 1; echo "cleaned up"; exit "$1"; }
        trap 'stop 143' TERM
        trap 'stop 130' INT
        echo "started"
        touch "$MARKS/waiting.$$"
        for _ in $(seq 3000); do sleep 0.2; done
        ;;
esac
EOF
chmod 755 "$tree/scripts/test"
cp "$tree/scripts/test" "$tree/scripts/test-in-debian"
# Every pkill .ci/run runs, its arguments kept.
real_pkill=$(command -v pkill)
stub pkill "echo \"\$*\" >>\"$scratch/pkill\"; exec $real_pkill \"\$@\""

# The other parts: a clean tree of each release but this machine's.
others=$(
    # shellcheck source=scripts/lib/packages.sh
    source "$tree/scripts/lib/packages.sh"
    this_release=$(. /etc/os-release && echo "${VERSION_ID:-}")
    count=0
    for release in "${!DEBIAN_RELEASES[@]}"; do [ "$release" = "$this_release" ] || count=$((count + 1)); done
    echo "$count"
)

# Runs .ci/run with the stand-ins doing HERE and OTHERS, in the background
# and in a process group of its own, as a terminal or timeout starts a
# command. Job control is on meanwhile: without it, a command started in the
# background ignores Ctrl-C's INT for good.
start_run() {
    rm -rf "$marks" "$scratch/pkill"
    mkdir "$marks"
    touch "$marks/ended"
    set -m
    STAND_IN_HERE="$1" STAND_IN_OTHERS="$2" MARKS="$marks" TMPDIR="$scratch/tmp" PATH="$stubs:$PATH" \
        "$tree/.ci/run" >"$scratch/out" 2>&1 &
    run=$!
    set +m
}

# Waits up to 30 s for WAITING stand-ins to wait and ENDED to have ended,
# their runners gone.
parts_ready() {
    local waiting="$1" ended="$2" tries=0
    until [ "$(find "$marks" -name 'waiting.*' | wc -l)" -eq "$waiting" ] &&
        [ "$(wc -l <"$marks/ended")" -eq "$ended" ] && runners_gone; do
        sleep 0.2
        tries=$((tries + 1))
        [ "$tries" -lt 150 ] || { problem "the parts did not start in 30 s: $(cat "$scratch/out")"; return 1; }
    done
}
runners_gone() {
    local pid
    while read -r pid; do [ ! -e "/proc/$pid" ] || return 1; done <"$marks/ended"
}

# Waits up to 10 s for .ci/run to end with status EXPECTED, keeping its
# output as it was then in $scratch/ended, and 10 s more for its process
# group to be gone; kills what is left.
run_ends() {
    local expected="$1" code=0 tries=0
    while kill -0 "$run" 2>/dev/null; do
        sleep 0.1
        tries=$((tries + 1))
        if [ "$tries" -ge 100 ]; then
            problem "still running after 10 s: $(tail -n 3 "$scratch/out" | tr '\n' ' ')"
            kill -KILL -- "-$run" 2>/dev/null || true
            break
        fi
    done
    cp "$scratch/out" "$scratch/ended"
    tries=0
    while pgrep -g "$run" >/dev/null; do
        sleep 0.2
        tries=$((tries + 1))
        if [ "$tries" -ge 50 ]; then
            problem "processes of the run left after 10 s: $(pgrep -ag "$run" | tr '\n' ' ')"
            kill -KILL -- "-$run" 2>/dev/null || true
            break
        fi
    done
    wait "$run" || code=$?
    [ "$code" -eq "$expected" ] || problem "exit status $code, not $expected: $(tail -n 3 "$scratch/ended" | tr '\n' ' ')"
    [ -z "$(ls -A "$scratch/tmp")" ] || problem "left in TMPDIR: $(ls -A "$scratch/tmp")"
}

# .ci/run with scripts/test's stand-in doing HERE, the others passing: it
# must exit with status EXPECTED, the totals of the parts its last line, and
# this machine's part's line must say LINE.
check_counted() {
    local here="$1" expected="$2" added="$3" line="$4" passed failed skipped totals
    read -r passed failed skipped <<<"$added"
    totals="total: $((passed + 2 * others)) passed, $failed failed, $((skipped + others)) skipped"
    start_run "$here" pass
    run_ends "$expected"
    [ "$(tail -n 1 "$scratch/ended")" = "$totals" ] ||
        problem "last line \"$(tail -n 1 "$scratch/ended")\", not \"$totals\""
    grep -qF "(this machine): $line, exit status" "$scratch/ended" ||
        problem "no line of this machine's part saying \"$line\": $(grep -F '(this machine):' "$scratch/ended")"
}

# case | what scripts/test's stand-in does | exit status | what its part adds:
# passed failed skipped | what its part's line says
while IFS='|' read -r name here expected added line <&3; do
    run_case "$name" check_counted "$here" "$expected" "$added" "$line"
done 3<<'TABLE'
every part passes|pass|0|2 0 1|2 passed, 0 failed, 1 skipped
a part's output file removed, status 1|lose-output|1|0 1 0|no output
a part with status 0 but no totals|no-totals|1|0 1 0|no totals
TABLE

# Stops .ci/run, its parts waiting, by SIGNALS; it must end with status
# EXPECTED, each part's cleanup line shown behind the part's name.
check_stopped() {
    local signals="$1" expected="$2" started cleaned
    start_run wait wait
    parts_ready $((others + 1)) 0 || { kill -KILL -- "-$run"; wait "$run" || true; return; }
    case "$signals" in
        TERM) kill -TERM "$run" ;;
        TERM-group) kill -TERM "$run"; kill -TERM -- "-$run" ;;
        INT-group) kill -INT -- "-$run" ;;
    esac
    run_ends "$expected"
    started=$(sed -n 's/^\(\[.*\]\) started$/\1/p' "$scratch/ended" | sort)
    cleaned=$(sed -n 's/^\(\[.*\]\) cleaned up$/\1/p' "$scratch/ended" | sort)
    [ "$(grep -c . <<<"$started")" -eq $((others + 1)) ] ||
        problem "not each of the $((others + 1)) parts said it started: ${started//$'\n'/ }"
    [ "$cleaned" = "$started" ] ||
        problem "the parts that cleaned up, ${cleaned//$'\n'/ }, not those that started, ${started//$'\n'/ }"
}

# way of stopping | the signals (TERM: to .ci/run; TERM-group: to .ci/run,
# then to its process group; INT-group: to its process group) | exit status
while read -r way signals expected <&3; do
    run_case "stopped: $way" check_stopped "$signals" "$expected"
done 3<<'TABLE'
TERM-to-.ci/run               TERM        143
TERM-then-to-its-group        TERM-group  143
Ctrl-C                        INT-group   130
TABLE

# Stops .ci/run after the other parts have ended: their runners' pids, free to
# be reused, must be given to no pkill.
check_ended_not_signalled() {
    local pid
    start_run wait pass
    parts_ready 1 "$others" || { kill -KILL -- "-$run"; wait "$run" || true; return; }
    kill -TERM "$run"
    run_ends 143
    while read -r pid; do
        ! grep -qw -- "-P $pid" "$scratch/pkill" 2>/dev/null ||
            problem "signalled the children of $pid, the runner of a part that had ended: $(tr '\n' ' ' <"$scratch/pkill")"
    done <"$marks/ended"
}
run_case "stopped: a part that ended is not signalled" check_ended_not_signalled
finish
