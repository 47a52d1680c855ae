# The build folder, taken by one run at a time, and the Wine prefix in it
# (wine.sh) with it. Needs messages.sh and init.sh's ROOT.
# shellcheck shell=bash

# Every build and the Wine prefix live here; the CMake presets name the same folder.
BUILD="$ROOT/build"
# How long a run waits for another to free a lock before it gives up.
LOCK_WAIT_SECONDS="${KESTROVA_LOCK_WAIT_SECONDS:-7200}"
# How this run holds the build folder: "own" once it took the lock itself,
# "shared" when it runs within a run that holds it (hold_build_folder).
BUILD_HOLD=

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
# folder (the lock build/lock on fd 9) and a second one waits for it. A process
# started by the holder (ctest started by scripts/test, and the tests it
# starts) inherits the holder's open lock on fd 9, which flock grants it at
# once: it shares the hold.
hold_build_folder() {
    [ -z "$BUILD_HOLD" ] || return 0
    [ -d "$BUILD" ] || mkdir -p "$BUILD" || die "cannot make the build folder $BUILD"
    if [ /proc/$$/fd/9 -ef "$BUILD/lock" ] && flock -n 9; then
        BUILD_HOLD=shared
        return 0
    fi
    take_lock 9 "$BUILD/lock" "$BUILD"
    BUILD_HOLD=own
}
