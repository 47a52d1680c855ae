#!/usr/bin/env bash
# The run's virtual display (start_display, scripts/lib/wine.sh) takes no
# client but the run's: with the display started as root, a program of
# another account (nobody) cannot open it, nor can root's own without the
# run's cookie, while one given the cookie can; and the cookie's file is
# readable by its owner alone. Nor does the cookie show on a command line:
# while a Wine session of a ctest run starts (scripts/wine-session start),
# nobody reads every process's command line in /proc as fast as it can, and
# no word of 32 hex digits it saw may open the session's display as a cookie.
# The session starts in a mount namespace of its own, where xauth is made to
# last half a second, so that a cookie in its arguments cannot slip between
# two of nobody's looks, and stand-ins cover Wine's loader and server. It
# runs on a copy of scripts/ whose prefix is marked ready, so that no prefix
# is made.
# Root only: as any other user it exits with status 77, not tried.
#   display_test.sh [--help]
# shellcheck disable=SC2317  # the cases run through run_case
set -euo pipefail
# shellcheck source=tests/scripts/test_lib.sh
source "$(dirname "$0")/test_lib.sh"

only_as_root "the display's guard"

tree="$scratch/tree"
mkdir -p "$tree/build/wineprefix"
cp -R "$source_dir/scripts" "$tree/"
sed -n 's/^WINE_PREFIX_VERSION=//p' "$tree/scripts/lib/wine.sh" >"$tree/build/wineprefix/.kestrova-ready"
cat >"$tree/scripts/start-display" <<'COMMAND'
#!/usr/bin/env bash
# Starts a virtual display with its cookie in the file given and leaves it
# running; prints its name and the process id of its server.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/lib/init.sh"
start_display "$1"
echo "$DISPLAY $XVFB_PID"
COMMAND
printf '#!/bin/sh\nexit 0\n' >"$scratch/wine"
cp /usr/bin/xauth "$scratch/xauth"
printf '#!/bin/sh\nsleep 0.5\nexec %s "$@"\n' "$scratch/xauth" >"$scratch/slow-xauth"
chmod 755 "$tree/scripts/start-display" "$scratch/wine" "$scratch/slow-xauth"

# Runs a command of the copy in a mount namespace of its own, with the
# stand-ins over Wine's loader and server and the slow xauth over xauth.
with_stand_ins() {
    # shellcheck disable=SC2016  # the inner shell expands these
    unshare --mount bash -c 'mount --bind "$0/wine" /usr/lib/wine/wine64 && mount --bind "$0/wine" /usr/bin/wineserver &&
        mount --bind "$0/slow-xauth" /usr/bin/xauth && exec "$@"' "$scratch" "$@"
}

# Opens the display as xdpyinfo does, with COMMAND before it (an account, an
# environment); prints "opened", "refused" where the X server asked for a
# cookie or refused the one shown, or else what xdpyinfo said.
open_display() {
    local said
    if said=$("$@" xdpyinfo 2>&1 >/dev/null); then
        echo opened
    elif grep -qE '^(Authorization required|Invalid MIT-MAGIC-COOKIE-1 key)' <<<"$said"; then
        echo refused
    else
        head -n 1 <<<"$said"
    fi
}

check_display() {
    local auth="$scratch/xauthority" display xvfb said
    read -r display xvfb < <("$tree/scripts/start-display" "$auth" 2>&1) || true
    if [[ "$display" != :* ]]; then
        problem "no display started: $display $xvfb"
        return
    fi
    said=$(open_display env DISPLAY="$display" XAUTHORITY="$auth")
    [ "$said" = opened ] || problem "a program given the cookie cannot open $display: $said"
    said=$(open_display env DISPLAY="$display" XAUTHORITY=/dev/null)
    [ "$said" = refused ] || problem "root without the cookie: $said"
    said=$(open_display runuser -u nobody -- env -u XAUTHORITY DISPLAY="$display")
    [ "$said" = refused ] || problem "nobody: $said"
    [ "$(stat -c %a "$auth")" = 600 ] || problem "the cookie's file is $(stat -c %A "$auth")"
    kill "$xvfb"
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
    local known cookie display reader_pid
    known=$(mcookie)
    setpriv --reuid=nobody --regid=nogroup --clear-groups bash -c "$reader" $$ >"$scratch/seen" 2>/dev/null &
    reader_pid=$!
    # A word of root's that nobody must see, or it would see no cookie either.
    (exec -a "$known" sleep 10) &
    reader_saw "$known" || problem "nobody saw no command line of root's"
    kill $!
    wait $! 2>/dev/null || true
    if with_stand_ins "$tree/scripts/wine-session" start >"$scratch/out" 2>&1; then
        display=$(cat "$tree/build/wine-session/display")
        kill "$reader_pid"
        wait "$reader_pid" 2>/dev/null || true
        grep -vx "$known" "$scratch/seen" | sort -u >"$scratch/cookies" || true
        while read -r cookie; do
            : >"$scratch/tried"
            printf 'add %s MIT-MAGIC-COOKIE-1 %s\n' "$display" "$cookie" | xauth -q -f "$scratch/tried" source -
            [ "$(open_display env DISPLAY="$display" XAUTHORITY="$scratch/tried")" != opened ] ||
                problem "nobody saw the cookie $cookie on a command line, and it opened $display"
        done <"$scratch/cookies"
    else
        problem "scripts/wine-session start failed: $(cat "$scratch/out")"
    fi
    kill "$reader_pid" 2>/dev/null || true
    with_stand_ins "$tree/scripts/wine-session" stop
}

run_case "the cookie on no command line" check_command_lines
run_case "the run's display, no one else's" check_display
finish
