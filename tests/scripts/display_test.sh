#!/usr/bin/env bash
# The run's virtual display (start_display, scripts/lib/session.sh) takes no
# client but the run's: with the display started as root, a program of
# another account (nobody) cannot open it, nor can root's own without the
# run's cookie, while one given the cookie can; and the cookie's file is
# readable by its owner alone.
# Root only: as any other user it exits with status 77, not tried.
#   display_test.sh [--help]
# shellcheck disable=SC2317  # the cases run through run_case
set -euo pipefail
# shellcheck source=tests/scripts/test_lib.sh
source "$(dirname "$0")/test_lib.sh"

only_as_root "the display's guard"

# Opens the display as xdpyinfo does, with the environment given; true when it could.
opens() { env "$@" xdpyinfo >/dev/null 2>&1; }

check_display() {
    local auth="$scratch/xauthority"
    # shellcheck source=scripts/lib/init.sh
    source "$source_dir/scripts/lib/init.sh"
    DISPLAY_COOKIE_FILE="$auth" start_display
    opens DISPLAY="$DISPLAY" XAUTHORITY="$auth" || problem "a program given the cookie cannot open $DISPLAY"
    ! opens DISPLAY="$DISPLAY" XAUTHORITY=/dev/null || problem "root opened $DISPLAY without the cookie"
    ! opens setpriv --reuid=nobody --regid=nogroup --clear-groups env -u XAUTHORITY DISPLAY="$DISPLAY" ||
        problem "nobody opened $DISPLAY"
    [ "$(stat -c %a "$auth")" = 600 ] || problem "the cookie's file is $(stat -c %A "$auth")"
    stop_display
}

run_case "the run's display, no one else's" check_display
finish
