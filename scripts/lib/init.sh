# What every command does first: root's check that the tree is root's alone,
# the settings no caller's environment may change, and the project's shell
# library, read in the order its files need each other. Sourced by each
# command as its first line after its shell options:
#   source "$(dirname "${BASH_SOURCE[0]}")/lib/init.sh"
# shellcheck shell=bash

# Root runs nothing of a tree that someone else could have written: neither a
# clone of another user's (that user runs it, installing what it needs through
# sudo, as the scripts do) nor a tree of root's in which anyone but root may
# write a file or folder, nor one in a folder where another user could move it.
# What root reads beside the tree's files counts too: a git folder that lies
# elsewhere (git runs what its config names), and a mount inside the tree,
# whose files root does not choose. Checked here, before any other file of the
# tree is read; the messages are written out, as messages.sh is not read yet.
refuse_root_in_others_tree() {
    local tree="$1" owner entry
    owner=$(stat -c %U -- "$tree")
    if [ "$owner" != root ]; then
        printf 'error: %s is %s'\''s: root runs nothing in a tree that another user could change; run this as %s, who installs what it needs through sudo\n' \
            "$tree" "$owner" "$owner" >&2
        exit 1
    fi
    entry=$(folder_above_others_may_write "$tree" root)
    if [ -n "$entry" ]; then
        printf 'error: a folder that holds %s may be written by someone besides root: %s\nroot runs nothing in a tree that another user could move: clone it elsewhere\n' \
            "$tree" "$entry" >&2
        exit 1
    fi
    entry=$(git_folder_elsewhere "$tree")
    if [ -n "$entry" ]; then
        printf 'error: %s: git would read a repository outside %s, which root'\''s check does not cover\nroot runs nothing that another user could change: clone it afresh, without --shared or --reference, and not as a worktree or submodule\n' \
            "$entry" "$tree" >&2
        exit 1
    fi
    entry=$(mounts_within "$tree")
    if [ -n "$entry" ]; then
        printf 'error: %s is mounted inside %s: root runs nothing in a tree whose files a mount could bring from elsewhere; unmount it\n' \
            "$entry" "$tree" >&2
        exit 1
    fi
    # Every entry, ls showing an ACL of any kind (a default ACL too, which what
    # is made later inherits) by its "+"; a mount would have been refused
    # above, so the listing stays on the tree's file system. A folder that
    # vanishes while it is listed (another run's build) leaves ls's status
    # failed, and nothing to check.
    # shellcheck disable=SC2012
    entry=$({ ls -ld -- "$tree"; ls -lAUR -- "$tree" || true; } | others_may_write within-tree)
    if [ -n "$entry" ]; then
        printf 'error: in %s, someone besides root may write, or an ACL may let them: %s\nroot runs nothing that another user could change: chmod -R go-w %s, and setfacl -R -b %s where an ACL is set\n' \
            "$tree" "$entry" "$tree" "$tree" >&2
        exit 1
    fi
}
# Prints the "ls -ld" line of the first folder that holds PATH in which someone
# besides root and the user OWNER may write, so that PATH could be moved or
# swapped; nothing when there is none. The folders are listed at once: each
# program started here costs every command its time.
#   folder_above_others_may_write PATH OWNER
folder_above_others_may_write() {
    local folder="$1" folders=()
    while [ -n "$folder" ]; do
        folder="${folder%/*}"
        folders+=("${folder:-/}")
    done
    # shellcheck disable=SC2012  # ls alone shows an ACL, by its "+"
    ls -ld -- "${folders[@]}" | others_may_write sticky-allowed "$2"
}
# Reads "ls -l" lines, and the folder names of "ls -lR" between them, and
# prints the first entry (after its folder) whose file someone besides root
# (and OWNER, a user's name, when given) may write: it is neither's, or others
# may write it, or a group may that is not root's own (root's group with no
# other member, nor another account whose primary group it is) or an ACL names
# (a "+" after the mode, its group bits then the ACL's mask). It reads every
# line, so that no writer before it meets a closed pipe. With sticky-allowed, a
# folder of theirs with the sticky bit (/tmp) passes: there nobody renames
# their entries. With within-tree, an ACL of any kind does not.
#   others_may_write [sticky-allowed|within-tree|'' [OWNER]]
others_may_write() {
    local members
    members=$(getent group root)
    members="${members##*:}$(getent passwd | awk -F: '$4 == 0 && $3 != 0 { printf " %s", $1 }')"
    awk -v sticky="$([ "${1:-}" != sticky-allowed ] || echo 1)" -v any_acl="$([ "${1:-}" != within-tree ] || echo 1)" \
        -v owner="${2:-root}" -v members="$members" '
        $1 !~ /^[-bcdlps][-r][-w][-xsS][-r][-w][-xsS][-r][-w][-xtT]/ {
            if (/:$/) folder = substr($0, 1, length($0) - 1) ": "
            next
        }
        $1 ~ /^l/ && ($3 == "root" || $3 == owner) { next }
        sticky != "" && substr($1, 10, 1) ~ /[tT]/ && ($3 == "root" || $3 == owner) { next }
        ($3 != "root" && $3 != owner) || substr($1, 9, 1) == "w" || (any_acl != "" && substr($1, 11, 1) == "+") ||
            (substr($1, 6, 1) == "w" && ($4 != "root" || members != "" || substr($1, 11, 1) == "+")) {
            if (first == "") first = folder $0
        }
        END { if (first != "") print first }'
}
# Prints what makes git read a repository outside TREE, if anything: a .git
# that is a link or a file (a worktree's or submodule's "gitdir:"), or, in a
# .git folder, another repository's config (commondir) or objects (alternates).
git_folder_elsewhere() {
    local git="$1/.git" entry
    if [ -L "$git" ]; then
        printf '%s is a link to %s\n' "$git" "$(readlink -- "$git")"
    elif [ -e "$git" ] && [ ! -d "$git" ]; then
        printf '%s is not a folder but a file, naming: %s\n' "$git" "$(head -c 200 -- "$git")"
    else
        for entry in "$git/commondir" "$git/objects/info/alternates"; do
            [ ! -e "$entry" ] || { printf '%s names %s\n' "$entry" "$(head -c 200 -- "$entry")"; return; }
        done
    fi
}
# Prints the first mount point strictly inside TREE, as /proc/self/mountinfo
# writes it (with its octal escapes of blanks and backslashes undone).
mounts_within() {
    awk -v tree="$1/" '{
            point = $5
            gsub(/\\040/, " ", point); gsub(/\\011/, "\t", point); gsub(/\\012/, "\n", point); gsub(/\\134/, "\\", point)
            if (index(point, tree) == 1 && first == "") first = point
        }
        END { if (first != "") print first }' /proc/self/mountinfo
}

# A CDPATH of the caller's would have cd print its folder, or go to another
# one; what the scripts make is writable by its owner alone, whatever the
# caller's umask.
unset CDPATH
umask 022

# The only folders a run finds its tools in: Debian's own, whose packages
# install them (and the release's build information lists).
CLEAN_PATH=/usr/sbin:/usr/bin:/sbin:/bin
# Runs COMMAND with nothing of the caller's environment but HOME, TERM and the
# project's own settings (KESTROVA_...), PATH being CLEAN_PATH and the locale
# C.UTF-8, and the NAME=VALUE words given before it: a compiler, a wrapper
# found first on another PATH, compiler flags, GoogleTest's, ctest's, Wine's
# or the sanitizers' variables would change what is built, which tests run
# and how they count, and be recorded nowhere.
#   in_clean_environment [NAME=VALUE...] COMMAND [ARGUMENT...]
in_clean_environment() {
    local kept=() name
    for name in HOME TERM $(compgen -e KESTROVA_); do
        [ -z "${!name+set}" ] || kept+=("$name=${!name}")
    done
    env -i PATH="$CLEAN_PATH" LC_ALL=C.UTF-8 "${kept[@]}" "$@"
}

# The tree's physical path: reached through a link, it is still the folder
# root's check looks at.
ROOT="$(cd -P -- "$(dirname -- "${BASH_SOURCE[0]}")/../.." && pwd -P)"
[ "$(id -u)" -ne 0 ] || refuse_root_in_others_tree "$ROOT"

# shellcheck source=scripts/lib/messages.sh
source "$ROOT/scripts/lib/messages.sh"
# shellcheck source=scripts/lib/exit.sh
source "$ROOT/scripts/lib/exit.sh"
# shellcheck source=scripts/lib/packages.sh
source "$ROOT/scripts/lib/packages.sh"
# shellcheck source=scripts/lib/stages.sh
source "$ROOT/scripts/lib/stages.sh"
# shellcheck source=scripts/lib/build.sh
source "$ROOT/scripts/lib/build.sh"
# shellcheck source=scripts/lib/wine.sh
source "$ROOT/scripts/lib/wine.sh"
# shellcheck source=scripts/lib/session.sh
source "$ROOT/scripts/lib/session.sh"
