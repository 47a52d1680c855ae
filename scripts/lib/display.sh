# A virtual X display of the run's own. Needs messages.sh, exit.sh and wine.sh:
# the Wine programs on the display end with it.
# shellcheck shell=bash

# Starts a virtual X display of this run's own and exports DISPLAY. The X server
# picks a free display number itself (-displayfd), so runs started together
# never meet on one display. Stopped when the script ends, or by stop_display.
start_display() {
    local number_file deadline=$((SECONDS + 10))
    number_file=$(mktemp)
    # fd 9 closed: a display that outlived this run must not keep the build folder taken.
    Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$number_file" 9>&- >/dev/null 2>&1 &
    XVFB_PID=$!
    SAVED_DISPLAY="${DISPLAY-}"
    at_exit stop_display
    until grep -qx '[0-9][0-9]*' "$number_file"; do
        kill -0 "$XVFB_PID" 2>/dev/null || { rm -f "$number_file"; die "Xvfb exited before it opened a display"; }
        [ $SECONDS -lt $deadline ] || { rm -f "$number_file"; die "Xvfb opened no display in 10 s"; }
        sleep 0.1
    done
    DISPLAY=":$(cat "$number_file")"
    export DISPLAY
    rm -f "$number_file"
}

# Ends the Wine programs that use the display (Wine's desktop window among
# them), then the X server this run started.
stop_display() {
    [ -n "${XVFB_PID:-}" ] || return 0
    end_wine_session
    if kill "$XVFB_PID" 2>/dev/null; then wait "$XVFB_PID" 2>/dev/null || true; fi
    XVFB_PID=
    if [ -n "$SAVED_DISPLAY" ]; then export DISPLAY="$SAVED_DISPLAY"; else unset DISPLAY; fi
}
