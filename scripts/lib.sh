# Shared by the project's scripts: installing missing tools, the build folder
# taken for one run at a time, the Wine prefix, a virtual display.
# shellcheck shell=bash
# The package lists and Wine loaders below are for the scripts that source this.
# shellcheck disable=SC2034

# The tree's physical path: reached through a link, it is still the folder
# whose owner a run as root must become.
ROOT="$(cd -P "$(dirname "${BASH_SOURCE[0]}")/.." && pwd -P)"
# The script that sourced this, and its arguments: for become_tree_owner.
case "$0" in /*) SCRIPT="$0" ;; *) SCRIPT="$PWD/$0" ;; esac
SCRIPT_ARGUMENTS=("$@")
# Every build and the Wine prefix live here; the CMake presets name the same folder.
BUILD="$ROOT/build"

# Headings in bold on a terminal; plain text in logs and pipes.
if [ -t 2 ]; then
    log() { printf '\033[1m==> %s\033[0m\n' "$*" >&2; }
else
    log() { printf '==> %s\n' "$*" >&2; }
fi
die() { printf 'error: %s\n' "$*" >&2; exit 1; }

# A command that fails under errexit ends the script saying where: the file,
# the line and the command, with its exit status. Said once, by the script
# itself, not again by each subshell the failure passes through.
report_failure() {
    local status=$? file="${1#"$ROOT"/}"
    [ "$BASH_SUBSHELL" -eq 0 ] || return "$status"
    printf 'error: %s:%s: %s exited %d\n' "$file" "$2" "$3" "$status" >&2
}
if [[ $- == *e* ]]; then
    set -o errtrace
    trap 'report_failure "${BASH_SOURCE[0]}" "$LINENO" "$BASH_COMMAND"' ERR
fi

# Prints the calling script's header comment, the text under its #! line.
usage() {
    sed -n '2,/^[^#]/{/^#/!q;s/^# \{0,1\}//p}' "$0"
}

# Answers -h and --help with the header comment, for scripts called with "$@".
answer_help() {
    case "${1:-}" in -h | --help) usage; exit 0 ;; esac
}

# Refuses a wrong call, before any work: the usage on standard error, then what
# was wrong, and exit status 2.
refuse() {
    usage >&2
    printf 'error: %s\n' "$1" >&2
    exit 2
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
# Wine, 64-bit and 32-bit, and the fonts its prefix is set up with. The
# preloaders (only Suggests of wine64 and wine32) make every start of Wine safe:
# each reserves the addresses Wine must have, the shared user data page at
# 0x7ffe0000 among them, before the kernel places the loader's libraries and
# heap. Without wine64-preloader, the heap of a 64-bit start, placed at random
# in the 1 GB above the loader, now and then covers that page and Wine ends at
# once ("failed to map the shared user data: c0000018").
WINE_BASE_PACKAGES=(wine wine64 wine64-preloader wine32:i386 wine32-preloader:i386 fonts-wine
    fonts-wqy-microhei)
# A virtual X display and the tools that find windows on it.
VIRTUAL_DISPLAY_PACKAGES=(xvfb xauth x11-utils)
# Everything the Windows programs' tests need besides the build: Wine, a virtual
# display, and QEMU's user-mode emulation, which runs 32-bit Wine where the
# kernel cannot start 32-bit Linux programs.
WINE_PACKAGES=("${WINE_BASE_PACKAGES[@]}" "${VIRTUAL_DISPLAY_PACKAGES[@]}" qemu-user-static)
# kestrova.exe alone, 64-bit, without the tests (the preset program).
PROGRAM_PACKAGES=(cmake make g++-mingw-w64-x86-64 binutils-mingw-w64-x86-64)

# The Debian releases the project runs on and CI proves, by number, with their
# code names: scripts/test-in-debian makes a clean tree of any of them.
DEBIAN_RELEASES=([12]=bookworm [13]=trixie)
supported_releases() {
    local number separator=
    for number in "${!DEBIAN_RELEASES[@]}"; do
        printf '%s%s (%s)' "$separator" "$number" "${DEBIAN_RELEASES[$number]}"
        separator=', '
    done
    echo
}

# The stages of scripts/test, in the order they run.
TEST_STAGES=(shellcheck native sanitize fuzz windows windows-x86 crosscheck scripts)
# Reads scripts/test's arguments, refusing a word that is no stage: the stages
# named into TEST_CHOSEN, the words after -- (ctest's) into TEST_CTEST_ARGUMENTS.
read_test_arguments() {
    TEST_CHOSEN=()
    TEST_CTEST_ARGUMENTS=()
    while [ $# -gt 0 ]; do
        [ "$1" != -- ] || { shift; TEST_CTEST_ARGUMENTS=("$@"); return 0; }
        [[ " ${TEST_STAGES[*]} " == *" $1 "* ]] || refuse "no stage \"$1\" of scripts/test"
        TEST_CHOSEN+=("$1")
        shift
    done
}

# The 64-bit and 32-bit Wine loaders: Debian keeps them out of PATH. One win64
# prefix runs both kinds of program. LAUNCH runs a program under one of them
# and says why it failed when it does; ctest starts the test programs through
# it too. Not the session's own programs: those wineboot starts would hold its
# pipe open.
WINE="$(command -v wine64 || echo /usr/lib/wine/wine64)"
WINE32="$ROOT/scripts/wine-loader/wine"
LAUNCH="$ROOT/scripts/wine-loader/launch"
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
# A second signal (Ctrl-C again, or the TERM that GNU timeout sends the whole
# process group after the script's own) must not cut the cleanup short, nor
# must output to a pipe whose reader Ctrl-C ended (a tee).
run_exit_actions() {
    local action
    trap '' INT TERM HUP PIPE
    for action in "${EXIT_ACTIONS[@]}"; do "$action" || true; done
}

# Run as root in a clone of another user's (with sudo, say), a script goes on
# as that user from the first time it writes in the clone, its packages
# installed by then: everything it makes stays the user's, so that the user's
# own runs keep working. It goes on with the user's own groups and a clean
# environment of the user's (root's TMPDIR, say, may not be the user's to
# write), keeping only what says how to run. Root writes in no clone or build
# folder that another user can write: a rename there could send root's writes
# anywhere.
ENVIRONMENT_KEPT=(TERM DISPLAY LANG LC_ALL CI KESTROVA_LOCK_WAIT_SECONDS)
become_tree_owner() {
    [ "$(id -u)" -eq 0 ] || return 0
    refuse_writable_by_others "$ROOT" "$BUILD"
    local uid user gid home shell name kept=()
    uid=$(stat -c %u "$ROOT")
    [ "$uid" -ne 0 ] || return 0
    IFS=: read -r user _ _ gid _ home shell < <(getent passwd "$uid") ||
        die "$ROOT belongs to user id $uid, which has no account here: run this as its owner"
    for name in "${ENVIRONMENT_KEPT[@]}"; do
        [ -z "${!name+set}" ] || kept+=("$name=${!name}")
    done
    log "going on as $user, the owner of $ROOT"
    # The script is run by bash, not env: env would read a path with "=" in it
    # as one more variable.
    exec setpriv --reuid="$uid" --regid="$gid" --init-groups \
        env -i "${kept[@]}" HOME="$home" USER="$user" LOGNAME="$user" SHELL="${shell:-/bin/sh}" \
        PATH=/usr/local/bin:/usr/bin:/bin "$BASH" "$SCRIPT" "${SCRIPT_ARGUMENTS[@]}"
}

# Ends the run when a folder of the clone (those that exist) can be written by
# anyone but its owner, or is not the clone's owner's.
refuse_writable_by_others() {
    local owner folder
    owner=$(stat -c %u "$1")
    for folder in "$@"; do
        [ -e "$folder" ] || continue
        [ ! -L "$folder" ] || die "$folder is a symbolic link: remove it"
        [ "$(stat -c %u "$folder")" = "$owner" ] ||
            die "$folder is $(stat -c %U "$folder")'s, the clone $(stat -c %U "$1")'s: root writes in neither"
        [ -z "$(find "$folder" -maxdepth 0 -perm /022)" ] ||
            die "$folder can be written by others than its owner ($(stat -c %A "$folder")), so root will not write in it: chmod go-w $folder"
    done
}
make_build_folder() {
    become_tree_owner
    [ -d "$BUILD" ] || mkdir -p "$BUILD" || die "cannot make the build folder $BUILD"
}

# How long a run waits for another to free a lock before it gives up.
LOCK_WAIT_SECONDS="${KESTROVA_LOCK_WAIT_SECONDS:-7200}"

# Takes the lock FILE on file descriptor FD, held until this script and every
# process it starts with FD open have ended; WHAT names what it guards. A run
# started meanwhile says whose run it waits for, and gives up after
# LOCK_WAIT_SECONDS. A lock that cannot be opened (another user's file), is a
# symbolic link (which would have the run write wherever it points) or cannot
# be taken ends the run with the reason.
take_lock() {
    local fd="$1" file="$2" what="$3" holder owner
    [ ! -L "$file" ] || die "the lock $file is a symbolic link, to $(readlink "$file"): remove it"
    if ! eval "exec $fd>>\"\$file\"" 2>/dev/null; then
        owner=$(stat -c %U "$file" 2>/dev/null || stat -c %U "$(dirname "$file")")
        die "cannot open the lock $file, which is $owner's or in a folder of $owner's: run as $owner, or have $owner remove it"
    fi
    if ! flock -n "$fd"; then
        holder=$(cat "$file" 2>/dev/null)
        log "waiting up to $LOCK_WAIT_SECONDS s for another run to finish with $what: ${holder:-a run that did not say}"
        flock -w "$LOCK_WAIT_SECONDS" "$fd" ||
            die "$what is still in use after $LOCK_WAIT_SECONDS s, by: ${holder:-a run that did not say}"
    fi
    printf '%s (pid %s, started %s)\n' "${0#"$ROOT"/}" $$ "$(date '+%F %T')" >"$file"
}

# One run at a time in a build folder: builds in one folder and programs in one
# Wine prefix cannot share them. A script that builds or runs Wine takes the
# folder (the lock build/lock on fd 9) and a second one waits for it. Scripts
# started by a holder (such as scripts/test starting scripts/fuzz) share its
# hold.
hold_build_folder() {
    [ "${KESTROVA_HELD_BUILD:-}" = "$BUILD" ] && return 0
    make_build_folder
    take_lock 9 "$BUILD/lock" "$BUILD"
    export KESTROVA_HELD_BUILD="$BUILD"
    at_exit end_wine_session
    # Every Wine program in the prefix is now this run's, except one started by hand.
    ! wine_session_running ||
        die "a Wine session is running in $WINEPREFIX outside these scripts (a program started by hand?): close it first"
}

# Ends every program in this run's Wine prefix and waits for its server to go;
# one that outlasts the wait is killed.
end_wine_session() {
    [ "${KESTROVA_HELD_BUILD:-}" = "$BUILD" ] || return 0
    wine_session_running || return 0
    wineserver -k 2>/dev/null || true
    wait_for_wine_server 2>/dev/null || wineserver -k9 2>/dev/null || true
}

# Waits for the prefix's Wine server to end by itself, as it does a few seconds
# after its last program: at most a minute, then says what it waited for.
wait_for_wine_server() {
    timeout 60 wineserver -w && return 0
    printf 'error: the Wine server of %s was still running after a minute\n' "$WINEPREFIX" >&2
    return 1
}

# Runs one step of preparing the Wine prefix or its session with its output kept
# aside; on failure prints that output and ends the run. Checked here rather than left to
# set -e, which scripts/test runs without and which does not hold inside a
# function called from a condition.
wine_setup_step() {
    local what="$1" output status=0
    shift
    output=$(mktemp) || die "cannot make a temporary file to keep the output of: $what"
    "$@" </dev/null >"$output" 2>&1 || status=$?
    if [ "$status" -ne 0 ]; then
        cat "$output" >&2
        rm -f "$output"
        die "$what failed (exit status $status), Wine prefix $WINEPREFIX"
    fi
    rm -f "$output"
}

# Wine without an X display, for the set-up's programs: they need none. Wine 10
# reads its command line in the locale's character set, and in the C locale
# drops the high bit of every byte: the set-up's texts are UTF-8, whatever the
# caller's locale. Wine's own error lines are kept, for a step that fails,
# and a step that hangs ends after WINE_STEP_SECONDS.
WINE_STEP_SECONDS=600
wine_offscreen() {
    DISPLAY='' LC_ALL=C.UTF-8 WINEDEBUG=-all,err+all timeout --foreground "$WINE_STEP_SECONDS" "$WINE" "$@"
}

# Creates the Wine prefix once: its registry settings (prefix_settings), and
# Marlett for the title bars. A prefix is trusted only once every step
# succeeded (.kestrova-ready, holding WINE_PREFIX_VERSION); one left half-made by
# a failure or an interrupted run, or made by an older version of these steps,
# is made again from nothing.
WINE_PREFIX_VERSION=5
ensure_wine_prefix() {
    hold_build_folder
    local ready="$WINEPREFIX/.kestrova-ready"
    # A prefix made before 32-bit Wine was installed cannot run 32-bit programs.
    if [ -f "$ready" ] && [ ! -f "$WINEPREFIX/drive_c/windows/syswow64/kernel32.dll" ]; then
        log "Wine prefix $WINEPREFIX has no 32-bit support: making it again"
    elif [ "$(cat "$ready" 2>/dev/null)" = "$WINE_PREFIX_VERSION" ]; then
        return 0
    fi
    log "preparing Wine prefix $WINEPREFIX"
    end_wine_session
    wine_setup_step "removing the unfinished prefix" rm -rf --one-file-system "$WINEPREFIX"
    wine_setup_step "making the prefix folder" mkdir -p "$WINEPREFIX"
    wine_setup_step "wineboot" wine_offscreen wineboot -i
    wine_setup_step "filling the 32-bit system folder" ensure_wine_syswow64
    # One file, imported by one start of Wine's reg: in UTF-16 with its byte
    # order mark, the form in which reg reads the Chinese font name intact.
    local settings="$WINEPREFIX/kestrova-settings.reg"
    wine_setup_step "writing the registry settings" write_utf16_file "$settings" "$(prefix_settings)"
    wine_setup_step "importing the registry settings" wine_offscreen reg import "Z:$settings"
    # Title bar buttons are drawn with Marlett, which this Wine finds only here.
    wine_setup_step "copying the Marlett font" \
        cp /usr/share/wine/fonts/marlett.ttf "$WINEPREFIX/drive_c/windows/Fonts/"
    # The registry reaches the disk when the server ends.
    wine_setup_step "saving the prefix" wait_for_wine_server
    wine_setup_step "marking the prefix ready" write_file "$ready" "$WINE_PREFIX_VERSION"
}

# The prefix's registry settings, as a .reg file.
prefix_settings() {
    local cjk='WenQuanYi Micro Hei' face name
    echo 'Windows Registry Editor Version 5.00'
    # A virtual desktop, so that windows get title bars without a window manager.
    reg_key 'HKEY_CURRENT_USER\Software\Wine\Explorer'
    reg_value Desktop Default
    reg_key 'HKEY_CURRENT_USER\Software\Wine\Explorer\Desktops'
    reg_value Default 1024x768
    # No debugger on a crash: Wine would start winedbg --auto, which can hold the
    # test's output pipe until it is killed. With an empty Debugger a crashed
    # program just ends, its exception code the exit status. Auto stays 1:
    # with 0 Wine asks in a message box whether to debug, and nobody answers.
    # 32-bit programs read the 32-bit view of the registry, which has its own.
    local key
    for key in 'Software' 'Software\Wow6432Node'; do
        reg_key "HKEY_LOCAL_MACHINE\\$key\\Microsoft\\Windows NT\\CurrentVersion\\AeDebug"
        reg_value Debugger ''
        reg_value Auto 1
    done
    # The windows' texts whole and alike under Wine 8 and 10. The dialogs ask
    # for "MS Shell Dlg", which Wine maps to its Tahoma, a font without Chinese.
    # Given a font link for "MS Shell Dlg", Wine 8 drew the whole dialog in the
    # linked CJK font; Wine 10 ignores links of a mapped name, keeps Tahoma,
    # draws only the Chinese in the linked font and, as Tahoma's own table asks
    # at dialog sizes, without smoothing: wider text, which the labels cut off.
    # Mapped to the CJK font itself, the dialogs read the same.
    reg_key 'HKEY_LOCAL_MACHINE\Software\Microsoft\Windows NT\CurrentVersion\FontSubstitutes'
    for face in 'MS Shell Dlg' 'MS Shell Dlg 2'; do reg_value "$face" "$cjk"; done
    # Text in the fonts programs name most (Wine's own windows among them) takes
    # its Chinese from the CJK font.
    reg_key 'HKEY_LOCAL_MACHINE\Software\Microsoft\Windows NT\CurrentVersion\FontLink\SystemLink'
    for face in 'Tahoma' 'SimSun' 'Microsoft Sans Serif'; do
        printf '"%s"=hex(7):%s\n' "$face" "$(utf16_hex "wqy-microhei.ttc,$cjk" | comma_bytes),00,00,00,00"
    done
    # The about window asks for the font "宋体" (SimSun) by its Chinese name.
    reg_key 'HKEY_CURRENT_USER\Software\Wine\Fonts\Replacements'
    for face in 'SimSun' '宋体'; do reg_value "$face" "$cjk"; done
    # Title bars, menus and message boxes as Wine 8 draws them by default, in
    # "MS Shell Dlg" 11 pixels high (bold in title bars) and title bars 18 pixels
    # high; Wine 10's own, Tahoma and 25 pixels, make the windows taller and
    # their titles thinner. With these the windows are the same pixels on both.
    reg_key 'HKEY_CURRENT_USER\Control Panel\Desktop\WindowMetrics'
    printf '"CaptionFont"=hex:%s\n' "$(shell_dlg_logfont 700 | comma_bytes)"
    for name in IconFont MenuFont MessageFont SmCaptionFont StatusFont; do
        printf '"%s"=hex:%s\n' "$name" "$(shell_dlg_logfont 400 | comma_bytes)"
    done
    for name in CaptionHeight=18 SmCaptionHeight=15 SmCaptionWidth=15; do
        reg_value "${name%=*}" "${name#*=}"
    done
}
# A key's heading and a string value, in the .reg file's form (no name or data
# here holds a quote or a backslash).
reg_key() { printf '\n[%s]\n' "$1"; }
reg_value() { printf '"%s"="%s"\n' "$1" "$2"; }
# Hex digits as the .reg file writes bytes: 0a,1b,...
comma_bytes() { sed 's/../&,/g; s/,$//'; }
# The hex digits of a text in UTF-16, little-endian.
utf16_hex() { printf '%s' "$1" | iconv -f UTF-8 -t UTF-16LE | od -An -v -tx1 | tr -d ' \n'; }
# A LOGFONTW of "MS Shell Dlg" 11 pixels high of the given weight, as hex
# digits: height, width, escapement, orientation and weight (32-bit,
# little-endian), italic to quality (bytes), pitch and family (variable pitch,
# Swiss), then the face name, UTF-16 in 32 units.
shell_dlg_logfont() {
    local face='MS Shell Dlg' hex i
    printf -v hex '%08x' "$1"
    printf 'f5ffffff000000000000000000000000%s%s%s%s00000000000000''22' \
        "${hex:6:2}" "${hex:4:2}" "${hex:2:2}" "${hex:0:2}"
    for ((i = 0; i < 32; i++)); do
        if [ "$i" -lt ${#face} ]; then printf '%02x00' "'${face:i:1}"; else printf '0000'; fi
    done
}
# Writes a text to a file in UTF-16, little-endian, with its byte order mark.
write_utf16_file() { { printf '\xff\xfe'; printf '%s\n' "$2" | iconv -f UTF-8 -t UTF-16LE; } >"$1"; }

# One Wine session for the run's Windows programs: a persistent server, and the
# programs that every session starts first (services.exe, winedevice.exe, ...)
# started here with output of their own. Otherwise the first Wine program of
# every ctest test starts them; they inherit the test's output pipe and outlive
# the test by seconds, and ctest waits for that pipe to close. Both kinds of
# program, 64-bit and 32-bit, run in this one session. It ends when the run
# stops its display (stop_display), as scripts/test does after its Windows
# stages, and otherwise when the run ends (end_wine_session).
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
write_file() { printf '%s\n' "$2" >"$1"; }

# The 32-bit system folder. wineboot fills it by running 32-bit Wine; where the
# kernel cannot start 32-bit Linux programs that step fails, and the folder gets
# the same files, Wine's own 32-bit DLLs and programs, copied here.
ensure_wine_syswow64() {
    local wow="$WINEPREFIX/drive_c/windows/syswow64"
    [ -f "$wow/kernel32.dll" ] && return 0
    mkdir -p "$wow" && cp -n /usr/lib/i386-linux-gnu/wine/i386-windows/* "$wow/"
}

# True while a Wine server runs for WINEPREFIX: its working directory is a
# temporary folder named server-DEV-INODE after the prefix folder.
wine_session_running() {
    [ -d "$WINEPREFIX" ] || return 1
    local name pid device inode
    read -r device inode < <(stat -c '%d %i' "$WINEPREFIX") || return 1
    name=$(printf 'server-%x-%x' "$device" "$inode")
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
