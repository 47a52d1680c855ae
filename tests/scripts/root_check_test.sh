#!/usr/bin/env bash
# Root runs nothing of a tree that someone else could have written. A stand-in
# command that sources scripts/lib/init.sh, in a copy of the library whose
# messages.sh would leave a mark when read, run as root, must be refused with
# the reason, before it reads any other file of the tree or writes anything,
# when the clone is nobody's (reached plainly, through a symbolic link, by a
# path with a space and "="), when a group other than root's own may write a
# folder of it, others a file of it, or an ACL lets nobody write its build/,
# and when the folder that holds it is nobody's. A clone of root's alone runs,
# also when it was made with umask 002 (root's own group may write).
# Root only: as any other user it exits with status 77, not tried.
#   root_check_test.sh [--help]
# shellcheck disable=SC2317  # the cases run through run_case
set -euo pipefail
# shellcheck source=tests/scripts/test_lib.sh
source "$(dirname "$0")/test_lib.sh"

only_as_root "root's check of the tree"

mark="$scratch/mark"
chmod 755 "$scratch"

# A clone of root's in FOLDER: scripts/lib/, its messages.sh marked, and a
# stand-in that takes the build folder and says so.
make_clone() {
    mkdir -p "$1/scripts"
    cp -R "$source_dir/scripts/lib" "$1/scripts/"
    printf 'touch %q\n' "$mark" >>"$1/scripts/lib/messages.sh"
    cat >"$1/scripts/stand-in" <<'STAND_IN'
#!/usr/bin/env bash
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/lib/init.sh"
hold_build_folder
echo "ran in $ROOT" >"$BUILD/said"
STAND_IN
    chmod 755 "$1/scripts/stand-in"
}

# Runs the stand-in of the clone in FOLDER (under the scratch folder), made
# ready by SETUP, reached through PATH_TO (the folder itself unless given); it
# must be refused saying REFUSAL, or run when REFUSAL is "-".
check_root() {
    local setup="$1" refusal="$2" clone="$scratch/$3" reached="$scratch/${4:-$3}" status=0
    rm -f "$mark"
    make_clone "$clone"
    (cd "$clone" && eval "$setup")
    "$reached/scripts/stand-in" >"$scratch/out" 2>&1 || status=$?
    if [ "$refusal" = - ]; then
        [ "$status" -eq 0 ] || problem "refused a clone of root's alone (status $status): $(cat "$scratch/out")"
        [ "$(cat "$clone/build/said" 2>/dev/null)" = "ran in $clone" ] ||
            problem "the stand-in did not run in $clone: $(cat "$clone/build/said" 2>/dev/null)"
        return
    fi
    [ "$status" -eq 1 ] || problem "exit status $status, not 1: $(cat "$scratch/out")"
    grep -qF "$refusal" "$scratch/out" || problem "the refusal does not say \"$refusal\": $(cat "$scratch/out")"
    [ ! -e "$mark" ] || problem "root read the clone's messages.sh before refusing"
    [ ! -e "$clone/build/lock" ] || problem "root took the clone's build folder"
}

# case | set-up, run in the clone | the refusal's words ("-": runs) | the clone's folder | reached through
while IFS='|' read -r name setup refusal folder reached <&3; do
    run_case "$name" check_root "$setup" "$refusal" "$folder" "$reached"
done 3<<'TABLE'
nobody's clone|chown -R nobody: .|is nobody's|plain/clone|
nobody's clone, reached through a link|chown -R nobody: . && ln -s "$PWD" ../../link|is nobody's|linked/clone|link
nobody's clone, a path with a space and =|chown -R nobody: .|is nobody's|a b=c/clone|
a folder that another group may write|chgrp daemon scripts/lib && chmod g+w scripts/lib|someone besides root may write|group/clone|
a file that others may write|chmod o+w scripts/lib/wine.sh|someone besides root may write|others/clone|
build/ that an ACL lets nobody write|mkdir build && setfacl -m u:nobody:rwx build|someone besides root may write|acl/clone|
a clone in a folder of nobody's|chown nobody: ..|holds|nobody-holds/clone|
a clone of root's alone|:|-|own/clone|
a clone made with umask 002|chmod -R g+w .|-|group-own/clone|
TABLE
finish
