# Shared by the project's scripts: installing missing tools, the build folder
# taken for one run at a time, the Wine prefix, a virtual display.
# shellcheck shell=bash

ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
# Every build and the Wine prefix live here; the CMake presets name the same folder.
BUILD="$ROOT/build"

# Headings in bold on a terminal; plain text in logs and pipes.
if [ -t 2 ]; then
    log() { printf '\033[1m==> %s\033[0m\n' "$*" >&2; }
else
    log() { printf '==> %s\n' "$*" >&2; }
fi
die() { printf 'error: %s\n' "$*" >&2; exit 1; }

# Prints the calling script's header comment, the text under its #! line.
usage() {
    sed -n '2,/^[^#]/{/^#/!q;s/^# \{0,1\}//p}' "$0"
}

# Answers -h and --help with the header comment, for scripts called with "$@".
answer_help() {
    case "${1:-}" in -h | --help) usage; exit 0 ;; esac
}

# Installs the named Debian packages that are not installed yet: as root, or
# through sudo. Without either it prints the command to run as root and fails.
ensure_packages() {
    local missing=() pkg
    for pkg in "$@"; do
        dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q 'install ok installed' || missing+=("$pkg")
    done
    [ ${#missing[@]} -eq 0 ] && return 0
    # 32-bit packages (wine32:i386) need the i386 architecture enabled first.
    local add_i386=
    if [[ " ${missing[*]}" == *:i386* ]] && ! dpkg --print-foreign-architectures | grep -qx i386; then
        add_i386=1
    fi
    local sudo=()
    if [ "$(id -u)" -ne 0 ]; then
        if ! command -v sudo >/dev/null; then
            printf 'error: missing packages: %s\nInstall them as root, then run this again:\n    ' "${missing[*]}" >&2
            [ -n "$add_i386" ] && printf 'dpkg --add-architecture i386 && ' >&2
            printf 'apt-get update && apt-get install --no-install-recommends %s\n' "${missing[*]}" >&2
            exit 1
        fi
        sudo=(sudo)
    fi
    log "installing ${missing[*]}"
    [ -z "$add_i386" ] || "${sudo[@]}" dpkg --add-architecture i386
    "${sudo[@]}" apt-get update -qq
    DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
}

# make: CMake's generator, only a recommendation of the cmake package.
# libmpfr-dev: the exact reference of the unit tests' roots (native builds).
BUILD_PACKAGES=(cmake make g++ googletest libgtest-dev libmpfr-dev g++-mingw-w64-x86-64
    binutils-mingw-w64-x86-64 g++-mingw-w64-i686 binutils-mingw-w64-i686 python3)
# The sanitizer build and the fuzzer: CMake, clang with its libFuzzer and
# sanitizer runtimes (libclang-rt-dev follows the default clang's version), and
# GoogleTest and MPFR for the unit tests built with them.
SANITIZE_PACKAGES=(cmake make clang libclang-rt-dev libgtest-dev libmpfr-dev)
WINE_PACKAGES=(wine wine64 wine32:i386 wine32-preloader:i386 qemu-user-static fonts-wine xvfb xauth
    x11-utils fonts-wqy-microhei)

# The 64-bit and 32-bit Wine loaders: Debian keeps them out of PATH. One win64
# prefix runs both kinds of program.
WINE="$(command -v wine64 || echo /usr/lib/wine/wine64)"
WINE32="$ROOT/scripts/wine-loader/wine"
export WINEPREFIX="$BUILD/wineprefix"
export WINEARCH=win64
export WINEDEBUG="${WINEDEBUG:--all}"
# No Mono or Gecko installer dialogs: the calculator needs neither.
export WINEDLLOVERRIDES="mscoree,mshtml="

# Cleanup that runs however the script ends, last registered first.
EXIT_ACTIONS=()
at_exit() {
    EXIT_ACTIONS=("$1" "${EXIT_ACTIONS[@]}")
    trap run_exit_actions EXIT
    trap 'exit 130' INT
    trap 'exit 143' TERM
}
run_exit_actions() {
    local action
    for action in "${EXIT_ACTIONS[@]}"; do "$action" || true; done
}

# One run at a time in a build folder: builds in one folder and programs in one
# Wine prefix cannot share them. A script that builds or runs Wine takes the
# folder (a lock on build/lock, held until it exits, by it and every process
# it starts) and a second one waits for it. Scripts started by a holder (such
# as scripts/test starting scripts/fuzz) share its hold.
hold_build_folder() {
    [ "${KESTROVA_HELD_BUILD:-}" = "$BUILD" ] && return 0
    mkdir -p "$BUILD"
    exec 9>>"$BUILD/lock"
    if ! flock -n 9; then
        log "waiting for another run to finish with $BUILD: $(cat "$BUILD/lock" 2>/dev/null)"
        flock 9
    fi
    printf '%s (pid %s, started %s)\n' "${0#"$ROOT"/}" $$ "$(date '+%F %T')" >"$BUILD/lock"
    export KESTROVA_HELD_BUILD="$BUILD"
    at_exit end_wine_session
    # Every Wine program in the prefix is now this run's, except one started by hand.
    ! wine_session_running ||
        die "a Wine session is running in $WINEPREFIX outside these scripts (a program started by hand?): close it first"
}

# Ends every program in this run's Wine prefix and waits for its server to go.
end_wine_session() {
    [ "${KESTROVA_HELD_BUILD:-}" = "$BUILD" ] || return 0
    wine_session_running || return 0
    wineserver -k 2>/dev/null || true
    wineserver -w 2>/dev/null || true
}

# Creates the Wine prefix once: Chinese dialog fonts through FontLink to the CJK
# font, and a virtual desktop so windows get title bars without a window manager.
ensure_wine_prefix() {
    hold_build_folder
    # A prefix made before 32-bit Wine was installed cannot run 32-bit programs.
    if [ -f "$WINEPREFIX/.kestrova-ready" ] && [ ! -f "$WINEPREFIX/drive_c/windows/syswow64/kernel32.dll" ]; then
        log "Wine prefix $WINEPREFIX has no 32-bit support: making it again"
        wineserver -k 2>/dev/null || true
        rm -rf "$WINEPREFIX"
    fi
    [ -f "$WINEPREFIX/.kestrova-ready" ] && return 0
    log "preparing Wine prefix $WINEPREFIX"
    mkdir -p "$WINEPREFIX"
    DISPLAY= "$WINE" wineboot -i >/dev/null 2>&1
    ensure_wine_syswow64
    local font='wqy-microhei.ttc,WenQuanYi Micro Hei' face
    local link='HKLM\Software\Microsoft\Windows NT\CurrentVersion\FontLink\SystemLink'
    for face in 'MS Shell Dlg' 'MS Shell Dlg 2' 'Tahoma' 'SimSun' 'Microsoft Sans Serif'; do
        DISPLAY= "$WINE" reg add "$link" /v "$face" /t REG_MULTI_SZ /d "$font" /f >/dev/null 2>&1
    done
    # The about window asks for the font "宋体" (SimSun) by its Chinese name.
    DISPLAY= "$WINE" reg add 'HKCU\Software\Wine\Fonts\Replacements' /v 'SimSun' /t REG_SZ /d 'WenQuanYi Micro Hei' /f >/dev/null 2>&1
    DISPLAY= "$WINE" reg add 'HKCU\Software\Wine\Fonts\Replacements' /v '宋体' /t REG_SZ /d 'WenQuanYi Micro Hei' /f >/dev/null 2>&1
    DISPLAY= "$WINE" reg add 'HKCU\Software\Wine\Explorer' /v Desktop /t REG_SZ /d Default /f >/dev/null 2>&1
    DISPLAY= "$WINE" reg add 'HKCU\Software\Wine\Explorer\Desktops' /v Default /t REG_SZ /d 1024x768 /f >/dev/null 2>&1
    # Title bar buttons are drawn with Marlett, which this Wine finds only here.
    cp /usr/share/wine/fonts/marlett.ttf "$WINEPREFIX/drive_c/windows/Fonts/"
    wineserver -w
    touch "$WINEPREFIX/.kestrova-ready"
}

# The 32-bit system folder. wineboot fills it by running 32-bit Wine; where the
# kernel cannot start 32-bit Linux programs that step fails, and the folder gets
# the same files, Wine's own 32-bit DLLs and programs, copied here.
ensure_wine_syswow64() {
    local wow="$WINEPREFIX/drive_c/windows/syswow64"
    [ -f "$wow/kernel32.dll" ] && return 0
    mkdir -p "$wow"
    cp -n /usr/lib/i386-linux-gnu/wine/i386-windows/* "$wow/"
}

# True while a Wine server runs for WINEPREFIX: its working directory is a
# temporary folder named server-DEV-INODE after the prefix folder.
wine_session_running() {
    [ -d "$WINEPREFIX" ] || return 1
    local name pid
    name=$(printf 'server-%x-%x' $(stat -c '%d %i' "$WINEPREFIX"))
    for pid in $(pgrep -u "$(id -u)" wineserver); do
        [ "$(basename "$(readlink "/proc/$pid/cwd" 2>/dev/null)")" = "$name" ] && return 0
    done
    return 1
}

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
    export DISPLAY=":$(cat "$number_file")"
    rm -f "$number_file"
}

# Ends the Wine programs that use the display (Wine's desktop window among
# them), then the X server this run started.
stop_display() {
    [ -n "${XVFB_PID:-}" ] || return 0
    end_wine_session
    kill "$XVFB_PID" 2>/dev/null && wait "$XVFB_PID" 2>/dev/null || true
    XVFB_PID=
    if [ -n "$SAVED_DISPLAY" ]; then export DISPLAY="$SAVED_DISPLAY"; else unset DISPLAY; fi
}
