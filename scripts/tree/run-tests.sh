#!/usr/bin/env bash
# What scripts/test-in-debian runs in its clean Debian tree, by bash, as the
# tree's root, with no environment but PATH: it makes the account that runs
# scripts/test, gives it the clone and runs scripts/test as that account, in a
# process namespace of its own with a /proc and a /dev/shm of its own, so that
# every process scripts/test starts (the X server and Wine's among them) ends
# with it, before mmdebstrap takes the tree down.
#
#   bash /root/run-tests.sh
#
# scripts/test-in-debian copies into /root the clone, kestrova, and the run's
# settings, run-settings: values each ended by a NUL (one of the caller's
# environment may hold a line break), in this order: the account's name; its
# id as user and as group, or nothing for adduser's choice; TERM; CI, or nothing
# to leave it unset; then scripts/test's arguments. scripts/test's exit status
# is written to /root/test-status, copied out afterwards.
set -euo pipefail

mapfile -d '' -t settings </root/run-settings
user=${settings[0]}
account_id=${settings[1]}
export HOME=/root LANG=C.UTF-8 TERM="${settings[2]}"
[ -z "${settings[3]}" ] || export CI="${settings[3]}"
arguments=("${settings[@]:4}")

# The tree is thrown away: apt keeps no package file it has installed, and
# those of the tree's first packages go.
echo 'APT::Keep-Downloaded-Packages "false";' >/etc/apt/apt.conf.d/90kestrova-no-cache
apt-get clean
# The host name resolves, as on an installed system.
echo "127.0.1.1 $(hostname)" >>/etc/hosts

ids=()
if [ -n "$account_id" ]; then
    addgroup --quiet --gid "$account_id" "$user"
    ids=(--uid "$account_id" --gid "$account_id")
fi
adduser --quiet "${ids[@]}" --disabled-password --gecos '' "$user"
adduser --quiet "$user" sudo
echo "$user ALL=(ALL:ALL) NOPASSWD: ALL" >"/etc/sudoers.d/$user"
mv /root/kestrova "/home/$user/kestrova"
chown -R "$user:" "/home/$user/kestrova"

# The /dev/shm mounted in the new mount namespace ends with it. runuser hands
# the words after the user's name to the login shell, as its $0 and its
# arguments, so that scripts/test's arguments reach it as they are.
status=0
# shellcheck disable=SC2016  # the inner shells expand these
unshare --pid --fork --kill-child --mount-proc --propagation unchanged \
    bash -c 'mount -t tmpfs -o nosuid,nodev,mode=1777 shm /dev/shm && exec "$@"' - \
    runuser -l -w CI -c 'cd ~/kestrova && exec scripts/test "$@"' -- "$user" - "${arguments[@]}" ||
    status=$?
echo "$status" >/root/test-status
