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
# not signalled: pids are reused. What the parts need on this machine, with a
# package missing, is installed before they start: as a user whose sudo wants
# a password, run at a terminal, sudo asks for it once, before the first
# part's heading, and the parts, their output piped, ask nothing; as root, or
# with nothing missing, sudo is not asked. The package tools and sudo are
# replaced by stand-ins.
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
# or INT, clean up for 1 s, say so and exit 143 or 130; install: install
# what the script it stands in for needs, as it does, then pass. Each says in
# $MARKS when it waits, and when it passes, the pid of the runner .ci/run
# started it under.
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
    install)
        source "${0%/*}/lib/messages.sh"
        source "${0%/*}/lib/packages.sh"
        case "${0##*/}" in
            test) ensure_packages "${TEST_PACKAGES[@]}" ;;
            *) ensure_packages "${TEST_IN_DEBIAN_PACKAGES[@]}" ;;
        esac
        echo "total: 2 passed, 0 failed, 1 skipped"
        ;;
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

# The package tools: installed is every package but those named in the file
# $MISSING (none when unset), from which apt-get install removes what it
# installs. id -u says $STAND_IN_UID where that is set. sudo wants a password:
# without one (-n) it refuses, -v asks for it on a terminal alone, saying so,
# and otherwise it runs the command as env does. Each sudo is kept in
# $scratch/sudo.
# The stubs' variables expand when they run.
# shellcheck disable=SC2016
stub dpkg-query '! grep -qsxF "$3" "${MISSING:-/dev/null}" || exit 1; printf "install ok installed"'
# shellcheck disable=SC2016
stub dpkg '[ "$1" != --print-foreign-architectures ] || echo i386'
# shellcheck disable=SC2016
stub apt-get '[ "$1" != update ] || exit 0
for word; do case "$word" in -*) ;; *) sed -i "/^$word\$/d" "$MISSING" ;; esac; done'
# shellcheck disable=SC2016
stub id "[ \"\$1\" != -u ] || [ -z \"\${STAND_IN_UID:-}\" ] || { echo \"\$STAND_IN_UID\"; exit 0; }; exec $(command -v id) \"\$@\""
# shellcheck disable=SC2016
stub sudo "echo \"\$*\" >>\"$scratch/sudo\"
case \"\$1\" in
    -n) echo 'sudo: a password is required' >&2; exit 1 ;;
    -v) [ -t 0 ] || exit 1; echo 'sudo: password asked' >&2; exit 0 ;;
esac
exec env \"\$@\""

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

# .ci/run at a terminal, as the user of id UID (the runner's own where empty),
# with the packages MISSING, its parts installing what they need as the real
# ones do: it must pass, sudo asked for its password ASKED times (0: sudo not
# run at all), before the first part's heading, and nothing left missing.
check_installed() {
    local uid="$1" absent="$2" asked="$3" code=0 asked_at heading_at
    rm -rf "$marks"
    mkdir "$marks"
    touch "$marks/ended"
    : >"$scratch/sudo"
    tr ' ' '\n' <<<"$absent" | sed '/^$/d' >"$scratch/missing"
    STAND_IN_HERE=install STAND_IN_OTHERS=install STAND_IN_UID="$uid" MISSING="$scratch/missing" MARKS="$marks" \
        TMPDIR="$scratch/tmp" PATH="$stubs:$PATH" script -qec "$(printf '%q' "$tree/.ci/run")" /dev/null \
        </dev/null 2>&1 | tr -d '\r' >"$scratch/out" || code=$?
    [ "$code" -eq 0 ] || problem "exit status $code: $(tail -n 3 "$scratch/out" | tr '\n' ' ')"
    [ "$(grep -cx -- -v "$scratch/sudo")" -eq "$asked" ] ||
        problem "sudo asked for the password $(grep -cx -- -v "$scratch/sudo") times, not $asked"
    [ "$asked" -gt 0 ] || [ ! -s "$scratch/sudo" ] || problem "sudo run: $(tr '\n' ' ' <"$scratch/sudo")"
    asked_at=$(grep -nm1 'sudo: password asked' "$scratch/out" | cut -d: -f1)
    heading_at=$(grep -nm1 '(this machine)' "$scratch/out" | cut -d: -f1)
    [ "$asked" -eq 0 ] || [ "${asked_at:-0}" -lt "${heading_at:-0}" ] ||
        problem "sudo asked at line ${asked_at:-none}, the first part's heading at line ${heading_at:-none}"
    [ ! -s "$scratch/missing" ] || problem "still missing: $(tr '\n' ' ' <"$scratch/missing")"
}

# case | id -u | packages missing | times sudo asks for the password
while IFS='|' read -r name uid absent asked <&3; do
    if [ "$uid" = "" ] && [ "$(id -u)" -ne 0 ]; then
        echo "skipped, as the runner is not root: $name"
        continue
    fi
    run_case "packages: $name" check_installed "$uid" "$absent" "$asked"
done 3<<'TABLE'
as a user whose sudo wants a password, two missing|1000|xvfb acl|1
as a user, nothing missing|1000||0
as root, one missing||xvfb|0
TABLE
finish
