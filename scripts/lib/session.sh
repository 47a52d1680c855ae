# A Wine session of a run's own: a virtual X display, and one Wine server with
# the programs every session starts first, for the run's Windows programs.
# Needs messages.sh, exit.sh, build.sh and wine.sh.
# shellcheck shell=bash

# The Wine session of a ctest run of a Windows preset (scripts/wine-session)
# keeps here, while it lasts, its display's name and cookie and the process
# ids of its X server and of its watcher.
FIXTURE_SESSION="$BUILD/wine-session"

# Starts a virtual X display of this run's own and exports DISPLAY. The X server
# picks a free display number itself (-displayfd), so runs started together
# never meet on one display. Only this run's programs may use it: the server
# takes only clients that show the cookie in XAUTHORITY, a file of the run's
# own (DISPLAY_COOKIE_FILE where that is set), as anyone may reach its sockets (the abstract
# one, which no file permission guards, is how the servers of runs started
# together see each other's display numbers taken). The cookie itself stays in
# this shell and that file: never on a command line, which any account may read
# in /proc while the command runs. Stopped when the script ends, or by
# stop_display.
start_display() {
    local number_file cookie deadline=$((SECONDS + 10))
    SAVED_DISPLAY="${DISPLAY-}"
    SAVED_XAUTHORITY="${XAUTHORITY-}"
    DISPLAY_AUTH_MADE=
    if [ -n "${DISPLAY_COOKIE_FILE:-}" ]; then
        XAUTHORITY="$DISPLAY_COOKIE_FILE"
        (umask 077 && : >"$XAUTHORITY") || die "cannot make the display's cookie file $XAUTHORITY"
    else
        XAUTHORITY=$(mktemp) && DISPLAY_AUTH_MADE=1
    fi
    export XAUTHORITY
    cookie=$(mcookie)
    # The server reads the cookie from the file whatever display number it
    # is written under; clients look for their display's.
    add_display_cookie :0 "$cookie"
    number_file=$(mktemp)
    # fd 9 closed: a display that outlived this run must not keep the build folder taken.
    Xvfb -displayfd 3 -auth "$XAUTHORITY" -screen 0 1280x1024x24 -nolisten tcp \
        3>"$number_file" 9>&- >/dev/null 2>&1 &
    XVFB_PID=$!
    at_exit stop_display
    until grep -qx '[0-9][0-9]*' "$number_file"; do
        kill -0 "$XVFB_PID" 2>/dev/null || { rm -f "$number_file"; die "Xvfb exited before it opened a display"; }
        [ $SECONDS -lt $deadline ] || { rm -f "$number_file"; die "Xvfb opened no display in 10 s"; }
        sleep 0.1
    done
    DISPLAY=":$(cat "$number_file")"
    export DISPLAY
    rm -f "$number_file"
    add_display_cookie "$DISPLAY" "$cookie"
}
# Writes COOKIE for DISPLAY in XAUTHORITY. xauth reads the command on its
# standard input, from printf, a builtin: no new program holds the cookie in
# its arguments.
#   add_display_cookie DISPLAY COOKIE
add_display_cookie() {
    printf 'add %s MIT-MAGIC-COOKIE-1 %s\n' "$1" "$2" | xauth -q -f "$XAUTHORITY" source - ||
        die "cannot write the display's cookie in $XAUTHORITY"
}

# Ends the Wine programs that use the display (Wine's desktop window among
# them), then the X server this run started.
stop_display() {
    [ -n "${XVFB_PID:-}" ] || return 0
    end_wine_session
    if kill "$XVFB_PID" 2>/dev/null; then wait "$XVFB_PID" 2>/dev/null || true; fi
    XVFB_PID=
    [ -z "$DISPLAY_AUTH_MADE" ] || rm -f "$XAUTHORITY"
    restore_variable DISPLAY "$SAVED_DISPLAY"
    restore_variable XAUTHORITY "$SAVED_XAUTHORITY"
}
# Sets the variable NAME back to VALUE, or unsets it where VALUE is empty.
restore_variable() {
    if [ -n "$2" ]; then export "$1=$2"; else unset "$1"; fi
}

# One Wine session for the run's Windows programs: a persistent server, and the
# programs that every session starts first (services.exe, winedevice.exe, ...)
# started here with output of their own. Otherwise the first Wine program of
# every ctest test starts them; they inherit the test's output pipe and outlive
# the test by seconds, and ctest waits for that pipe to close. Both kinds of
# program, 64-bit and 32-bit, run in this one session. It ends with the
# display (stop_display), or when the run that made the prefix ready ends.
# Needs the run's display first: the session's virtual desktop opens on the
# display it starts with, and one started without any has no window driver, so
# that no program of the session could open a window.
start_wine_session() {
    [ -n "${DISPLAY:-}" ] || die "the Wine session needs the run's display: start_display first"
    ensure_wine_prefix
    wine_session_running && return 0
    # Started without the build folder's lock (fd 9): a session left behind by a
    # killed run must not keep the folder taken.
    wine_setup_step "starting the Wine server" without_lock wineserver -p
    wine_setup_step "starting the Wine session" without_lock timeout --foreground "$WINE_STEP_SECONDS" "$WINE" wineboot
    # Wine closes the virtual desktop about a second after the last program on it
    # ends, and opening it again costs every end-to-end test a second. cmd.exe
    # keeps it open: it waits for input on a pipe that it holds open itself, for
    # reading and writing, so the wait lasts until the session ends.
    local keeper="$BUILD/wine-session-keeper"
    wine_setup_step "making the desktop keeper's pipe" make_fifo "$keeper"
    without_lock "$WINE" cmd <>"$keeper" >/dev/null 2>&1 &
}
make_fifo() { rm -f "$1" && mkfifo "$1"; }
without_lock() { "$@" 9>&-; }

# Waits up to SECONDS for the watcher of the ctest run's Wine session to stop
# it, as it does once ctest has ended, then stops what is left itself: a
# session whose watcher was not started yet, or outlasted the wait.
wait_for_fixture_session() {
    [ -d "$FIXTURE_SESSION" ] || return 0
    local watcher
    watcher=$(cat "$FIXTURE_SESSION/watcher" 2>/dev/null) || watcher=
    [ -z "$watcher" ] || timeout "$1" tail --pid="$watcher" -f /dev/null 2>/dev/null || true
    [ ! -d "$FIXTURE_SESSION" ] || "$ROOT/scripts/wine-session" stop
}
