#!/usr/bin/env bash
# scripts/test-in-debian stopped however it is stopped leaves nothing: with a
# stand-in for mmdebstrap (bound over /usr/bin/mmdebstrap in a mount namespace
# of the run's own) whose run is a few processes that would last ten minutes, each way of stopping the script must, within 10 s, leave no process
# of the run and no run folder, and end with the status that way of stopping
# gives: TERM to the script alone (143); TERM to the script and then to its
# process group, as GNU timeout sends it (143); Ctrl-C twice, the second during
# the cleanup (130), and so with the output piped through a reader that the
# same Ctrl-C ends, as a tee. Given a limit of a few seconds (--limit), the run
# must end within 10 s of it in the same way, saying that it took longer than
# that and was stopped, with status 124. Killed with KILL, the run's processes
# must end within 10 s all the same, and the next run must remove the folder it
# left and say so, or say that it cannot (a file system mounted in it) and go
# on, but leave kestrova-debian-notes and a folder of a run's name whose script
# lives (this test's), both older than any run. While a run lives,
# the account nobody can neither list its folder nor read the settings it gives
# the tree, even where its parent folder has a default ACL that lets nobody
# in, and the id it gives the tree's account must be no account's or group's
# of the machine and in no range of /etc/subuid or /etc/subgid. The runs
# are given their folder by a relative path that looks like an option, -trees,
# in a folder of the test's own under /var/tmp, where a run makes its folder by
# default: not /tmp, which may be mounted nosuid, where a run refuses to
# start, nor build/, which the clone's folder may close to other accounts.
# Root only, in a clone of root's: binding a stand-in needs root. Otherwise it
# says the test was not tried and exits with status 77.
#   stop_test.sh [--help]
# shellcheck disable=SC2317  # the cases run through run_case
set -euo pipefail
# shellcheck source=tests/scripts/test_lib.sh
source "$(dirname "$0")/test_lib.sh"

only_as_root "stopping a run"
# Root writes in no other user's build folder.
if [ "$(stat -c %u "$source_dir")" -ne 0 ]; then
    not_tried "stopping a run: the clone is not root's, so not tried"
fi

# The test's own folder, open to others so that an ordinary account's way to a
# run's folder is only the run's to close.
own=$(mktemp -d /var/tmp/kestrova-stop-test.XXXXXX)
remove_at_exit "$own"
chmod 755 "$own"
cd "$own"
trees="$(pwd -P)/-trees"

# The stand-in: a run of a few processes, one in a process group of its own,
# each named by the test's mark, that lasts ten minutes; or, where the file
# quick is, a run that ends at once, scripts/test passing.
mark="$scratch/mark"
stand_ins="$own/bin"
mkdir -p "$stand_ins"
mkdir -m 755 "$trees"
cat >"$stand_ins/mmdebstrap" <<EOF
#!/usr/bin/env bash
if [ -e "$scratch/quick" ]; then echo 0 >test-status; exit 0; fi
bash -c 'exec -a $mark sleep 600' &
bash -c 'set -m; exec -a $mark sleep 600 & wait' &
touch "$scratch/started"
wait
EOF
chmod 755 "$stand_ins/mmdebstrap"
# A default ACL on the folder of the runs would let nobody into a run's own.
setfacl -d -m u:nobody:rwx "$trees"

# scripts/test-in-debian with the stand-in, the release and its options to
# follow: one process, which becomes the script.
# shellcheck disable=SC2016  # the inner shell expands these
test_in_debian=(unshare --mount --propagation private sh -c 'mount --bind "$1" /usr/bin/mmdebstrap && shift && exec "$@"' -
    "$stand_ins/mmdebstrap" "$source_dir/scripts/test-in-debian" --mirror http://stand.in/debian --folder -trees)

# Starts the script in a process group of its own, as a terminal or timeout
# starts a command, and waits until the stand-in's processes are there. Job
# control is on meanwhile: without it, a command started in the background
# ignores Ctrl-C's INT for good.
# With "piped", its output goes through a reader in its process group, as
# through a tee, which the same Ctrl-C ends; other words are options of the
# script's.
#   start_run [piped] [OPTION...]
start_run() {
    local piped=''
    [ "${1:-}" != piped ] || { piped=1; shift; }
    rm -f "$scratch/started"
    set -m
    if [ -n "$piped" ]; then
        "${test_in_debian[@]}" "$@" 13 2>&1 | cat >"$scratch/out" &
        # The script leads the pipeline's process group.
        run=$(ps -o pgid= -p $!)
        run=${run// /}
    else
        "${test_in_debian[@]}" "$@" 13 >"$scratch/out" 2>&1 &
        run=$!
    fi
    set +m
    local waited=0
    until [ -e "$scratch/started" ]; do
        sleep 0.2
        waited=$((waited + 1))
        [ "$waited" -lt 150 ] || { problem "the stand-in did not start in 30 s: $(cat "$scratch/out")"; return 1; }
    done
    sleep 0.5
}

# Waits up to 10 s for the run's processes to end; names those left.
processes_end() {
    local waited=0
    while pgrep -f "^$mark" >/dev/null; do
        sleep 0.2
        waited=$((waited + 1))
        if [ "$waited" -ge 50 ]; then
            problem "processes of the run left after 10 s: $(pgrep -af "^$mark" | tr '\n' ' ')"
            pkill -KILL -f "^$mark" || true
            return 1
        fi
    done
}

run_folders() { find "$trees" -mindepth 1 -maxdepth 1 -name 'kestrova-debian-*'; }

# Stops a run by SIGNALS; it must end with status EXPECTED ("-": its output
# piped, the pipeline's status not the script's), leaving nothing.
check_stopped() {
    local signals="$1" expected="$2"
    if [ "$expected" = - ]; then start_run piped || return; else start_run || return; fi
    case "$signals" in
        TERM) kill -TERM "$run" ;;
        TERM-group) kill -TERM "$run"; kill -TERM -- "-$run" 2>/dev/null || true ;;
        INT-INT) kill -INT -- "-$run"; sleep 0.1; kill -INT -- "-$run" 2>/dev/null || true ;;
    esac
    check_ended 10 "$expected"
}

# A run given a limit of a few seconds is stopped at it as by a signal, and
# says so.
check_limit() {
    local limit=4
    start_run --limit "$limit" || return
    check_ended $((limit + 10)) 124
    grep -qF "took longer than $limit s and was stopped" "$scratch/out" ||
        problem "the script did not say that the run took longer than its limit: $(tail -n 3 "$scratch/out")"
}

# Waits up to SECONDS for the script to end, then kills it; it must end with
# status EXPECTED ("-": its output piped, the pipeline's status not the
# script's), leaving no process and no run folder, within 10 s.
check_ended() {
    local seconds="$1" expected="$2" code=0 left
    if ! timeout "$seconds" tail --pid="$run" -f /dev/null; then
        problem "the script still ran after $seconds s"
        kill -KILL -- "-$run" 2>/dev/null || true
    fi
    wait "$!" 2>/dev/null || code=$?
    [ "$expected" = - ] || [ "$code" -eq "$expected" ] ||
        problem "exit status $code, not $expected: $(tail -n 3 "$scratch/out")"
    processes_end || true
    left=$(run_folders)
    [ -z "$left" ] || problem "run folders left: $left"
    rm -rf "${trees:?}"/*
}

# Starts a run and kills it with KILL: its processes must end. Sets dead to the
# folder it left.
kill_run() {
    start_run || return
    kill -KILL "$run"
    wait "$run" 2>/dev/null || true
    processes_end || true
    dead=$(run_folders)
    [ -n "$dead" ] || { problem "the killed run left no folder, so the next run's removal is not tried"; return 1; }
}

# Kills a run with KILL: the next run removes its folder.
check_killed() {
    local dead
    kill_run || return
    touch "$scratch/quick"
    "${test_in_debian[@]}" 13 >"$scratch/out" 2>&1 || problem "the next run failed: $(tail -n 3 "$scratch/out")"
    rm "$scratch/quick"
    [ -z "$(run_folders)" ] || problem "the next run left the killed run's folder: $(run_folders)"
    grep -qF "removing $dead, left by a run that was killed" "$scratch/out" ||
        problem "the next run did not say that it removed $dead: $(head -n 5 "$scratch/out")"
}

# A killed run's folder that the next run cannot remove whole (a file system
# mounted in it, which no removal crosses, mounted in a mount namespace of the
# next run's alone) is said to be left, and the next run goes on.
check_unremovable() {
    local dead
    kill_run || return
    mkdir "$dead/mounted"
    touch "$scratch/quick"
    # shellcheck disable=SC2016  # the inner shell expands these
    unshare --mount --propagation private bash -c \
        'mount -t tmpfs kept "$1" && touch "$1/file" && mount --bind "$2" /usr/bin/mmdebstrap && shift 2 && exec "$@"' - \
        "$dead/mounted" "$stand_ins/mmdebstrap" "$source_dir/scripts/test-in-debian" --mirror http://stand.in/debian \
        --folder -trees 13 >"$scratch/out" 2>&1 || problem "the next run did not go on: $(tail -n 3 "$scratch/out")"
    rm "$scratch/quick"
    grep -qF "going on, leaving $dead" "$scratch/out" ||
        problem "the next run did not say that it left $dead: $(grep -F "$dead" "$scratch/out")"
    rm -rf "${trees:?}"/*
}

# Leaves alone, in a run, the folders that are no dead run's: one of another
# name, and one of a run's name whose script lives; both older than any run,
# and unlocked.
check_others_kept() {
    local kept=("$trees/kestrova-debian-notes" "$trees/kestrova-debian-13.$$.AbC123") folder
    mkdir "${kept[@]}"
    touch -d '1 hour ago' "${kept[@]}"
    touch "$scratch/quick"
    "${test_in_debian[@]}" 13 >"$scratch/out" 2>&1 || problem "the run failed: $(tail -n 3 "$scratch/out")"
    rm "$scratch/quick"
    for folder in "${kept[@]}"; do
        [ -d "$folder" ] || problem "the run removed $folder: $(grep -F removing "$scratch/out")"
    done
    rm -rf "${trees:?}"/*
}

# Runs a command as the account nobody, an ordinary account of every machine.
as_nobody() { setpriv --reuid=nobody --regid=nogroup --clear-groups "$@" >/dev/null 2>&1; }

# While a run lives, nobody can neither list its folder nor read what runs in
# the tree; and the id the run gives the tree's account is free on the machine.
check_closed() {
    local work id
    start_run || return
    work=$(run_folders)
    if ! as_nobody ls "$trees"; then
        problem "nobody cannot list $trees, so its way into the run's folder is not tried"
    elif [ ! -f "$work/run-settings" ]; then
        problem "no run folder with the settings given the tree: \"$work\""
    else
        ! as_nobody ls "$work" || problem "nobody can list the run's folder ($(stat -c %A "$work"))"
        ! as_nobody cat "$work/run-settings" || problem "nobody can read $work/run-settings"
        # The first of the settings, as scripts/tree/run-tests.sh reads them.
        id=$(tr '\0' '\n' <"$work/run-settings" | sed -n 1p)
        if ! [[ "$id" =~ ^[0-9]+$ ]]; then
            problem "the tree's account is given no id of its own: \"$id\""
        else
            ! getent passwd "$id" >/dev/null || problem "the tree's account's id $id is the machine's $(getent passwd "$id" | cut -d: -f1)'s"
            ! getent group "$id" >/dev/null || problem "the tree's account's group id $id is the machine's group $(getent group "$id" | cut -d: -f1)'s"
            ! cat /etc/subuid /etc/subgid 2>/dev/null | awk -F: -v id="$id" '$2 + 0 <= id && id < $2 + $3 { found = 1 } END { exit !found }' ||
                problem "the tree's account's id $id is in a range of subordinate ids"
        fi
    fi
    kill -TERM "$run"
    wait "$run" 2>/dev/null || true
    processes_end || true
    rm -rf "${trees:?}"/*
}

# way of stopping | the signals (TERM: to the script; TERM-group: to the script,
# then to its process group; INT-INT: to its process group twice, the second
# during the cleanup) | the exit status ("-": the output piped, the pipeline's
# status not the script's)
while read -r way signals expected <&3; do
    run_case "stopping a run: $way" check_stopped "$signals" "$expected"
done 3<<'TABLE'
TERM-to-the-script            TERM        143
TERM-then-to-its-group        TERM-group  143
Ctrl-C-twice                  INT-INT     130
Ctrl-C-twice-output-piped     INT-INT     -
TABLE
run_case "stopping a run: its-limit" check_limit
run_case "stopping a run: KILL-then-the-next-run" check_killed
run_case "stopping a run: KILL-then-a-next-run-that-cannot-remove-it" check_unremovable
run_case "a run removes no folder but a dead run's" check_others_kept
run_case "a live run closed to the machine's accounts" check_closed
finish
