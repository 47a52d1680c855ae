# Shared by the project's scripts: installing missing tools, the Wine prefix.
# shellcheck shell=bash

ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
BUILD="${KESTROVA_BUILD:-$ROOT/build}"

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

# Installs the named Debian packages that are not installed yet.
ensure_packages() {
    local missing=() pkg
    for pkg in "$@"; do
        dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q 'install ok installed' || missing+=("$pkg")
    done
    [ ${#missing[@]} -eq 0 ] && return 0
    log "installing ${missing[*]}"
    local sudo=()
    [ "$(id -u)" -eq 0 ] || sudo=(sudo)
    # 32-bit packages (wine32:i386) need the i386 architecture enabled first.
    if [[ " ${missing[*]}" == *:i386* ]] && ! dpkg --print-foreign-architectures | grep -qx i386; then
        "${sudo[@]}" dpkg --add-architecture i386
    fi
    "${sudo[@]}" apt-get update -qq
    DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
}

# libmpfr-dev: the exact reference of the unit tests' roots (native builds).
BUILD_PACKAGES=(cmake g++ googletest libgtest-dev libmpfr-dev g++-mingw-w64-x86-64 binutils-mingw-w64-x86-64
    g++-mingw-w64-i686 binutils-mingw-w64-i686)
# The sanitizer build and the fuzzer: clang, its libFuzzer and sanitizer runtimes,
# and GoogleTest built for this machine.
SANITIZE_PACKAGES=(clang libclang-rt-14-dev)
WINE_PACKAGES=(wine wine64 wine32:i386 wine32-preloader:i386 qemu-user-static fonts-wine xvfb xauth
    x11-utils fonts-wqy-microhei)

# The 64-bit and 32-bit Wine loaders: Debian keeps them out of PATH. One win64
# prefix runs both kinds of program.
WINE="$(command -v wine64 || echo /usr/lib/wine/wine64)"
WINE32="$ROOT/scripts/wine-loader/wine"
export WINEPREFIX="${KESTROVA_WINEPREFIX:-$BUILD/wineprefix}"
export WINEARCH=win64
export WINEDEBUG="${WINEDEBUG:--all}"
# No Mono or Gecko installer dialogs: the calculator needs neither.
export WINEDLLOVERRIDES="mscoree,mshtml="

# Creates the Wine prefix once: Chinese dialog fonts through FontLink to the CJK
# font, and a virtual desktop so windows get title bars without a window manager.
ensure_wine_prefix() {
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

# Starts a virtual X display of our own for the Windows programs and exports
# DISPLAY; stop_display ends it and the Wine processes that used it. A Wine
# session already running in the prefix (the calculator opened by scripts/run)
# would keep its own display, and stop_display would end it: refused.
start_display() {
    ! wine_session_running ||
        die "a Wine session is running in $WINEPREFIX (is the calculator open?): close it first"
    local n=90 deadline=$((SECONDS + 10))
    while [ -e "/tmp/.X$n-lock" ] || [ -e "/tmp/.X11-unix/X$n" ]; do n=$((n + 1)); done
    Xvfb ":$n" -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 &
    XVFB_PID=$!
    export DISPLAY=":$n"
    until xdpyinfo >/dev/null 2>&1; do
        kill -0 "$XVFB_PID" 2>/dev/null || die "Xvfb exited on $DISPLAY"
        [ $SECONDS -lt $deadline ] || die "Xvfb did not start on $DISPLAY"
        sleep 0.1
    done
}

stop_display() {
    wineserver -k 2>/dev/null || true
    [ -n "${XVFB_PID:-}" ] && kill "$XVFB_PID" 2>/dev/null && wait "$XVFB_PID" 2>/dev/null
    XVFB_PID=
}
