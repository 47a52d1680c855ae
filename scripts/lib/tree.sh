# The clean Debian tree: a minimal Debian of one release, made from nothing by
# mmdebstrap, in which a new account runs one command of the project
# (scripts/tree/run-tests.sh). scripts/test-in-debian runs scripts/test there,
# scripts/release builds there; docs/debian-tree.md tells how it is made,
# closed and removed.
#   tree_option WORD...        reads --mirror, --folder or --limit
#   tree_release RELEASE       sets number and codename
#   run_in_tree FILL COMMAND...
# shellcheck shell=bash
# tree_words, the settings and tree_status are for the commands that source this.
# shellcheck disable=SC2034

# What the tree holds besides a minimal Debian: what a new user has before
# scripts/test can start, and adduser, which makes the account.
TREE_PACKAGES=git,sudo,adduser
TREE_SPACE_GB=10
RUN_FOLDER_PATTERN='^kestrova-debian-[0-9]+\.([0-9]+)\.[[:alnum:]]{6}$'

mirror=''
folder=/var/tmp
chosen=''
limit=5400
number=''
codename=''
work=''
tree_ids=()
tree_pid=''

# Reads the first word given when it is one of the tree's options, with its
# value, refusing a wrong one; sets tree_words to the words taken, 0 for none.
tree_option() {
    tree_words=2
    case "$1" in
        --mirror)
            [[ "${2:-}" =~ ^[a-z][a-z0-9+.-]*://[^[:space:]]+$ ]] ||
                refuse "--mirror takes an address such as http://deb.example/debian, not \"${2:-}\""
            mirror="$2"
            ;;
        --folder)
            [ -d "${2:-}" ] || refuse "--folder names no folder: \"${2:-}\""
            folder=$(realpath -e -- "$2") || refuse "cannot resolve the folder \"$2\""
            [[ "$2$folder" != *[$'\n"']* ]] ||
                refuse "--folder takes no path with a line break or a double quote, which apt's configuration cannot hold: $(printf %q "$2")"
            chosen=1
            ;;
        --limit)
            require_whole_number --limit "${2:-}"
            limit="$2"
            ;;
        *) tree_words=0 ;;
    esac
}

# Sets number and codename from RELEASE, by number or code name, or refuses it.
tree_release() {
    local known
    for known in "${!DEBIAN_RELEASES[@]}"; do
        [ "$1" != "$known" ] && [ "$1" != "${DEBIAN_RELEASES[$known]}" ] || number=$known
    done
    [ -n "$number" ] || refuse "no release \"$1\": one of ${!DEBIAN_RELEASES[*]} or ${DEBIAN_RELEASES[*]}"
    codename=${DEBIAN_RELEASES[$number]}
}

# Refuses, before any work, a folder for the run where another account could
# swap the run's folder: one not the user's or root's, one others may write
# without the sticky bit, or one below a folder others may write (root's rule).
check_run_folder_place() {
    local fault
    # shellcheck disable=SC2012  # ls alone shows an ACL, by its "+"
    fault=$(ls -ld -- "$folder" | writable_by_others "$(id -un)" sticky-allowed)
    # shellcheck disable=SC2012
    [ -n "$fault" ] || fault=$(folders_above "$folder" | xargs -d '\n' ls -ld -- | writable_by_others "$(id -un)" sticky-allowed)
    [ -n "$fault" ] || return 0
    [ -z "$chosen" ] || refuse "--folder takes a folder that no other account may write or swap: $fault"
    die "$folder, where the run's folder would be made, could be swapped by another account: $fault; name another with --folder"
}

# The first of the subordinate ids FILE gives this user, where the range holds
# 65536, or a refusal that says how to give them.
subordinate_ids() {
    local user first
    user=$(id -un)
    first=$(awk -F: -v user="$user" '$1 == user && $3 >= 65536 { print $2; exit }' "$1")
    [ -n "$first" ] || die "$1 gives $user no range of 65536 ids, which a clean Debian tree needs:
    sudo usermod --add-subuids 100000-165535 --add-subgids 100000-165535 $user"
    echo "$first"
}

# Runs COMMAND with the tree's ids: an ordinary user's own id as root and
# their subordinate ids above it, as the tree's processes have them.
with_tree_ids() {
    if [ "$(id -u)" -eq 0 ]; then "$@"; else unshare "${tree_ids[@]}" "$@"; fi
}

# Removes the folders of this user's runs that ended without removing their
# own (killed with KILL): a folder of a run's name, whose script no longer
# lives and whose lock is free.
remove_dead_runs() {
    local dead
    for dead in "$folder"/kestrova-debian-*; do
        [[ "${dead##*/}" =~ $RUN_FOLDER_PATTERN && -d "$dead" && ! -L "$dead" && -O "$dead" ]] || continue
        if [ -d "/proc/${BASH_REMATCH[1]}" ] || ! flock -n "$dead/lock" true 2>/dev/null; then continue; fi
        log "removing $dead, left by a run that was killed"
        with_tree_ids rm -rf --one-file-system "$dead" || log "going on, leaving $dead"
    done
}

# Ends the run's namespace at once, then removes its folder. A second Ctrl-C,
# or a reader of the output that Ctrl-C ended, does not cut it short.
end_run() {
    trap '' INT TERM HUP PIPE
    local stopped=''
    if [ -n "$tree_pid" ] && kill -KILL "$tree_pid" 2>/dev/null; then
        wait "$tree_pid" 2>/dev/null || true
        stopped=1
    fi
    [ -z "$work" ] || with_tree_ids rm -rf --one-file-system "$work" || log "could not remove $work" || true
    [ -z "$stopped" ] || log "stopped the run in the Debian $number tree" || true
}

# The account's id when the tree's ids are the machine's own (real root): the
# highest from 59999 down that no account or group has, nor any range of
# subordinate ids.
free_account_id() {
    local id
    for ((id = 59999; id >= 1000; id--)); do
        getent passwd "$id" >/dev/null || getent group "$id" >/dev/null ||
            awk -F: -v id="$id" '$2 <= id && id < $2 + $3 { found = 1 } END { exit !found }' /etc/subuid /etc/subgid 2>/dev/null ||
            { echo "$id"; return; }
    done
    die "no id from 59999 down to 1000 is free for the tree's account"
}

# Makes the tree of the release set and runs COMMAND, a command of the
# project, in it as the tree's account, in a copy of the project that the
# function FILL makes (given that folder's path). Sets tree_status to the
# command's exit status; what it left in dist/ is then in $work/out. The run,
# in a PID namespace that ends with this script, is given the limit; at it
# the script says so and exits with status 124.
#   run_in_tree FILL COMMAND...
run_in_tree() {
    local fill="$1" status=0 account_id='' blocks block_size
    shift
    check_run_folder_place
    ensure_packages "${TREE_HOST_PACKAGES[@]}"
    # shellcheck disable=SC2016  # apt's own field names
    [ -n "$mirror" ] || mirror=$(apt-get indextargets --format '$(ORIGIN)|$(COMPONENT)|$(REPO_URI)' |
        awk -F'|' '$1 == "Debian" && $2 == "main" { print $3; exit }')
    [ -n "$mirror" ] || die "no Debian archive among this machine's apt sources: name one with --mirror URI"
    if [ "$(id -u)" -eq 0 ]; then
        account_id=$(free_account_id)
    else
        tree_ids=(--map-root-user "--map-users=$(subordinate_ids /etc/subuid),1,65536"
            "--map-groups=$(subordinate_ids /etc/subgid),1,65536")
        unshare "${tree_ids[@]}" true 2>/dev/null ||
            die "this system does not let $(id -un) make a user namespace with its subordinate ids: allow unprivileged user namespaces"
    fi
    [[ ",$(findmnt -n -o OPTIONS -T "$folder")," != *,nosuid,* ]] ||
        die "$folder is mounted nosuid, where sudo in the tree cannot work: name another folder with --folder"
    read -r blocks block_size < <(stat -f -c '%a %S' "$folder")
    [ $((blocks * block_size / 1000000000)) -ge "$TREE_SPACE_GB" ] ||
        die "$folder has less than the $TREE_SPACE_GB GB free that a run needs: free some, or name another folder with --folder"
    remove_dead_runs

    trap end_run EXIT
    trap 'exit 130' INT
    trap 'exit 143' TERM
    # 0700 and no ACL, whatever ACL its parent has by default.
    { work=$(mktemp -d "$folder/kestrova-debian-$number.$$.XXXXXX") && chmod 700 "$work" && setfacl -b "$work"; } ||
        die "cannot make a folder for the run in $folder, closed to other accounts"
    { exec 8>"$work/lock" && flock -n 8; } || die "cannot lock $work"
    "$fill" "$work/kestrova"
    cp "$ROOT/scripts/tree/run-tests.sh" "$work/"
    printf '%s\0' "$account_id" "${TERM:-dumb}" "$@" >"$work/run-settings"
    cd "$work" || die "cannot enter $work"
    log "making a Debian $number tree from $mirror in $work and running $1 in it (at most $limit s in all)"
    # HOME and TMPDIR: the run's folder. apt downloads as root, not as _apt,
    # which cannot enter it.
    # shellcheck disable=SC2016  # $1 is the hook's
    HOME="$work" TMPDIR="$work" setpriv --pdeathsig KILL unshare "${tree_ids[@]}" --pid --kill-child --mount-proc \
        timeout "$((limit > SECONDS ? limit - SECONDS : 1))" \
        mmdebstrap --mode=unshare --variant=minbase --include="$TREE_PACKAGES" \
        --aptopt='APT::Sandbox::User "root"' \
        --customize-hook='copy-in kestrova run-tests.sh run-settings /root' \
        --customize-hook='chroot "$1" /usr/bin/env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin bash /root/run-tests.sh' \
        --customize-hook='copy-out /root/test-status /root/out .' \
        "$codename" /dev/null "$mirror" </dev/null &
    tree_pid=$!
    wait "$tree_pid" || status=$?
    tree_pid=''
    if [ "$status" -eq 124 ]; then
        printf 'error: the run in the Debian %s tree took longer than %s s and was stopped\n' "$number" "$limit" >&2
        exit 124
    fi
    tree_status=$(cat test-status 2>/dev/null) ||
        die "mmdebstrap failed (exit status $status) before $1 ended in the Debian $number tree"
    [ "$status" -eq 0 ] || die "mmdebstrap failed (exit status $status) after $1 ended with status $tree_status"
    log "$1 in Debian $number ($codename) exited with status $tree_status"
}
