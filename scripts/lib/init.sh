# What every command does first, sourced as its first line after its shell
# options:
#   source "$(dirname "${BASH_SOURCE[0]}")/lib/init.sh"
# It starts the command again with none of the caller's environment (but the
# launcher, which ctest starts by hand too), checks that root works only in a
# tree of root's alone, and reads the project's library. docs/testing.md tells
# the clean environment and the stop, docs/packages-and-root.md root's rule.
# shellcheck shell=bash

CLEAN_PATH=/usr/sbin:/usr/bin:/sbin:/bin

# The command again, with nothing of the caller's environment but HOME and
# TERM (and for scripts/run, the display to open the calculator on); PATH is
# Debian's own folders, the locale C.UTF-8, the shell Debian's bash. A
# process whose environment is already that (bash adds PWD, SHLVL and _) goes
# on; the caller's exported functions are dropped in any case.
start_clean() {
    local entry kept=() clean=1 display=''
    [[ "$0" != */scripts/run && "$0" != scripts/run ]] || display=1
    while IFS= read -r -d '' entry; do
        case "${entry%%=*}" in
            HOME | TERM) kept+=("$entry"); continue ;;
            DISPLAY | XAUTHORITY) [ -z "$display" ] || { kept+=("$entry"); continue; } ;;
        esac
        case "$entry" in
            "PATH=$CLEAN_PATH" | LC_ALL=C.UTF-8 | PWD=* | OLDPWD=* | SHLVL=* | _=*) ;;
            *) clean= ;;
        esac
    done < <(/usr/bin/env -0)
    [ "${LC_ALL:-}" = C.UTF-8 ] || clean=
    [ -z "$clean" ] || return 0
    exec /usr/bin/env -i PATH="$CLEAN_PATH" LC_ALL=C.UTF-8 "${kept[@]}" /bin/bash "$0" "$@"
}
[ "${0##*/}" = launch ] || start_clean "$@"
for name in $(compgen -A function); do unset -f "$name"; done
unset name

unset CDPATH
umask 022
ROOT="$(cd -P -- "$(dirname -- "${BASH_SOURCE[0]}")/../.." && pwd -P)"
BUILD="$ROOT/build"

# True for root of the machine itself, not the root of a user namespace.
real_root() {
    local inside outside PATH="$CLEAN_PATH"
    [ "$(id -u)" -eq 0 ] && read -r inside outside _ </proc/self/uid_map && [ "$inside $outside" = "0 0" ]
}

# Prints the first entry of "ls -l" lines (the folders of "ls -lR" between
# them) that someone besides root and OWNER may write: another's, writable by
# group or others, or with an ACL ("+" after the mode). A link is its owner's
# choice. For a folder that holds the tree or a run (folder-above), a sticky
# bit (/tmp) keeps others from renaming what is not theirs, and an ACL counts
# by its mask, the group's bits.
#   writable_by_others OWNER [folder-above]
writable_by_others() {
    awk -v owner="$1" -v above="${2:-}" '
        /:$/ { folder = substr($0, 1, length($0) - 1) ": "; next }
        $1 !~ /^[-bcdlps][-r][-w][-xsS][-r][-w][-xsS][-r][-w][-xtT]/ || found { next }
        $3 != "root" && $3 != owner { found = folder $0; next }
        $1 ~ /^l/ || (above != "" && $1 ~ /^d/ && substr($1, 10, 1) ~ /[tT]/) { next }
        substr($1, 6, 1) == "w" || substr($1, 9, 1) == "w" || (above == "" && substr($1, 11, 1) == "+") { found = folder $0 }
        END { if (found != "") print found }'
}

# The folders above PATH, an absolute path, from its parent up to /.
folders_above() {
    local folder="$1"
    while [[ "$folder" == /* ]]; do
        folder="${folder%/*}"
        echo "${folder:-/}"
    done
}

# What makes PATHS not root's alone, if anything, in one pass of ls over them
# and one over the folders above them.
not_roots_alone() {
    local entry
    # shellcheck disable=SC2012  # ls alone shows an ACL, by its "+"
    entry=$(for path in "$@"; do folders_above "$path"; done | sort -u | xargs -d '\n' ls -ld -- |
        writable_by_others root folder-above)
    [ -z "$entry" ] || { echo "a folder above it may be written by another account: $entry"; return; }
    # shellcheck disable=SC2012
    entry=$({ ls -ld -- "$@"; ls -lAUR -- "$@" 2>/dev/null; } | writable_by_others root)
    [ -z "$entry" ] || echo "another account may write in it: $entry"
}
# What makes TREE not root's alone, if anything: a mount inside; a file or
# folder of it, or of its repository wherever that lies (the target of a .git
# link looked at before git reads it), or a folder above them that another
# account may write; git's own ownership check of the repository; a
# repository that borrows another's objects. Written out here, before any
# other file of the tree is read.
root_fault() {
    local tree="$1" paths=("$1") git path fault PATH="$CLEAN_PATH"
    fault=$(awk -v tree="$tree/" '{ gsub(/\\040/, " ", $5); if (index($5, tree) == 1) print $5 }' /proc/self/mountinfo)
    [ -z "$fault" ] || { echo "$fault is mounted inside it"; return; }
    [ ! -L "$tree/.git" ] || paths+=("$(realpath -- "$tree/.git")")
    fault=$(not_roots_alone "${paths[@]}")
    [ -z "$fault" ] || { echo "$fault"; return; }
    [ -e "$tree/.git" ] || return 0
    git=$(env -i PATH="$CLEAN_PATH" HOME=/nonexistent git -C "$tree" rev-parse --path-format=absolute \
        --git-dir --git-common-dir 2>&1) || { echo "git refuses it: $git"; return; }
    paths=()
    while IFS= read -r path; do
        [[ "$path/" == "$tree/"* ]] || paths+=("$path")
    done <<<"$git"
    [ ${#paths[@]} -eq 0 ] || fault=$(not_roots_alone "${paths[@]}")
    [ -z "$fault" ] || { echo "$fault"; return; }
    [ ! -e "${git#*$'\n'}/objects/info/alternates" ] ||
        echo "${git#*$'\n'}/objects/info/alternates borrows another repository's objects"
}
if real_root; then
    fault=$(root_fault "$ROOT")
    if [ -n "$fault" ]; then
        printf 'error: %s: %s\nroot runs nothing that another account could change: run this as the owner, or clone it afresh as root\n' \
            "$ROOT" "$fault" >&2
        exit 1
    fi
    unset fault
fi

# shellcheck source=scripts/lib/messages.sh
source "$ROOT/scripts/lib/messages.sh"
# shellcheck source=scripts/lib/packages.sh
source "$ROOT/scripts/lib/packages.sh"
# shellcheck source=scripts/lib/wine.sh
source "$ROOT/scripts/lib/wine.sh"

# Every process the command starts ends with it, however it ends, KILL
# included: the command runs again as the first process of a PID namespace of
# its own, which the kernel empties when that process ends. unshare kills it
# when unshare dies, and unshare dies with this shell (its parent-death
# signal). An ordinary user's namespace is a user namespace mapping their id.
# Where the kernel refuses one (in a chroot, or with user namespaces switched
# off), the command says so and runs without.
#   own_process_namespace ARGUMENT...
own_process_namespace() {
    [ $$ -ne 1 ] || return 0
    local ids=() status=0
    # A Wine session that ctest by hand left in build/ would outlive the
    # namespace's view of it: it is ended first.
    if [ -d "$WINE_SESSION" ]; then hold_build_folder; stop_wine_session; fi
    [ "$(id -u)" -eq 0 ] || ids=(--map-current-user)
    if ! unshare "${ids[@]}" --pid --fork true 2>/dev/null; then
        log "no PID namespace of its own here (unshare refused it): a run killed with KILL may leave processes behind"
        return 0
    fi
    trap 'exit 130' INT
    trap 'exit 143' TERM
    setpriv --pdeathsig KILL unshare "${ids[@]}" --pid --kill-child --mount-proc /bin/bash "$0" "$@" &
    wait $! || status=$?
    exit "$status"
}
# The stages of scripts/test, the workflow presets, "NAME<TAB>CONFIGURE-PRESET
# <TAB>TITLE" a line: read before any work, so before a JSON reader could be
# installed, from the one line each takes in CMakePresets.json.
stages() {
    sed -nE 's/^ *\{"name": "([^"]+)", "displayName": "([^"]*)", "steps": \[\{"type": "configure", "name": "([^"]+)".*/\1\t\3\t\2/p' \
        "$ROOT/CMakePresets.json"
}
refuse_unknown_stages() {
    local word
    for word in "$@"; do
        stages | cut -f1 | grep -qxF -- "$word" || refuse "no stage \"$word\" of scripts/test: one of $(stages | cut -f1 | xargs)"
    done
}

# One run at a time in build/: its builds and its Wine prefix cannot be
# shared. The lock, build/lock, lies in build/, which only its owner may
# enter. A run takes it on fd 9, which every process it starts inherits and
# so shares; a second run waits, saying for whom.
hold_build_folder() {
    if [ /proc/$$/fd/9 -ef "$BUILD/lock" ] && flock -n 9; then return 0; fi
    { mkdir -p "$BUILD" && chmod 700 "$BUILD"; } || die "cannot make $BUILD, closed to other accounts"
    [ ! -L "$BUILD/lock" ] || die "the lock $BUILD/lock is a symbolic link: remove it"
    exec 9>>"$BUILD/lock" || die "cannot open the lock $BUILD/lock"
    if ! flock -n 9; then
        log "waiting for another run to finish with $BUILD: $(cat "$BUILD/lock")"
        flock 9
    fi
    printf '%s (pid %s, started %s)\n' "${0#"$ROOT"/}" $$ "$(date '+%F %T')" >"$BUILD/lock"
}
