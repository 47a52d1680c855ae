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
# Checked here, before any other file of the tree is read; the messages are
# written out, as messages.sh is not read yet.
refuse_root_in_others_tree() {
    local tree="$1" owner entry tab=$'\t'
    owner=$(stat -c %U -- "$tree")
    if [ "$owner" != root ]; then
        printf 'error: %s is %s'\''s: root runs nothing in a tree that another user could change; run this as %s, who installs what it needs through sudo\n' \
            "$tree" "$owner" "$owner" >&2
        exit 1
    fi
    entry=$(folder_above_others_may_write "$tree" root)
    if [ -n "$entry" ]; then
        printf 'error: %s holds %s, and someone besides root may write in it: %s\nroot runs nothing in a tree that another user could move: clone it elsewhere\n' \
            "${entry%%"$tab"*}" "$tree" "${entry#*"$tab"}" >&2
        exit 1
    fi
    entry=$(find "$tree" -xdev \( ! -user root -o ! -type l -perm /022 \) -print0 | xargs -0 -r ls -ld -- |
        others_may_write)
    if [ -n "$entry" ]; then
        printf 'error: in %s, someone besides root may write: %s\nroot runs nothing that another user could change: chmod -R go-w %s (and setfacl -R -b %s where an ACL grants it)\n' \
            "$tree" "$entry" "$tree" "$tree" >&2
        exit 1
    fi
}
# The first folder above PATH in which someone besides root and the user OWNER
# may write, so that PATH could be moved or swapped, then a tab and its "ls -ld"
# line; nothing when there is none.
#   folder_above_others_may_write PATH OWNER
folder_above_others_may_write() {
    local folder="$1" entry
    while [ "$folder" != / ]; do
        folder=$(dirname -- "$folder")
        # shellcheck disable=SC2012  # ls alone shows an ACL, by its "+"
        entry=$(ls -ld -- "$folder" | others_may_write sticky-allowed "$2")
        if [ -n "$entry" ]; then
            printf '%s\t%s\n' "$folder" "$entry"
            return
        fi
    done
}
# Reads "ls -ld" lines and prints the first whose file someone besides root
# (and OWNER, a user's name, when given) may write: it is neither's, or others
# may write it, or a group may that is not root's own (root's group with no
# other member) or an ACL names (a "+" after the mode, its group bits then the
# ACL's mask). It reads every line, so that no writer before it meets a closed
# pipe. With sticky-allowed, a folder of theirs with the sticky bit (/tmp)
# passes: there nobody renames their entries.
#   others_may_write [sticky-allowed|'' [OWNER]]
others_may_write() {
    local members
    members=$(getent group root | cut -d: -f4)
    awk -v sticky="${1:-}" -v owner="${2:-root}" -v members="$members" '
        $1 ~ /^l/ && ($3 == "root" || $3 == owner) { next }
        sticky != "" && substr($1, 10, 1) ~ /[tT]/ && ($3 == "root" || $3 == owner) { next }
        ($3 != "root" && $3 != owner) || substr($1, 9, 1) == "w" ||
            (substr($1, 6, 1) == "w" && ($4 != "root" || members != "" || substr($1, 11, 1) == "+")) {
            if (first == "") first = $0
        }
        END { if (first != "") print first }'
}

# A CDPATH of the caller's would have cd print its folder, or go to another
# one; what the scripts make is writable by its owner alone, whatever the
# caller's umask.
unset CDPATH
umask 022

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
