#!/usr/bin/env bash
# The run's virtual display (start_display, scripts/lib/session.sh) takes no
# client but the run's: with the display started as root, a program of
# another account (nobody) cannot open it, nor can root's own without the
# run's cookie, while one given the cookie can; and the cookie's file is
# readable by its owner alone. Nor does the cookie show on a command line:
# while a Wine session of a ctest run starts (scripts/wine-session), nobody
# reads every process's command line in /proc as fast as it can, and no word
# of 32 hex digits it saw may open the session's display as a cookie. xauth
# is made to last half a second there, so that a cookie in its arguments
# cannot slip between two of nobody's looks.
# Root only: as any other user it exits with status 77, not tried.
#   display_test.sh [--help]
# shellcheck disable=SC2317  # the cases run through run_case
set -euo pipefail
# shellcheck source=tests/scripts/test_lib.sh
source "$(dirname "$0")/test_lib.sh"

only_as_root "the display's guard"

# Opens the display as xdpyinfo does, with the environment given; true when it could.
opens() { env "$@" xdpyinfo >/dev/null 2>&1; }

remove_scratch() { rm -rf "$scratch"; }
check_display() {
    local auth="$scratch/xauthority"
    # shellcheck source=scripts/lib/init.sh
    source "$source_dir/scripts/lib/init.sh"
    # at_exit takes over the EXIT trap that would remove the scratch folder.
    at_exit remove_scratch
    DISPLAY_COOKIE_FILE="$auth" start_display
    opens DISPLAY="$DISPLAY" XAUTHORITY="$auth" || problem "a program given the cookie cannot open $DISPLAY"
    ! opens DISPLAY="$DISPLAY" XAUTHORITY=/dev/null || problem "root opened $DISPLAY without the cookie"
    ! opens setpriv --reuid=nobody --regid=nogroup --clear-groups env -u XAUTHORITY DISPLAY="$DISPLAY" ||
        problem "nobody opened $DISPLAY"
    [ "$(stat -c %a "$auth")" = 600 ] || problem "the cookie's file is $(stat -c %A "$auth")"
    stop_display
}

# What nobody runs: every word of 32 hex digits, or the first such in a longer
# word, in the command line of every process, read again and again and written
# on standard output, until the process PARENT ends (nobody may not signal it).
# shellcheck disable=SC2016  # expanded by the reader
reader='shopt -s nullglob
while [ -e "/proc/$0" ]; do
    for line in /proc/[0-9]*/cmdline; do
        mapfile -d "" words 2>/dev/null <"$line" || continue
        for word in "${words[@]}"; do
            [[ $word =~ (^|[^0-9a-f])([0-9a-f]{32})([^0-9a-f]|$) ]] && echo "${BASH_REMATCH[2]}"
        done
    done
done'

# Waits up to 10 s for the reader to have seen WORD.
reader_saw() {
    local deadline=$((SECONDS + 10))
    until grep -qx "$1" "$scratch/seen"; do
        [ "$SECONDS" -lt "$deadline" ] || return 1
        sleep 0.1
    done
}

check_command_lines() {
    local session="$source_dir/build/wine-session" known cookie display reader_pid
    known=$(mcookie)
    setpriv --reuid=nobody --regid=nogroup --clear-groups bash -c "$reader" $$ >"$scratch/seen" 2>/dev/null &
    reader_pid=$!
    # A word of root's that nobody must see, or it would see no cookie either.
    (exec -a "$known" sleep 10) &
    reader_saw "$known" || problem "nobody saw no command line of root's"
    kill $!
    wait $! 2>/dev/null || true
    stub xauth "sleep 0.5; exec $(command -v xauth) \"\$@\""
    if PATH="$stubs:$PATH" "$source_dir/scripts/wine-session" start >"$scratch/out" 2>&1; then
        display=$(cat "$session/display")
        kill "$reader_pid"
        wait "$reader_pid" 2>/dev/null || true
        grep -vx "$known" "$scratch/seen" | sort -u >"$scratch/cookies" || true
        while read -r cookie; do
            : >"$scratch/tried"
            printf 'add %s MIT-MAGIC-COOKIE-1 %s\n' "$display" "$cookie" | xauth -q -f "$scratch/tried" source -
            ! opens DISPLAY="$display" XAUTHORITY="$scratch/tried" ||
                problem "nobody saw the cookie $cookie on a command line, and it opened $display"
        done <"$scratch/cookies"
    else
        problem "scripts/wine-session start failed: $(cat "$scratch/out")"
    fi
    kill "$reader_pid" 2>/dev/null || true
    "$source_dir/scripts/wine-session" stop
}

run_case "the cookie on no command line" check_command_lines
run_case "the run's display, no one else's" check_display
finish
