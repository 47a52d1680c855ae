# Wine for the project's Windows programs: its settings, set for Wine's
# programs alone; the prefix build/wineprefix and its making; a virtual display
# of a run's own; and the Wine session of ctest's fixture (scripts/wine-session),
# which the launcher finds in build/wine-session.
# shellcheck shell=bash
# The loaders are for the commands that source this.
# shellcheck disable=SC2034

# Debian keeps the loaders out of PATH. One win64 prefix runs both kinds of
# program; the 32-bit loader is the project's, which also runs where the
# kernel cannot start 32-bit programs.
WINE=/usr/lib/wine/wine64
WINE32="$ROOT/scripts/wine-loader/wine"
LAUNCH="$ROOT/scripts/wine-loader/launch"
WINE_SESSION="$BUILD/wine-session"
# The version of the prefix's set-up: a prefix made by another is made again.
WINE_PREFIX_VERSION=6

# Runs COMMAND with Wine's settings: the project's prefix, no Mono or Gecko,
# and the XDG folders (menu entries, fontconfig's cache) in build/, not in the
# home folder. WINEDEBUG says what Wine prints: -all unless a step sets it.
in_wine() {
    env WINEPREFIX="$BUILD/wineprefix" WINEARCH=win64 WINEDLLOVERRIDES="mscoree,mshtml=" \
        XDG_CONFIG_HOME="$BUILD/xdg/config" XDG_DATA_HOME="$BUILD/xdg/data" \
        XDG_CACHE_HOME="$BUILD/xdg/cache" XDG_STATE_HOME="$BUILD/xdg/state" \
        WINEDEBUG="${WINEDEBUG:--all}" "$@"
}

# Ends every program in the prefix and waits for its server to save the
# registry and go, a minute at most.
end_wine_session() {
    local status=0
    in_wine wineserver -k 2>/dev/null || true
    in_wine timeout 60 wineserver -w 2>/dev/null || status=$?
    [ "$status" -ne 124 ] || die "the Wine server of $BUILD/wineprefix did not end in 60 s"
}

# Runs one set-up step with its output kept aside, in a file: a server it
# starts may hold a pipe open. On failure it prints that output and ends the
# command. Wine without a display, in UTF-8 (Wine 10 reads its command line in
# the locale's character set), its error lines kept, ten minutes at most.
#   wine_setup_step WHAT COMMAND...
wine_setup_step() {
    local what="$1" status=0
    shift
    "$@" </dev/null >"$BUILD/wine-setup.log" 2>&1 9>&- || status=$?
    [ "$status" -eq 0 ] || { cat "$BUILD/wine-setup.log" >&2; die "$what failed (exit status $status), Wine prefix $BUILD/wineprefix"; }
}
wine_offscreen() { DISPLAY='' WINEDEBUG=-all,err+all in_wine timeout 600 "$WINE" "$@"; }

# Makes the prefix once: wineboot, the 32-bit system folder (which wineboot
# cannot fill where the kernel cannot start 32-bit programs), the registry
# settings (scripts/lib/wine-prefix.reg, imported in UTF-16, the form in which
# reg reads the Chinese font name intact) and Marlett for the title bars. It
# is trusted only once every step succeeded (.kestrova-ready).
ensure_wine_prefix() {
    local prefix="$BUILD/wineprefix" settings
    hold_build_folder
    [ "$(cat "$prefix/.kestrova-ready" 2>/dev/null)" != "$WINE_PREFIX_VERSION" ] || return 0
    log "preparing Wine prefix $prefix"
    end_wine_session
    settings="$prefix/kestrova-settings.reg"
    wine_setup_step "removing the unfinished prefix" rm -rf --one-file-system "$prefix"
    wine_setup_step "wineboot" wine_offscreen wineboot -i
    wine_setup_step "filling the 32-bit system folder" copy_missing \
        /usr/lib/i386-linux-gnu/wine/i386-windows "$prefix/drive_c/windows/syswow64"
    wine_setup_step "writing the registry settings" write_utf16 "$ROOT/scripts/lib/wine-prefix.reg" "$settings"
    wine_setup_step "importing the registry settings" wine_offscreen reg import "Z:$settings"
    wine_setup_step "copying the Marlett font" cp /usr/share/wine/fonts/marlett.ttf "$prefix/drive_c/windows/Fonts/"
    wine_setup_step "saving the prefix" in_wine timeout 60 wineserver -w
    echo "$WINE_PREFIX_VERSION" >"$prefix/.kestrova-ready"
}

copy_missing() { mkdir -p "$2" && cp -Rn "$1/." "$2/"; }
# UTF-16, little-endian, with its byte order mark.
write_utf16() { { printf '\xff\xfe'; iconv -f UTF-8 -t UTF-16LE "$1"; } >"$2"; }

# Starts a virtual X display of this run's own and exports DISPLAY and
# XAUTHORITY. The X server picks a free display number itself; it takes only
# clients that show the cookie in the file COOKIE_FILE (0600), which never
# stands on a command line, where any account could read it.
#   start_display COOKIE_FILE
start_display() {
    local deadline=$((SECONDS + 10)) cookie number_file="$1.display"
    export XAUTHORITY="$1"
    (umask 077 && : >"$XAUTHORITY" && : >"$number_file") || die "cannot make the display's cookie file $XAUTHORITY"
    cookie=$(mcookie)
    printf 'add :0 MIT-MAGIC-COOKIE-1 %s\n' "$cookie" | xauth -q -f "$XAUTHORITY" source -
    Xvfb -displayfd 4 -auth "$XAUTHORITY" -screen 0 1280x1024x24 -nolisten tcp 4>"$number_file" >/dev/null 2>&1 9>&- &
    XVFB_PID=$!
    until grep -qx '[0-9][0-9]*' "$number_file"; do
        kill -0 "$XVFB_PID" 2>/dev/null || die "Xvfb exited before it opened a display"
        [ $SECONDS -lt $deadline ] || die "Xvfb opened no display in 10 s"
        sleep 0.1
    done
    DISPLAY=":$(cat "$number_file")"
    export DISPLAY
    printf 'add %s MIT-MAGIC-COOKIE-1 %s\n' "$DISPLAY" "$cookie" | xauth -q -f "$XAUTHORITY" source -
}

# The Wine session of ctest's fixture: the prefix made ready, a display, one
# persistent Wine server and the programs every session starts first, so that
# they do not inherit a test's output pipe and keep ctest waiting. cmd.exe,
# waiting on a pipe it holds itself, keeps the virtual desktop open between
# tests. None of them holds build/lock (fd 9).
start_wine_session() {
    ensure_wine_prefix
    mkdir -p "$WINE_SESSION"
    start_display "$WINE_SESSION/xauthority"
    echo "$XVFB_PID $(readlink /proc/self/ns/pid)" >"$WINE_SESSION/xvfb"
    wine_setup_step "starting the Wine server" in_wine wineserver -p
    wine_setup_step "starting the Wine session" in_wine timeout 600 "$WINE" wineboot
    rm -f "$WINE_SESSION/keeper" && mkfifo "$WINE_SESSION/keeper"
    in_wine "$WINE" cmd <>"$WINE_SESSION/keeper" >/dev/null 2>&1 9>&- &
    echo "$DISPLAY" >"$WINE_SESSION/display"
}
stop_wine_session() {
    [ -d "$WINE_SESSION" ] || return 0
    end_wine_session
    local xvfb namespace
    # Its process id means it only in the PID namespace that wrote it.
    read -r xvfb namespace <"$WINE_SESSION/xvfb" 2>/dev/null || true
    if [ "$namespace" = "$(readlink /proc/self/ns/pid)" ] && [ "$(cat "/proc/$xvfb/comm" 2>/dev/null)" = Xvfb ]; then
        kill "$xvfb"
    fi
    rm -rf "$WINE_SESSION"
}
