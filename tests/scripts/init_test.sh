#!/usr/bin/env bash
# What a command's set-up (scripts/lib/init.sh) keeps from the caller's
# environment: a stand-in command in a copy of scripts/lib/, started from the
# clone by a relative path, must find the clone as its tree with an exported
# CDPATH that names a folder with a scripts/lib/ of its own, and must make its
# build folder and lock writable by their owner alone under umask 000; and a
# lock that is a symbolic link is refused, the file it names left as it was.
#   init_test.sh [--help]
# shellcheck disable=SC2317  # the cases run through run_case
set -euo pipefail
# shellcheck source=tests/scripts/test_lib.sh
source "$(dirname "$0")/test_lib.sh"

clone="$scratch/clone"
mkdir -p "$clone/scripts" "$scratch/decoy/scripts/lib"
cp -R "$source_dir/scripts/lib" "$clone/scripts/"
cat >"$clone/scripts/stand-in" <<'STAND_IN'
#!/usr/bin/env bash
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/lib/init.sh"
hold_build_folder
printf '%s\n' "$ROOT" >"$BUILD/said"
STAND_IN
chmod 755 "$clone/scripts/stand-in"

# Runs the stand-in from the clone as scripts/stand-in, with the environment given.
stand_in() { (cd "$clone" && env "$@" scripts/stand-in) >"$scratch/out" 2>&1; }

check_cdpath() {
    rm -rf "$clone/build"
    stand_in CDPATH="$scratch/decoy" || { problem "failed: $(cat "$scratch/out")"; return; }
    [ "$(cat "$clone/build/said")" = "$clone" ] || problem "took \"$(cat "$clone/build/said")\" for its tree, not $clone"
}

check_umask() {
    local open
    rm -rf "$clone/build"
    (umask 000 && stand_in) || { problem "failed: $(cat "$scratch/out")"; return; }
    open=$(find "$clone/build" -perm /022)
    [ -z "$open" ] || problem "others may write what it made: $open"
}

check_linked_lock() {
    rm -rf "$clone/build"
    mkdir "$clone/build"
    printf 'outside\n' >"$scratch/outside"
    ln -s "$scratch/outside" "$clone/build/lock"
    ! stand_in || problem "a lock that is a symbolic link was taken"
    grep -q 'symbolic link' "$scratch/out" || problem "a linked lock refused without saying why: $(cat "$scratch/out")"
    [ "$(cat "$scratch/outside")" = outside ] || problem "the file a linked lock names was written: $(cat "$scratch/outside")"
}

run_case "an exported CDPATH, the tree found all the same" check_cdpath
run_case "umask 000, nothing made that others may write" check_umask
run_case "a lock that is a symbolic link, refused" check_linked_lock
finish
