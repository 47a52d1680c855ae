#!/usr/bin/env bash
# What the clean Debian tree runs as its root: it makes the account pilot,
# gives it the project's files and runs the project's command as pilot, in
# its copy, as the first process of a PID namespace of its own, so that every
# process the command starts ends with it.
#
#   bash /root/run-tests.sh
#
# /root/run-settings holds, each ended by a NUL: the account's id (empty for
# adduser's choice), TERM, then the command and its words. The command's exit
# status goes to /root/test-status, what it left in dist/ to /root/out.
set -euo pipefail

mapfile -d '' -t settings </root/run-settings
export TERM="${settings[1]}"
command=("${settings[@]:2}")
ids=()
if [ -n "${settings[0]}" ]; then
    addgroup --quiet --gid "${settings[0]}" pilot
    ids=(--uid "${settings[0]}" --gid "${settings[0]}")
fi

echo 'APT::Keep-Downloaded-Packages "false";' >/etc/apt/apt.conf.d/90kestrova-no-cache
echo "127.0.1.1 $(hostname)" >>/etc/hosts
adduser --quiet "${ids[@]}" --disabled-password --gecos '' pilot
adduser --quiet pilot sudo
echo 'pilot ALL=(ALL:ALL) NOPASSWD: ALL' >/etc/sudoers.d/pilot
mv /root/kestrova /home/pilot/kestrova
chown -R pilot: /home/pilot/kestrova

status=0
# shellcheck disable=SC2016  # the inner shell expands these
unshare --pid --kill-child --mount-proc --propagation unchanged --wd=/home/pilot/kestrova sh -c \
    'mount -t tmpfs -o nosuid,nodev,mode=1777 shm /dev/shm && exec setpriv --reuid=pilot --regid=pilot --init-groups --reset-env "$@"' - \
    "${command[@]}" || status=$?
mkdir /root/out
[ ! -d /home/pilot/kestrova/dist ] || find /home/pilot/kestrova/dist -maxdepth 1 -type f -exec cp -t /root/out {} +
echo "$status" >/root/test-status
