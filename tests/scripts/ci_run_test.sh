#!/usr/bin/env bash
# .ci/run counts what its parts counted, and stops with nothing left. Run from
# a copy of .ci/ and scripts/lib/ whose scripts/test and scripts/test-in-debian
# are stand-ins, it must end with a line on each part, saying the part's last
# totals line, or "no totals", and its exit status, then the sum of the parts'
# totals, and exit 0 only when every part passed: a part that exited non-zero
# with 0 failed, or that printed no totals line, adds one failure. Stopped
# while its parts run, by TERM to it alone (143), TERM to it and then to its
# process group, as GNU timeout sends it (143), Ctrl-C (INT to its process
# group, 130), or KILL to it alone, it must leave within 10 s no process of
# the run, the cleanup a part does on TERM, its parent-death signal, run to
# its end. Unless killed, it leaves no folder of its own. .ci/run installs what
# is missing of the packages its parts need: where one is, the test is not
# tried.
#   ci_run_test.sh [--help]
# shellcheck disable=SC2317  # the cases run through run_case
set -euo pipefail
# shellcheck source=tests/scripts/test_lib.sh
source "$(dirname "$0")/test_lib.sh"

# The parts on this machine, and a clean tree of each release but this one.
# shellcheck source=scripts/lib/packages.sh
source "$source_dir/scripts/lib/packages.sh"
this_release=$(. /etc/os-release && echo "${VERSION_ID:-}")
others=0
for release in "${!DEBIAN_RELEASES[@]}"; do [ "$release" = "$this_release" ] || others=$((others + 1)); done
for package in "${TEST_PACKAGES[@]}" "${TREE_HOST_PACKAGES[@]}"; do
    dpkg-query -W -f='${Status}\n' "$package" 2>/dev/null | grep -qx 'install ok installed' ||
        not_tried ".ci/run: $package is not installed, which .ci/run would install, so not tried"
done

# The tree .ci/run reads, its parts' commands one stand-in. What it does is
# in the file stand-in/here for scripts/test and stand-in/others for
# scripts/test-in-debian: its first line an exit status, with which it ends
# after printing the lines that follow; or wait: it becomes a process named
# by the mark, for ten minutes; or clean-up: it waits on such a process, and
# on TERM ends it, cleans up for 1 s, then makes the file
# stand-in/cleaned-up and exits 143. Each says where its output goes in
# stand-in/output.PID, and once it waits, makes stand-in/waiting.PID.
tree="$scratch/tree"
stand_in="$tree/stand-in"
mark="kestrova-ci-run-part-${scratch##*.}"
mkdir -p "$tree/scripts" "$stand_in"
cp -R "$source_dir/.ci" "$tree/"
cp -R "$source_dir/scripts/lib" "$tree/scripts/"
echo "$mark" >"$stand_in/mark"
cat >"$tree/scripts/test" <<'EOF'
#!/bin/bash
set -u
here="${0%/scripts/*}/stand-in"
case "${0##*/}" in test) part=here ;; *) part=others ;; esac
{ read -r what; mapfile -t lines; } <"$here/$part"
mark=$(cat "$here/mark")
readlink "/proc/$$/fd/1" >"$here/output.$$"
case "$what" in
    wait)
        touch "$here/waiting.$$"
        exec -a "$mark" sleep 600
        ;;
    clean-up)
        trap 'trap "" TERM; kill "$child"; sleep 1; touch "$here/cleaned-up"; exit 143' TERM
        (exec -a "$mark" sleep 600) &
        child=$!
        touch "$here/waiting.$$"
        wait "$child"
        ;;
    *)
        printf '%s\n' "${lines[@]}"
        exit "$what"
        ;;
esac
EOF
chmod 755 "$tree/scripts/test"
cp "$tree/scripts/test" "$tree/scripts/test-in-debian"

# Has this machine's part do HERE and the others OTHERS: an exit status or
# what the stand-in does, then the lines it prints, separated by ";".
set_parts() {
    rm -f "$stand_in"/output.* "$stand_in"/waiting.* "$stand_in/cleaned-up"
    tr ';' '\n' <<<"$1" >"$stand_in/here"
    tr ';' '\n' <<<"$2" >"$stand_in/others"
}

# Starts .ci/run in the background, in a process group of its own, as a
# terminal or timeout starts a command: with job control on, which also
# leaves it Ctrl-C's INT, that a command started in the background otherwise
# ignores for good.
start_run() {
    set -m
    "$tree/.ci/run" >"$scratch/out" 2>&1 &
    run=$!
    set +m
}

# True while PID lives: a process that has ended but not been waited for
# (state Z) has not.
alive() {
    local state
    state=$(ps -o stat= -p "$1") && [[ "$state" != Z* ]]
}

# Waits up to SECONDS for .ci/run to end, killing its process group then.
run_ends() {
    local tries=0
    while alive "$run"; do
        sleep 0.1
        tries=$((tries + 1))
        if [ "$tries" -ge $(($1 * 10)) ]; then
            problem ".ci/run still ran after $1 s: $(tail -n 3 "$scratch/out" | tr '\n' ' ')"
            kill -KILL -- "-$run" 2>/dev/null || true
            return
        fi
    done
}

# The processes of the run that live: those of its process group and those
# named by the mark, wherever they are.
run_processes() {
    ps -eo pid=,pgid=,stat=,args= | awk -v group="$run" -v mark="$mark" \
        '$3 !~ /^Z/ && ($2 == group || $4 == mark) { $2 = $3 = ""; print }'
}

# .ci/run's folder of its parts' output, where a stand-in said its own went;
# nothing where no part started.
output_folder() {
    local said folder
    said=$(find "$stand_in" -name 'output.*' | head -n 1)
    [ -n "$said" ] || return 0
    folder=$(dirname "$(cat "$said")")
    [[ "$folder" != /?* ]] || echo "$folder"
}

# The folder of .ci/run's that is left, if any, then removed.
folder_left() {
    [ -z "$1" ] || [ ! -e "$1" ] || problem "its folder left: $1"
    [ -z "$1" ] || rm -rf "$1"
}

# .ci/run with its parts doing HERE and OTHERS (set_parts): it must exit with
# status EXPECTED, its last line the totals of this machine's part, adding
# HERE_ADDS, and of each other part, adding OTHERS_ADD (each "PASSED FAILED
# SKIPPED"), its line on each part must say the part's last totals, or "no
# totals", and the part's exit status, and its folder must be gone.
check_counted() {
    local here="$1" others_do="$2" expected="$3" here_adds="$4" others_add="$5" code=0 totals
    local part name spec count said passed failed skipped p f s
    set_parts "$here" "$others_do"
    start_run
    { run_ends 30; wait "$run" || code=$?; } 2>/dev/null
    [ "$code" -eq "$expected" ] || problem "exit status $code, not $expected: $(tail -n 3 "$scratch/out" | tr '\n' ' ')"
    read -r passed failed skipped <<<"$here_adds"
    read -r p f s <<<"$others_add"
    totals="total: $((passed + others * p)) passed, $((failed + others * f)) failed, $((skipped + others * s)) skipped"
    [ "$(tail -n 1 "$scratch/out")" = "$totals" ] ||
        problem "last line \"$(tail -n 1 "$scratch/out")\", not \"$totals\""
    for part in "this machine|$here|1" "a clean tree|$others_do|$others"; do
        IFS='|' read -r name spec count <<<"$part"
        said=$(tr ';' '\n' <<<"${spec#*;}" | sed -n 's/^total: //p' | tail -n 1)
        said="(${name}): ${said:-no totals}, exit status ${spec%%;*}, "
        [ "$(grep -cF -- "$said" "$scratch/out")" -eq "$count" ] ||
            problem "not $count line(s) saying \"$said\": $(grep -F "(${name}):" "$scratch/out" | tr '\n' ' ')"
    done
    folder_left "$(output_folder)"
}

# case | this machine's part: exit status;lines | each other part: exit
# status;lines | .ci/run's exit status | what this machine's part adds:
# passed failed skipped | what each other part adds
while IFS='|' read -r name here others_do expected here_adds others_add <&3; do
    run_case "counted: $name" check_counted "$here" "$others_do" "$expected" "$here_adds" "$others_add"
done 3<<'TABLE'
every part passes, each counted by its last totals line|0;total: 9 passed, 9 failed, 9 skipped;built;total: 2 passed, 0 failed, 1 skipped|0;built;total: 5 passed, 0 failed, 4 skipped|0|2 0 1|5 0 4
a part fails tests|1;total: 2 passed, 3 failed, 1 skipped|0;total: 5 passed, 0 failed, 4 skipped|1|2 3 1|5 0 4
a part exits non-zero with 0 failed|1;total: 2 passed, 0 failed, 1 skipped|0;total: 5 passed, 0 failed, 4 skipped|1|2 1 1|5 0 4
a part with no totals|0;total: 2 passed, 0 failed, 1 skipped|0;built|1|2 0 1|0 1 0
TABLE

# Stops .ci/run by SIGNALS while its parts wait, this machine's part cleaning
# up on TERM: .ci/run must end with status EXPECTED, and within 10 s no
# process of the run may live, the cleanup must have run, and where FOLDER is
# "removed", .ci/run's folder of its parts' output must be gone.
check_stopped() {
    local signals="$1" expected="$2" folder_is="$3" code=0 tries=0 folder left
    set_parts clean-up wait
    start_run
    until [ "$(find "$stand_in" -name 'waiting.*' | wc -l)" -eq $((others + 1)) ]; do
        sleep 0.1
        tries=$((tries + 1))
        if [ "$tries" -ge 300 ]; then
            problem "the parts did not start in 30 s: $(tail -n 3 "$scratch/out" | tr '\n' ' ')"
            kill -KILL -- "-$run" 2>/dev/null || true
            wait "$run" 2>/dev/null || true
            return
        fi
    done
    folder=$(output_folder)
    case "$signals" in
        TERM) kill -TERM "$run" ;;
        TERM-group) kill -TERM "$run"; kill -TERM -- "-$run" 2>/dev/null || true ;;
        INT-group) kill -INT -- "-$run" ;;
        KILL) kill -KILL "$run" ;;
    esac
    SECONDS=0
    # What bash says of a job ended by a signal is not the test's.
    { run_ends 10; wait "$run" || code=$?; } 2>/dev/null
    [ "$code" -eq "$expected" ] || problem "exit status $code, not $expected: $(tail -n 3 "$scratch/out" | tr '\n' ' ')"
    until [ -z "$(run_processes)" ] || [ "$SECONDS" -ge 10 ]; do sleep 0.2; done
    left=$(run_processes)
    if [ -n "$left" ]; then
        problem "processes of the run left after 10 s: $(tr -s ' \n' ' ' <<<"$left")"
        kill -KILL -- "-$run" 2>/dev/null || true
        pkill -KILL -xf "$mark 600" || true
    fi
    [ -e "$stand_in/cleaned-up" ] || problem "the cleanup of this machine's part did not run to its end"
    if [ "$folder_is" = removed ]; then folder_left "$folder"; else rm -rf "$folder"; fi
}

# way of stopping | the signals (TERM: to .ci/run; TERM-group: to .ci/run,
# then to its process group; INT-group: to its process group; KILL: to
# .ci/run) | exit status | its folder (-: not asked of KILL, which leaves
# .ci/run no time to remove it)
while read -r way signals expected folder_is <&3; do
    run_case "stopped: $way" check_stopped "$signals" "$expected" "$folder_is"
done 3<<'TABLE'
TERM-to-.ci/run               TERM        143  removed
TERM-then-to-its-group        TERM-group  143  removed
Ctrl-C                        INT-group   130  removed
KILL-to-.ci/run               KILL        137  -
TABLE
finish
