#!/usr/bin/env bash
# Root runs nothing of a tree that someone else could have written. A stand-in
# command that sources scripts/lib/init.sh, in a copy of the library whose
# messages.sh would leave a mark when read, run as root, must be refused with
# the reason, before it reads any other file of the tree or writes anything,
# when the clone is nobody's (reached plainly, through a symbolic link, by a
# path with a space and "="), when a group other than root's own may write a
# folder of it, others a file of it, or an ACL lets nobody write its build/,
# when it was made with umask 002 and an account has root's group as its
# primary group, when a default ACL names nobody (on the tree, letting it
# write what is made later; or on a folder, with no write bit now), when its
# .git is a link or a "gitdir:" file or borrows another repository's config
# or objects, when something is mounted inside it, and when the folder that
# holds it is nobody's. A clone of root's alone runs, also when it was made
# with umask 002 (root's own group may write) and when it has a .git folder of
# its own. Each case runs in a mount namespace of its own, so that what it
# mounts (a copy of /etc/passwd over the machine's) ends with it.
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
    # shellcheck disable=SC2016  # expanded by the namespace's shell
    unshare --mount --propagation private bash -c 'cd "$1" && { eval "$2" || exit 99; } && exec "$3"' - \
        "$clone" "$setup" "$reached/scripts/stand-in" >"$scratch/out" 2>&1 || status=$?
    [ "$status" -ne 99 ] || { problem "the set-up failed: $(cat "$scratch/out")"; return; }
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
a clone made with umask 002, an account of root's group|chmod -R g+w . && cp /etc/passwd ../passwd && echo 'gid-zero:x:61234:0::/nonexistent:/usr/sbin/nologin' >>../passwd && mount --bind ../passwd /etc/passwd|someone besides root may write|gid-zero/clone|
a default ACL that lets nobody write what is made later|setfacl -d -m u:nobody:rwx .|an ACL may let them|default-acl/clone|
a default ACL naming nobody, no write bit now|setfacl -d -m u:nobody:rx scripts/lib|an ACL may let them|default-read-acl/clone|
.git a link to a repository elsewhere|git init -q ../elsewhere && ln -s ../elsewhere/.git .git|.git is a link|git-link/clone|
.git a worktree's gitdir: file|git init -q ../elsewhere && echo 'gitdir: ../elsewhere/.git' >.git|.git is not a folder|git-file/clone|
a .git folder that takes another's config|git init -q . && git init -q ../elsewhere && echo ../../elsewhere/.git >.git/commondir|.git/commondir names|git-common/clone|
a .git folder that borrows another's objects|git init -q . && git init -q ../elsewhere && echo "$PWD/../elsewhere/.git/objects" >.git/objects/info/alternates|alternates names|git-alternates/clone|
a mount inside the tree|mkdir open && mount -t tmpfs -o mode=755 tmpfs open && touch open/file && chmod 666 open/file|is mounted inside|mount/clone|
a clone in a folder of nobody's|chown nobody: ..|holds|nobody-holds/clone|
a clone of root's alone|:|-|own/clone|
a clone made with umask 002|chmod -R g+w .|-|group-own/clone|
a clone with a .git folder of its own|git init -q .|-|git-own/clone|
TABLE
finish
