# The tree and its build folder: where they are, the build folder taken by one
# run at a time, and a run as root in a clone of another user's going on as
# that user. Needs messages.sh, exit.sh and wine.sh: a run that holds the build
# folder holds the Wine prefix in it.
# shellcheck shell=bash

# The tree's physical path: reached through a link, it is still the folder
# whose owner a run as root must become.
ROOT="$(cd -P "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd -P)"
# The script that sourced this, and its arguments: for become_tree_owner.
case "$0" in /*) SCRIPT="$0" ;; *) SCRIPT="$PWD/$0" ;; esac
SCRIPT_ARGUMENTS=("$@")
# Every build and the Wine prefix live here; the CMake presets name the same folder.
BUILD="$ROOT/build"
# What a run as root keeps of its environment when it goes on as the clone's
# owner (become_tree_owner): what says how to run.
ENVIRONMENT_KEPT=(TERM DISPLAY LANG LC_ALL CI KESTROVA_LOCK_WAIT_SECONDS GTEST_FILTER)
# How long a run waits for another to free a lock before it gives up.
LOCK_WAIT_SECONDS="${KESTROVA_LOCK_WAIT_SECONDS:-7200}"

# Run as root in a clone of another user's (with sudo, say), a script goes on
# as that user from the first time it writes in the clone, its packages
# installed by then: everything it makes stays the user's, so that the user's
# own runs keep working. It goes on with the user's own groups and a clean
# environment of the user's (root's TMPDIR, say, may not be the user's to
# write), keeping only ENVIRONMENT_KEPT. Root writes in no clone or build
# folder that another user can write: a rename there could send root's writes
# anywhere.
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
        ! writable_by_others "$folder" ||
            die "$folder can be written by others than its owner ($(stat -c %A "$folder"), group $(stat -c %G "$folder")), so root will not write in it: chmod go-w $folder"
    done
}

# True when someone besides its owner may write in FOLDER: others may, or its
# group may and is not the owner's own (the group of the owner's name, with no
# other member, that Debian gives each user).
writable_by_others() {
    local group members
    [ -z "$(find "$1" -maxdepth 0 -perm -o=w)" ] || return 0
    [ -n "$(find "$1" -maxdepth 0 -perm -g=w)" ] || return 1
    IFS=: read -r group _ _ members < <(getent group "$(stat -c %g "$1")") || return 0
    [ "$group" != "$(stat -c %U "$1")" ] || [ -n "$members" ]
}

# Makes the build folder, as the clone's owner when run as root.
make_build_folder() {
    become_tree_owner
    [ -d "$BUILD" ] || mkdir -p "$BUILD" || die "cannot make the build folder $BUILD"
}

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
