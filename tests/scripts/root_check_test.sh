#!/usr/bin/env bash
# Root runs nothing of a tree that another account could change
# (scripts/lib/init.sh). A stand-in command, scripts/cmd, in a copy of
# scripts/lib and scripts/wine-loader whose messages.sh leaves a mark when
# read, run as root, must be refused, with exit status 1 and a standard error
# that names the fault and says that root runs nothing, before it reads any
# other file of the tree or takes its build folder, when:
# - the clone is nobody's (its launcher, scripts/wine-loader/launch, refused
#   there too, though it keeps the caller's environment: also when that
#   exports a function named ls);
# - a folder of it may be written by its group (root's), or a file by others;
# - it was made with umask 002;
# - an ACL lets nobody write its build/, or a default ACL names nobody;
# - its .git is a link to a repository of nobody's, or a "gitdir:" file
#   naming one;
# - its repository borrows another's objects (objects/info/alternates);
# - something is mounted inside it;
# - the folder that holds it is nobody's.
# It runs in a clone of root's alone: as it is, with a .git folder of its own,
# and with a link of root's that points outside it; and then its build/ is
# closed to other accounts: nobody, who may read the clone, cannot open
# build/lock. The clones' paths have a space, which /proc/self/mountinfo writes
# as \040. Each case runs in a mount namespace of its own, so that what it
# mounts ends with it.
# Root only: as any other user it exits with status 77, not tried.
#   root_check_test.sh [--help]
# shellcheck disable=SC2317  # the cases run through run_case
set -euo pipefail
# shellcheck source=tests/scripts/test_lib.sh
source "$(dirname "$0")/test_lib.sh"

only_as_root "root's check of the tree"

# Open to nobody, so that build/ alone closes the lock to it.
chmod 755 "$scratch"
refusal="root runs nothing that another account could change"

# A clone of root's, "FOLDER/the tree": scripts/lib, whose messages.sh leaves
# the mark FOLDER/read when read, scripts/wine-loader, and the stand-in
# scripts/cmd, which takes the build folder and says "ran".
make_clone() {
    local tree="$1/the tree"
    mkdir -p "$tree/scripts"
    cp -R "$source_dir/scripts/lib" "$source_dir/scripts/wine-loader" "$tree/scripts/"
    { printf 'touch %q\n' "$1/read"; cat "$source_dir/scripts/lib/messages.sh"; } >"$tree/scripts/lib/messages.sh"
    cat >"$tree/scripts/cmd" <<'CMD'
#!/usr/bin/env bash
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/lib/init.sh"
hold_build_folder
echo ran
CMD
    chmod 755 "$tree/scripts/cmd"
}

# Runs COMMAND (a path in the clone) of a clone made ready by SETUP, run in the
# clone, in the scratch's FOLDER. It must be refused with standard error
# matching FAULT, an extended regular expression; or run when FAULT is "-".
check_root() {
    local folder="$scratch/$1" setup="$2" fault="$3" command="$4" tree status=0
    tree="$folder/the tree"
    make_clone "$folder"
    # shellcheck disable=SC2016  # expanded by the namespace's shell
    unshare --mount --propagation private bash -c 'cd "$1" && { eval "$2" || exit 99; } && exec "$3"' - \
        "$tree" "$setup" "$command" >"$folder/out" 2>"$folder/err" || status=$?
    [ "$status" -ne 99 ] || { problem "the set-up failed: $(cat "$folder/err")"; return; }
    if [ "$fault" = - ]; then
        if [ "$status" -ne 0 ] || [ "$(cat "$folder/out")" != ran ]; then
            problem "refused a clone of root's alone (status $status): $(cat "$folder/err")"
            return
        fi
        [ -e "$folder/read" ] || problem "it ran without leaving the mark, whose lack then shows nothing"
        runuser -u nobody -- cat "$tree/scripts/cmd" >/dev/null 2>&1 || problem "nobody cannot read the clone"
        # shellcheck disable=SC2016  # expanded by nobody's shell
        ! runuser -u nobody -- sh -c 'exec 9<"$1"' - "$tree/build/lock" 2>/dev/null ||
            problem "nobody may open build/lock (build/ is $(stat -c %A "$tree/build"))"
        return
    fi
    [ "$status" -eq 1 ] || { problem "exit status $status, not refused: $(cat "$folder/out" "$folder/err")"; return; }
    grep -qE -- "$fault" "$folder/err" || problem "standard error does not name the fault ($fault): $(cat "$folder/err")"
    grep -qF -- "$refusal" "$folder/err" || problem "standard error does not say \"$refusal\""
    [ ! -s "$folder/out" ] || problem "it printed: $(cat "$folder/out")"
    [ ! -e "$folder/read" ] || problem "root read the clone's messages.sh before refusing"
    [ ! -e "$tree/build/lock" ] || problem "root took the clone's build folder"
}

folder=0
# case | set-up, run in the clone | the fault the refusal names ("-": it runs) | the command
while IFS='|' read -r name setup fault command <&3; do
    folder=$((folder + 1))
    run_case "$name" check_root "$folder" "$setup" "$fault" "$command"
done 3<<'TABLE'
nobody's clone|chown -R nobody: .|another account may write in it: d\S+ +[0-9]+ nobody .*/the tree$|scripts/cmd
nobody's clone, its launcher|chown -R nobody: .|another account may write in it: d\S+ +[0-9]+ nobody .*/the tree$|scripts/wine-loader/launch
nobody's clone, its launcher given a function ls|chown -R nobody: . && ls() { :; } && export -f ls|another account may write in it: d\S+ +[0-9]+ nobody .*/the tree$|scripts/wine-loader/launch
a folder that root's group may write|chmod g+w scripts/lib|another account may write in it: .*/scripts: drwxrwxr-x [0-9]+ root root .* lib$|scripts/cmd
a file that others may write|chmod o+w scripts/lib/wine.sh|another account may write in it: .*/scripts/lib: -rw-r--rw- .* wine\.sh$|scripts/cmd
a clone made with umask 002|umask 002 && git init -q .|another account may write in it: .*/the tree: drwxrwxr-x .* \.git$|scripts/cmd
build/ that an ACL lets nobody write|mkdir build && setfacl -m u:nobody:rwx build|another account may write in it: .*/the tree: drwxrwxr-x\+ .* build$|scripts/cmd
a default ACL naming nobody, no write bit now|setfacl -d -m u:nobody:rwx scripts/lib|another account may write in it: .*/scripts: drwxr-xr-x\+ .* lib$|scripts/cmd
.git a link to a repository of nobody's|git init -q ../elsewhere && chown -R nobody: ../elsewhere && ln -s ../elsewhere/.git .git|may be written by another account: d\S+ +[0-9]+ nobody .*/elsewhere$|scripts/cmd
.git a "gitdir:" file naming a repository of nobody's|git init -q ../elsewhere && chown -R nobody: ../elsewhere && echo 'gitdir: ../elsewhere/.git' >.git|git refuses it: .*dubious ownership|scripts/cmd
a repository that borrows another's objects|git init -q . && git init -q ../elsewhere && echo "$PWD/../elsewhere/.git/objects" >.git/objects/info/alternates|/the tree/\.git/objects/info/alternates borrows another repository's objects|scripts/cmd
a mount inside it|mkdir open && mount -t tmpfs -o mode=755 tmpfs open && touch open/file|/the tree/open is mounted inside it|scripts/cmd
a clone in a folder of nobody's|chown nobody: ..|a folder above it may be written by another account: d\S+ +[0-9]+ nobody .*/[0-9]+$|scripts/cmd
a clone of root's alone|:|-|scripts/cmd
a clone with a .git folder of its own|git init -q .|-|scripts/cmd
a clone with a link of root's that points outside|ln -s /tmp outside|-|scripts/cmd
TABLE
finish
