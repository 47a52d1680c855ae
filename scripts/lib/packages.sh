# The Debian packages the commands install, and the Debian releases the project
# runs on. Needs messages.sh.
# shellcheck shell=bash
# The package lists are for the commands that source this.
# shellcheck disable=SC2034

# apt-get update, as root or through the command given (sudo). It takes apt's
# lists lock without waiting for it, so a failure is tried again every 5 s
# for up to ten minutes, in case another apt held the lock, before it counts.
APT_UPDATE_TRIES=120
apt_update() {
    local try errors
    errors=$(mktemp) || die "cannot make a temporary file for apt-get update's errors"
    for ((try = 1; try <= APT_UPDATE_TRIES; try++)); do
        if "$@" apt-get update -qq 2>"$errors"; then
            rm -f "$errors"
            return 0
        fi
        [ "$try" -gt 1 ] || log "apt-get update failed; trying again every 5 s for up to ten minutes: $(head -n 1 "$errors")"
        sleep 5
    done
    cat "$errors" >&2
    rm -f "$errors"
    die "apt-get update failed $APT_UPDATE_TRIES times in ten minutes"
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
# procps: pgrep, which finds the Wine server of the prefix.
WINE_BASE_PACKAGES=(wine wine64 wine64-preloader wine32:i386 wine32-preloader:i386 fonts-wine
    fonts-wqy-microhei procps)
# A virtual X display and the tools that find windows on it.
VIRTUAL_DISPLAY_PACKAGES=(xvfb xauth x11-utils)
# Everything the Windows programs' tests need besides the build: Wine, a virtual
# display, and QEMU's user-mode emulation, which runs 32-bit Wine where the
# kernel cannot start 32-bit Linux programs.
WINE_PACKAGES=("${WINE_BASE_PACKAGES[@]}" "${VIRTUAL_DISPLAY_PACKAGES[@]}" qemu-user-static)
# The scripts' own tests: shellcheck over the shell scripts, pyflakes over the
# Python ones; setfacl, with which root's check of the tree is shown an ACL
# that lets another user write.
SCRIPTS_TEST_PACKAGES=(shellcheck python3-pyflakes acl)
# kestrova.exe alone, 64-bit, without the tests (the preset program).
PROGRAM_PACKAGES=(cmake make g++-mingw-w64-x86-64 binutils-mingw-w64-x86-64)
# Everything scripts/test needs, for all its stages.
TEST_PACKAGES=("${BUILD_PACKAGES[@]}" "${SANITIZE_PACKAGES[@]}" "${WINE_PACKAGES[@]}" "${SCRIPTS_TEST_PACKAGES[@]}")
# What scripts/test-in-debian needs on this machine (the tree installs its own):
# mmdebstrap; uidmap, newuidmap and newgidmap, which map the subordinate ids
# (only a recommendation of mmdebstrap); git, which clones the tree; procps,
# pkill, which ends the run's session; and, when not run as root, acl:
# setfacl, which lets the tree's root through the run's folder.
TEST_IN_DEBIAN_PACKAGES=(mmdebstrap uidmap git procps)
[ "$(id -u)" -eq 0 ] || TEST_IN_DEBIAN_PACKAGES+=(acl)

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

# Installs the named Debian packages that are not installed yet: as root, or
# through sudo. A user whom sudo does not let in (asked once, here, on a
# terminal) is told the command to run as root, and the run fails at once.
ensure_packages() {
    local missing=() pkg
    for pkg in "$@"; do
        [[ " ${missing[*]} " != *" $pkg "* ]] || continue
        dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q 'install ok installed' || missing+=("$pkg")
    done
    [ ${#missing[@]} -eq 0 ] && return 0
    # 32-bit packages (wine32:i386) need the i386 architecture enabled first.
    local add_i386=
    if [[ " ${missing[*]}" == *:i386* ]] && ! dpkg --print-foreign-architectures | grep -qx i386; then
        add_i386=1
    fi
    # The commands run as root: env as root, sudo otherwise; each takes the
    # variables given before the command (sudo resets the environment).
    local as_root=(env)
    if [ "$(id -u)" -ne 0 ]; then
        if ! sudo_lets_in; then
            printf 'error: missing packages: %s\nInstall them as root, then run this again:\n    ' "${missing[*]}" >&2
            [ -n "$add_i386" ] && printf 'dpkg --add-architecture i386 && ' >&2
            printf 'apt-get update && apt-get install --no-install-recommends %s\n' "${missing[*]}" >&2
            exit 1
        fi
        as_root=(sudo)
    fi
    log "installing ${missing[*]}"
    [ -z "$add_i386" ] || "${as_root[@]}" dpkg --add-architecture i386
    # Another install under way (another run's, or the system's own updates)
    # is waited for, up to ten minutes, rather than failed on.
    apt_update "${as_root[@]}"
    "${as_root[@]}" DEBIAN_FRONTEND=noninteractive apt-get -o DPkg::Lock::Timeout=600 install -y -qq \
        --no-install-recommends "${missing[@]}" </dev/null >/dev/null
}

# True when sudo runs commands as root for this user: at once, or after asking
# the password once where there is a terminal to ask it on.
sudo_lets_in() {
    command -v sudo >/dev/null || return 1
    sudo -n true 2>/dev/null && return 0
    [ -t 0 ] && [ -t 2 ] && sudo -v
}
