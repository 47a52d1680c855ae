# The project's Wine prefix, build/wineprefix: its loaders, its making with the
# registry settings it is given, and its Wine server. Needs messages.sh,
# exit.sh and build.sh (the prefix is in BUILD).
# shellcheck shell=bash
# The loaders are for the commands that source this.
# shellcheck disable=SC2034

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
# A set-up step that hangs ends after this many seconds (wine_offscreen).
WINE_STEP_SECONDS=600
# The version of the prefix's set-up steps: a prefix made by an older one is
# made again (ensure_wine_prefix).
WINE_PREFIX_VERSION=5

# Ends every program in the prefix and waits for its server to go; one that
# outlasts the wait is killed.
end_wine_session() {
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

# Runs one step of preparing the Wine prefix or its session with its output
# kept aside; on failure prints that output and ends the run. Checked here
# rather than left to set -e, which scripts/test runs without and which does
# not hold inside a function called from a condition.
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
wine_offscreen() {
    DISPLAY='' LC_ALL=C.UTF-8 WINEDEBUG=-all,err+all timeout --foreground "$WINE_STEP_SECONDS" "$WINE" "$@"
}

# Creates the Wine prefix once: its registry settings (prefix_settings), and
# Marlett for the title bars. A prefix is trusted only once every step
# succeeded (.kestrova-ready, holding WINE_PREFIX_VERSION); one left half-made by
# a failure or an interrupted run, or made by an older version of these steps,
# is made again from nothing.
ensure_wine_prefix() {
    hold_build_folder
    # The prefix's programs end with the run that took the build folder.
    [ "$BUILD_HOLD" != own ] || at_exit end_wine_session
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
