# The Debian packages the commands install, the Debian releases the project
# runs on, and the installing. The lists are written here alone;
# docs/packages-and-root.md says why each is there.
# shellcheck shell=bash
# The lists are for the commands that source this.
# shellcheck disable=SC2034

BUILD_PACKAGES=(cmake make g++ googletest libgtest-dev libmpfr-dev g++-mingw-w64-x86-64
    binutils-mingw-w64-x86-64 g++-mingw-w64-i686 binutils-mingw-w64-i686 python3)
SANITIZE_PACKAGES=(cmake make clang libclang-rt-dev libgtest-dev libmpfr-dev)
WINE_BASE_PACKAGES=(wine wine64 wine64-preloader wine32:i386 wine32-preloader:i386 fonts-wine
    fonts-wqy-microhei)
VIRTUAL_DISPLAY_PACKAGES=(xvfb xauth x11-utils)
WINE_PACKAGES=("${WINE_BASE_PACKAGES[@]}" "${VIRTUAL_DISPLAY_PACKAGES[@]}" qemu-user-static)
SCRIPTS_TEST_PACKAGES=(shellcheck python3-pyflakes acl procps)
PROGRAM_PACKAGES=(cmake make g++-mingw-w64-x86-64 binutils-mingw-w64-x86-64)
TEST_PACKAGES=("${BUILD_PACKAGES[@]}" "${SANITIZE_PACKAGES[@]}" "${WINE_PACKAGES[@]}" "${SCRIPTS_TEST_PACKAGES[@]}")
TREE_HOST_PACKAGES=(mmdebstrap uidmap git acl)

# The releases by number, with their code names.
DEBIAN_RELEASES=([12]=bookworm [13]=trixie)

# Installs the named packages that are missing: as root, or through sudo, which
# asks for the password once where there is a terminal. Without either, it
# prints the command to run as root and fails.
ensure_packages() {
    local missing=() pkg as_root=(env) i386=()
    for pkg in "$@"; do
        [[ " ${missing[*]} " != *" $pkg "* ]] || continue
        dpkg-query -W -f='${Status}\n' "$pkg" 2>/dev/null | grep -qx 'install ok installed' || missing+=("$pkg")
    done
    [ ${#missing[@]} -gt 0 ] || return 0
    if [[ " ${missing[*]}" == *:i386* ]] && ! dpkg --print-foreign-architectures | grep -qx i386; then
        i386=(dpkg --add-architecture i386)
    fi
    if [ "$(id -u)" -ne 0 ]; then
        if ! { command -v sudo >/dev/null && { sudo -n true 2>/dev/null || { [ -t 0 ] && [ -t 2 ] && sudo -v; }; }; }; then
            printf 'error: missing packages: %s\nInstall them as root, then run this again:\n    ' "${missing[*]}" >&2
            [ ${#i386[@]} -eq 0 ] || printf '%s && ' "${i386[*]}" >&2
            printf 'apt-get update && apt-get install --no-install-recommends %s\n' "${missing[*]}" >&2
            exit 1
        fi
        as_root=(sudo)
    fi
    log "installing ${missing[*]}"
    [ ${#i386[@]} -eq 0 ] || "${as_root[@]}" "${i386[@]}"
    # Another apt under way (the system's own updates) is waited for.
    "${as_root[@]}" apt-get -o DPkg::Lock::Timeout=600 update -qq
    "${as_root[@]}" DEBIAN_FRONTEND=noninteractive apt-get -o DPkg::Lock::Timeout=600 install -y -qq \
        --no-install-recommends "${missing[@]}" </dev/null >/dev/null
}
