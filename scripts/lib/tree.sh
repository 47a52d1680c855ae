# The clean Debian tree: a minimal Debian of one release made from nothing by
# mmdebstrap from a Debian archive, in which a new account, allowed to install
# through sudo, runs one command of the project in a copy of it, and which is
# removed when the run ends however it ends. scripts/test-in-debian runs
# scripts/test there, scripts/release builds the release there; the header of
# scripts/test-in-debian says how the tree is made, closed and removed. Needs
# init.sh.
#   tree_option WORD...        reads --mirror, --folder or --limit
#   tree_release RELEASE       sets number and codename
#   run_in_tree SOURCE COMMAND...
# shellcheck shell=bash
# tree_words, the settings and tree_status are for the commands that source this.
# shellcheck disable=SC2034

# What the tree holds besides a minimal Debian (whose required packages bring
# mount): git and sudo, which a new user has before scripts/test can start, and
# adduser, which makes the account. Nothing that scripts/test needs itself, so
# that a missing install step of its own fails here.
TREE_PACKAGES=git,sudo,adduser
# The account scripts/test runs as in the tree.
TREE_USER=pilot
# The whole run's time limit, making the tree included, in seconds, unless
# --limit gives another.
RUN_SECONDS=5400
# The free space a run needs where its tree is made, in GB (10^9 bytes);
# docs/performance.md gives what a run was measured to use.
TREE_SPACE_GB=10
# Run as root, the tree's account is given the highest id from this one down
# (adduser's last for people) that the machine leaves free.
TREE_ACCOUNT_ID=59999
# A run's folder, its name's form: the release, then the process id of the
# script that made it.
RUN_FOLDER_PATTERN='^kestrova-debian-[0-9]+\.([0-9]+)\.[[:alnum:]]{6}$'

# The run, while it lives: the process that keeps its time limit and its
# session (end_run).
run_pid=

# The Debian archive this machine installs from: the address of its main
# component, as apt itself reports it (apt-get indextargets, whose format is
# chosen here, not apt's). awk reads to the end, so that apt never writes into
# a closed pipe.
debian_archive() {
    # shellcheck disable=SC2016  # apt's own field names, not the shell's
    apt-get indextargets --format '$(ORIGIN)|$(LABEL)|$(COMPONENT)|$(REPO_URI)' |
        awk -F'|' '$1 == "Debian" && $2 == "Debian" && $3 == "main" && !found { found = $4 } END { print found }'
}

# The first folder, from DIR upwards, that other users cannot pass through.
closed_folder() {
    local dir="$1"
    while [ "$dir" != / ]; do
        [ -n "$(find "$dir" -maxdepth 0 -perm -o=x)" ] || { echo "$dir"; return; }
        dir=$(dirname "$dir")
    done
}

# The first of the subordinate ids FILE gives USER and their number, on the
# first line naming the user, the line mmdebstrap reads; nothing when no line
# names the user.
subordinate_ids() {
    awk -F: -v user="$2" '$1 == user && !found { found = 1; print $2, $3 }' "$1" 2>/dev/null
}

# What the unshare mode needs of a user other than root, each checked with what
# mends it: subordinate ids enough for the tree's accounts (nobody is 65534),
# user namespaces, and a way in for the tree's root.
check_unshare_mode() {
    [ "$(id -u)" -ne 0 ] || return 0
    local user closed file first count
    user=$(id -un)
    for file in /etc/subuid /etc/subgid; do
        first='' count=''
        read -r first count < <(subordinate_ids "$file" "$user") || true
        [[ "$first" =~ ^[0-9]+$ && "$count" =~ ^[0-9]+$ && "$count" -ge 65536 ]] ||
            die "$file gives $user ${count:-no} subordinate ids on a line of $user's name, and the tree's users need 65536: give $user a range of ids no other user has, for instance with
    sudo usermod --add-subuids 100000-165535 --add-subgids 100000-165535 $user"
    done
    unshare --user --map-root-user true 2>/dev/null ||
        die "this system does not let $user make a user namespace: allow unprivileged user namespaces (sysctl user.max_user_namespaces above 0; kernel.unprivileged_userns_clone=1 where that setting exists; kernel.apparmor_restrict_unprivileged_userns=0 where AppArmor restricts them)"
    closed=$(closed_folder "$folder")
    [ -z "$closed" ] ||
        die "$closed is closed to other users, and the tree's root (one of $user's subordinate ids) must pass through it to reach $folder: name another folder with --folder"
}

# What is wrong with FOLDER as the place of the run's folder, if anything: where
# another user may write, and has no sticky bit to keep from renaming what is
# not the user's, or where the folder itself is another user's, the run's
# folder could be swapped for another; and so where another may write in a
# folder above it, and swap FOLDER itself. A write allowed by an ACL shows in
# the group's bits.
folder_fault() {
    local owner allowed above
    owner=$(stat -c %u "$1")
    allowed="$(id -un)'s"
    [ "$(id -u)" -eq 0 ] || allowed+=" nor root's"
    above=$(folder_above_others_may_write "$1" "$(id -un)")
    if [ "$owner" != "$(id -u)" ] && [ "$owner" != 0 ]; then
        echo "$1 is $(stat -c %U "$1")'s, not $allowed"
    elif [ -n "$(find "$1" -maxdepth 0 -perm /022 ! -perm -1000)" ]; then
        echo "$1 can be written by others than its owner ($(stat -c %A "$1")) and has no sticky bit"
    elif [ -n "$above" ]; then
        echo "a folder above $1 can be written by others than $allowed: $above"
    fi
}

# An id for the tree's account, as user and as group, when the tree's ids are
# the machine's own (run as root): the highest from TREE_ACCOUNT_ID down that
# no account or group of the machine has and that lies in no range of
# subordinate ids, so that no account of the machine, nor any user's
# namespace, owns the run's processes and files. The ranges are those of
# /etc/subuid and /etc/subgid; any the name service keeps elsewhere are not
# seen.
free_account_id() {
    local id file files=()
    for file in /etc/subuid /etc/subgid; do
        [ ! -r "$file" ] || files+=("$file")
    done
    for ((id = TREE_ACCOUNT_ID; id >= 1000; id--)); do
        if ! getent passwd "$id" >/dev/null && ! getent group "$id" >/dev/null &&
            ! awk -F: -v id="$id" '$2 + 0 <= id && id < $2 + $3 { found = 1 } END { exit !found }' \
                "${files[@]}" </dev/null; then
            echo "$id"
            return
        fi
    done
    die "no id from $TREE_ACCOUNT_ID down to 1000 is free of the machine's accounts, groups and subordinate ids, for the tree's account"
}

# What the folder of the tree must offer any run: set-user-ID programs (sudo
# in the tree) and the space.
check_tree_folder() {
    local available
    [[ ",$(findmnt -n -o OPTIONS -T "$folder")," != *,nosuid,* ]] ||
        die "$folder is on a file system mounted nosuid, where sudo in the tree cannot work: name another folder with --folder"
    local blocks block_size
    read -r blocks block_size < <(stat -f -c '%a %S' "$folder")
    available=$((blocks * block_size / 1000000000))
    [ "$available" -ge "$TREE_SPACE_GB" ] ||
        die "$folder has $available GB free, and a run needs $TREE_SPACE_GB GB: free some, or name another folder with --folder"
}

# Removes a run's folder, or says what it could not remove and fails. Not run
# as root, the tree's folders in it belong to the subordinate ids: the user may
# unlink them from its own folder once they are empty, but not empty them. The
# tree's root empties them, through mmdebstrap's own user namespace, where the
# run's folder is no one's and lets it through to search alone (the ACL): it
# cannot list that folder, so it is given the tree's folders by name.
remove_run_folder() {
    local theirs=()
    if [ "$(id -u)" -ne 0 ]; then
        mapfile -d '' -t theirs < <(find "$1" -mindepth 1 -maxdepth 1 -type d ! -user "$(id -u)" -print0)
        if [ ${#theirs[@]} -gt 0 ] &&
            ! mmdebstrap --unshare-helper find "${theirs[@]}" -xdev -mindepth 1 -delete; then
            printf 'error: the tree'\''s root could not empty %s in %s\n' "${theirs[*]##*/}" "$1" >&2
            return 1
        fi
    fi
    rm -rf --one-file-system "$1" || { printf 'error: could not remove %s\n' "$1" >&2; return 1; }
}

# Removes the folders of this user's runs that ended without removing their
# own (killed with KILL): a folder, not a link, of a run folder's name, whose
# script no longer lives and whose lock no live process holds. A run between
# making its folder and locking it is alive; a folder whose script's process id
# another process has taken meanwhile is kept, and removed by a later run. The
# process ids are this process namespace's: a run of another namespace sharing
# the folder is kept by its lock alone.
remove_dead_runs() {
    local dead pid
    for dead in "$folder"/kestrova-debian-*; do
        [[ "${dead##*/}" =~ $RUN_FOLDER_PATTERN ]] || continue
        pid=${BASH_REMATCH[1]}
        [[ -d "$dead" && ! -L "$dead" && -O "$dead" && ! -d "/proc/$pid" ]] || continue
        [ ! -e "$dead/lock" ] || flock -n "$dead/lock" true || continue
        log "removing $dead, left by a run that was killed"
        remove_run_folder "$dead" || log "going on, leaving $dead"
    done
}

# Ends what this run started, at once and before saying anything, then removes
# its folder: TERM to the run, which kills its session whole (in_run_session).
# shellcheck disable=SC2317  # run by at_exit
end_run() {
    if [ -n "$run_pid" ] && kill -TERM "$run_pid" 2>/dev/null; then
        wait "$run_pid" 2>/dev/null || true
        log "stopped the run in the Debian $number tree"
    fi
    [ -z "$work" ] || [ ! -d "$work" ] || remove_run_folder "$work"
}

# The run's limit as said: in minutes when it is a whole number of them.
limit_text() {
    local count="$limit" unit=second
    if [ $((limit % 60)) -eq 0 ]; then count=$((limit / 60)) unit=minute; fi
    [ "$count" -eq 1 ] || unit+=s
    echo "$count $unit"
}

# Runs the command for at most SECONDS in a session of its own, which ends
# whole at that limit, when end_run ends it and when this script ends without
# ending it (killed with KILL: the kernel then sends timeout TERM). timeout
# alone would signal its command and its own process group, no more: the TERM
# it sends goes to the session's first process (the one it starts, which leads
# no process group, so setsid makes it the session's leader without a new
# process), and that kills every other process of the session, in whatever
# process group, saying nothing of them: the run's end is this script's to
# say. pkill leaves out its ancestors, so that the first process, and timeout
# after it, ends only once every other has been sent KILL. At its limit
# timeout exits with status 124. Called in the background, so that the exec
# leaves this script the parent whose death is watched.
in_run_session() {
    local seconds="$1" private=()
    shift
    # Root makes mounts of the machine's own unless they are kept private.
    [ "$(id -u)" -ne 0 ] || private=(unshare --mount --propagation private)
    # shellcheck disable=SC2016  # the session's own shell expands these
    exec setpriv --pdeathsig TERM timeout "$seconds" "${private[@]}" \
        setsid bash -c 'trap "exec 2>/dev/null; pkill -KILL --ignore-ancestors -s 0" TERM; "$@" & wait $!' - "$@"
}

# The run's settings, as the options and the release set them.
mirror=''
folder=/var/tmp
chosen=''
limit=$RUN_SECONDS
number=''
codename=''
account_id=''
work=''

# Reads the first of the words given when it is one of the tree's options,
# with its value: --mirror URI, --folder DIR or --limit SECONDS (each as
# scripts/test-in-debian's help gives it), refusing a wrong value; sets
# tree_words to the number of words it took, 0 for a word of another kind.
tree_option() {
    local path
    tree_words=2
    case "$1" in
        --mirror)
            [ $# -ge 2 ] || refuse "--mirror needs the archive's address"
            [[ "$2" =~ ^[a-z][a-z0-9+.-]*://[^[:space:]]+$ ]] || refuse "--mirror takes an address such as http://deb.example/debian, not \"$2\""
            mirror="$2"
            ;;
        --folder)
            [ $# -ge 2 ] || refuse "--folder needs a folder"
            [ -d "$2" ] || refuse "--folder names no folder: \"$2\""
            # A relative path made ./PATH, so that cd takes none for an
            # option, for its last folder (-) or for one of CDPATH's; the
            # dot kept after pwd's output, so that no line break at its
            # end is lost.
            case "$2" in /*) path="$2" ;; *) path="./$2" ;; esac
            folder=$(cd -P -- "$path" 2>/dev/null && pwd -P && echo .) || refuse "cannot enter the folder \"$2\""
            folder=${folder%$'\n.'}
            [[ "$folder" != *[$'\n"']* ]] ||
                refuse "--folder takes no folder whose path holds a line break or a double quote, which apt's configuration cannot hold: $(printf %q "$2")"
            chosen=1
            ;;
        --limit)
            [ $# -ge 2 ] || refuse "--limit needs a number of seconds"
            require_whole_number --limit "$2"
            limit="$2"
            ;;
        *) tree_words=0 ;;
    esac
}

# Sets number and codename from RELEASE, a release of DEBIAN_RELEASES by
# number or code name, or refuses it.
tree_release() {
    local known
    number=-
    for known in "${!DEBIAN_RELEASES[@]}"; do
        if [ "$1" = "$known" ] || [ "$1" = "${DEBIAN_RELEASES[$known]}" ]; then number=$known; fi
    done
    [ "$number" != - ] || refuse "no release \"$1\": one of $(supported_releases)"
    codename=${DEBIAN_RELEASES[$number]}
}

# Refuses, before any work, a folder for the run that another could swap
# (folder_fault): a wrong call when --folder named it.
check_run_folder_place() {
    local fault
    fault=$(folder_fault "$folder")
    [ -z "$fault" ] && return 0
    [ -z "$chosen" ] || refuse "--folder takes a folder of the user's or root's that none but its owner may write, unless it has the sticky bit: $fault"
    die "$fault, so the run's folder could be swapped for another there: name another folder with --folder"
}

# Makes the tree of the release set (tree_release) and runs COMMAND, a command
# of the project and its words, in it, as the tree's account, in its home's
# folder kestrova, which the function FILL fills first (called with that
# folder's path outside the tree). Sets tree_status to the command's exit
# status; what the command left in the project's dist/ is then in $work/out.
# At the run's limit it says so and exits with status 124; a failure of the
# tree's making ends the script.
#   run_in_tree FILL COMMAND...
run_in_tree() {
    local fill="$1" run_status=0 first_id
    shift
    check_run_folder_place
    ensure_packages "${TEST_IN_DEBIAN_PACKAGES[@]}"
    if [ -z "$mirror" ]; then
        mirror=$(debian_archive) || die "apt-get indextargets could not list this machine's apt sources"
        [ -n "$mirror" ] || die "no Debian archive among this machine's apt sources: name one with --mirror URI"
    fi
    check_unshare_mode
    remove_dead_runs
    check_tree_folder
    [ "$(id -u)" -ne 0 ] || account_id=$(free_account_id)

    # The run's own folder: its lock, the project's files, the script run in
    # the tree, the tree (TMPDIR of mmdebstrap), and the exit status of the
    # command and its dist/, copied out of the tree. The lock is held by every
    # process of the run.
    at_exit end_run
    # mktemp makes it 0700. As root nothing but the run enters it: the
    # tree's processes see no further than the tree. Otherwise the tree's root
    # must pass through it to reach the tree, and is let through, to search
    # alone.
    work=$(mktemp -d "$folder/kestrova-debian-$number.$$.XXXXXX") || die "cannot make a folder for the run in $folder"
    take_lock 8 "$work/lock" "$work"
    if [ "$(id -u)" -ne 0 ]; then
        read -r first_id _ < <(subordinate_ids /etc/subuid "$(id -un)")
        setfacl -m "u:$first_id:x" "$work" ||
            die "cannot give the tree's root (id $first_id) a way through $work with setfacl: name a folder on a file system with ACLs with --folder"
    fi

    "$fill" "$work/kestrova"
    # What runs in the tree, and its settings, in the order and form it reads
    # them.
    cp "$ROOT/scripts/tree/run-tests.sh" "$work/"
    printf '%s\0' "$TREE_USER" "$account_id" "${TERM:-dumb}" "${CI:-}" "$@" >"$work/run-settings"

    # Special hooks name paths outside the tree relative to the folder
    # mmdebstrap starts in; the others run under sh, the tree being $1.
    cd "$work" || die "cannot enter $work"
    log "making a Debian $number tree from $mirror in $work and running $1 in it as $TREE_USER (the whole run at most $(limit_text))"
    # HOME: the user's own may be closed to the tree's root, and dpkg there
    # looks in it. apt, mmdebstrap's and the tree's, downloads as root, not as
    # _apt: an id the machine's own _apt has when run as root, and one that
    # cannot pass through the run's folder in any case. The limit counts from
    # the script's start: the installs and the clone before the tree are the
    # run's too; and it is a second at least, as timeout takes 0 for none.
    # shellcheck disable=SC2016  # $1 is the hook's
    HOME="$work" TMPDIR="$work" in_run_session "$((limit > SECONDS ? limit - SECONDS : 1))" \
        mmdebstrap --mode=unshare --variant=minbase --include="$TREE_PACKAGES" \
        --aptopt='APT::Sandbox::User "root"' \
        --customize-hook='copy-in kestrova run-tests.sh run-settings /root' \
        --customize-hook='chroot "$1" /usr/bin/env -i PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin bash /root/run-tests.sh' \
        --customize-hook='copy-out /root/test-status /root/out .' \
        "$codename" /dev/null "$mirror" </dev/null &
    run_pid=$!
    wait "$run_pid" || run_status=$?
    run_pid=
    # timeout's status at the limit.
    if [ "$run_status" -eq 124 ]; then
        end_run
        printf 'error: the run in a clean Debian %s tree, making the tree included, took longer than %s and was stopped\n' \
            "$number" "$(limit_text)" >&2
        exit 124
    fi

    [ -f test-status ] || die "mmdebstrap failed (exit status $run_status) before $1 ended in the Debian $number tree"
    tree_status=$(cat test-status)
    [[ "$tree_status" =~ ^[0-9]+$ ]] || die "$1 in the Debian $number tree left no exit status, but: $tree_status"
    [ "$run_status" -eq 0 ] || die "mmdebstrap failed (exit status $run_status) after $1 ended with status $tree_status"
    log "$1 in Debian $number ($codename) exited with status $tree_status"
}
