#!/usr/bin/env bash
# A script run as root in a clone of another user's goes on as that user once
# it writes in the clone, so that no file it makes there is root's: a stand-in
# script sourcing scripts/lib/, in a copy of it that belongs to nobody, run as
# root (with a TMPDIR only root may write) however the clone is reached
# (plainly, through a symbolic link, by a path with a space and "="), must make
# build/ and its lock as nobody, with nobody's own groups and home, without
# root's TMPDIR, and with its arguments intact. A clone whose build/ anyone may
# write is refused as root, nothing written in it. And a lock that is a
# symbolic link is refused, the file it names left as it was. Run as any other
# user than root, only the last part runs.
#   clone_owner_test.sh [--help]
# shellcheck disable=SC2317  # the cases run through run_case
set -euo pipefail
# shellcheck source=tests/scripts/test_lib.sh
source "$(dirname "$0")/test_lib.sh"

# A clone of its own in FOLDER: scripts/lib/ and a stand-in that takes the
# build folder and says who it is.
make_clone() {
    mkdir -p "$1/scripts"
    cp -R "$source_dir/scripts/lib" "$1/scripts/"
    cat >"$1/scripts/stand-in" <<'STAND_IN'
#!/usr/bin/env bash
set -euo pipefail
for part in messages exit build wine; do source "$(dirname "${BASH_SOURCE[0]}")/lib/$part.sh"; done
hold_build_folder
printf '%s|%s|%s|%s|%s|%s\n' "$(id -u)" "$(id -g)" "$(id -G)" "$HOME" "${TMPDIR-unset}" "$*" >"$BUILD/said"
STAND_IN
    chmod 755 "$1/scripts/stand-in"
}

# Run as root in nobody's clone, reached HOW, in FOLDER under the scratch folder.
check_reached() {
    local how="$1" clone="$scratch/$2" path said rooted
    make_clone "$clone"
    # The group is not nobody's own: the user's groups are the user's,
    # whatever the folder's.
    chown -R nobody:daemon "$clone"
    path="$clone"
    if [ "$how" = link ]; then
        ln -s "$clone" "$scratch/link"
        path="$scratch/link"
    fi
    TMPDIR="$root_only" "$path/scripts/stand-in" 'two words' last 2>"$scratch/err" ||
        problem "the stand-in failed: $(cat "$scratch/err")"
    said=$(cat "$clone/build/said" 2>/dev/null || true)
    [ "$said" = "$expected" ] ||
        problem "run as root in nobody's clone, expected uid|gid|groups|HOME|TMPDIR|arguments \"$expected\", got \"$said\""
    rooted=$(find "$clone" -user root)
    [ -z "$rooted" ] || problem "root's files in nobody's clone: $rooted"
}

# A build folder anyone may write: refused, nothing written in it.
check_open_build() {
    local clone="$scratch/open/clone"
    make_clone "$clone"
    mkdir -m 777 "$clone/build"
    chown -R nobody: "$clone"
    chmod 777 "$clone/build"
    if "$clone/scripts/stand-in" 2>"$scratch/err"; then
        problem "root went on in a clone whose build/ anyone may write"
    fi
    grep -q 'can be written by others' "$scratch/err" || problem "an open build/ refused without saying why: $(cat "$scratch/err")"
    [ -z "$(ls -A "$clone/build")" ] || problem "root wrote in an open build/: $(ls -A "$clone/build")"
}

# A lock that is a link to a file outside the clone.
check_linked_lock() {
    local clone="$scratch/own"
    make_clone "$clone"
    mkdir -p "$clone/build"
    printf 'outside\n' >"$scratch/outside"
    ln -s "$scratch/outside" "$clone/build/lock"
    if "$clone/scripts/stand-in" 2>"$scratch/err"; then
        problem "a lock that is a symbolic link was taken"
    fi
    grep -q 'symbolic link' "$scratch/err" || problem "a linked lock refused without saying why: $(cat "$scratch/err")"
    [ "$(cat "$scratch/outside")" = outside ] || problem "the file a linked lock names was written: $(cat "$scratch/outside")"
}

if [ "$(id -u)" -eq 0 ]; then
    chmod 755 "$scratch"
    root_only="$scratch/root-only"
    mkdir -m 700 "$root_only"
    IFS=: read -r _ _ nobody nobody_group _ nobody_home _ < <(getent passwd nobody)
    expected="$nobody|$nobody_group|$(id -G nobody)|$nobody_home|unset|two words last"
    # how the clone is reached | the clone's folder
    while read -r how folder <&3; do
        run_case "a clone of nobody's reached $how, run as root" check_reached "$how" "$folder"
    done 3<<'TABLE'
plainly        plain/clone
link           linked/clone
spaced         a b=c/clone
TABLE
    run_case "a clone whose build/ anyone may write, refused to root" check_open_build
else
    echo "clone owner: not root, so the run as root in another user's clone was not tried"
fi
run_case "a lock that is a symbolic link, refused" check_linked_lock
finish
