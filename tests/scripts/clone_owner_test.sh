#!/usr/bin/env bash
# A script run as root in a clone of another user's goes on as that user once
# it writes in the clone, so that no file it makes there is root's: a stand-in
# script sourcing scripts/lib.sh, in a copy of it that belongs to nobody, run as
# root, must make build/ and its lock as nobody, with its arguments intact. And
# a lock that is a symbolic link is refused, the file it names left as it was.
# Run as any other user than root, only the second part runs.
#   clone_owner_test.sh [--help]
set -euo pipefail
# shellcheck source=tests/scripts/test_lib.sh
source "$(dirname "$0")/test_lib.sh"

status=0
failed() {
    printf 'clone owner: %s\n' "$*" >&2
    status=1
}

# A clone of its own: scripts/lib.sh and a stand-in that takes the build folder
# and says who it is.
clone="$scratch/clone"
mkdir -p "$clone/scripts"
cp "$source_dir/scripts/lib.sh" "$clone/scripts/"
cat >"$clone/scripts/stand-in" <<'EOF'
#!/usr/bin/env bash
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
hold_build_folder
printf '%s|%s|%s\n' "$(id -u)" "$HOME" "$*" >"$BUILD/said"
EOF
chmod 755 "$clone/scripts/stand-in"

if [ "$(id -u)" -eq 0 ]; then
    nobody=$(id -u nobody)
    chmod 755 "$scratch"
    chown -R nobody: "$clone"
    "$clone/scripts/stand-in" 'two words' last 2>"$scratch/err" || failed "the stand-in failed: $(cat "$scratch/err")"
    expected="$nobody|$(getent passwd nobody | cut -d: -f6)|two words last"
    said=$(cat "$clone/build/said" 2>/dev/null || true)
    [ "$said" = "$expected" ] || failed "run as root in nobody's clone, expected uid|HOME|arguments \"$expected\", got \"$said\""
    rooted=$(find "$clone" -user root)
    [ -z "$rooted" ] || failed "root's files in nobody's clone: $rooted"
    rm -rf "$clone/build"
    chown -R "$(id -u):$(id -g)" "$clone"
else
    echo "clone owner: not root, so the run as root in another user's clone was not tried"
fi

# A lock that is a link to a file outside the clone.
mkdir -p "$clone/build"
printf 'outside\n' >"$scratch/outside"
ln -s "$scratch/outside" "$clone/build/lock"
if "$clone/scripts/stand-in" 2>"$scratch/err"; then
    failed "a lock that is a symbolic link was taken"
fi
grep -q 'symbolic link' "$scratch/err" || failed "a linked lock refused without saying why: $(cat "$scratch/err")"
[ "$(cat "$scratch/outside")" = outside ] || failed "the file a linked lock names was written: $(cat "$scratch/outside")"

[ $status -eq 0 ] && echo "clone owner: no root file in another user's clone, a linked lock refused"
exit $status
