#!/usr/bin/env bash
# What the clean Debian tree (scripts/lib/tree.sh) runs, by bash, as the tree's
# root, with no environment but PATH: it makes the account that runs the
# project's command (scripts/test, or scripts/release's build), gives it the
# project's files and runs the command as that account, in its folder, in a
# process namespace of its own with a /proc and a /dev/shm of its own, so that
# every process the command starts (the X server and Wine's among them) ends
# with it, before mmdebstrap takes the tree down.
#
#   bash /root/run-tests.sh
#
# The run copies into /root the project's files, kestrova, and the run's
# settings, run-settings: values each ended by a NUL (one of the caller's
# environment may hold a line break), in this order: the account's name; its
# id as user and as group, or nothing for adduser's choice; TERM; CI, or nothing
# to leave it unset; then the command and its arguments. The command's exit
# status is written to /root/test-status and what it left in dist/ to
# /root/out, both copied out afterwards.
set -euo pipefail

mapfile -d '' -t settings </root/run-settings
user=${settings[0]}
account_id=${settings[1]}
export HOME=/root LANG=C.UTF-8 TERM="${settings[2]}"
[ -z "${settings[3]}" ] || export CI="${settings[3]}"
command=("${settings[@]:4}")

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
# arguments, so that the command's words reach it as they are.
status=0
# shellcheck disable=SC2016  # the inner shells expand these
unshare --pid --fork --kill-child --mount-proc --propagation unchanged \
    bash -c 'mount -t tmpfs -o nosuid,nodev,mode=1777 shm /dev/shm && exec "$@"' - \
    runuser -l -w CI -c 'cd ~/kestrova && exec "$@"' -- "$user" - "${command[@]}" ||
    status=$?
mkdir /root/out
[ ! -d "/home/$user/kestrova/dist" ] || cp -R "/home/$user/kestrova/dist/." /root/out/
echo "$status" >/root/test-status
