#!/usr/bin/env bash
# Every command of the project answers --help and refuses a wrong call: each
# executable file with a #! line under scripts/, tests/ and .ci/, called with
# --help, prints its help on standard output, writes nothing on standard error
# and exits 0; called with the unknown word frobnicate, it writes nothing on
# standard output and exits 2, and its standard error starts with the first
# line of its usage and ends with a line saying what was wrong ("error: ...").
# A shell command's help is its header comment, from the header's first line,
# with its synopsis among it (the usage lines, the first of them starting with
# two spaces and the command's path or file name), and its refusal starts with
# that first usage line and ends with "error: ... (see ./COMMAND --help)";
# another's usage is the first line of its help. Each call ends within 30 s,
# without starting the command's work; so are a few wrong calls that look
# almost right (an option's value missing, an empty word, a wrong word for
# scripts/test after a clean tree's release, a folder for a clean tree that
# another could swap, for scripts/test-in-debian and scripts/release).
# scripts/wine-loader/wine is left out: it stands in for Wine's own loader,
# and passes every argument on to Wine.
#   help_test.sh [--help]
# shellcheck disable=SC2317  # the cases run through run_case
set -euo pipefail
# shellcheck source=tests/scripts/test_lib.sh
source "$(dirname "$0")/test_lib.sh"
cd "$source_dir"

# Runs a command with its arguments for at most 30 s, keeping its exit status
# (124 when the time ran out), standard output and standard error.
call() {
    local file="$1"
    shift
    code=0
    timeout 30 "./$file" "$@" >"$scratch/out" 2>"$scratch/err" </dev/null || code=$?
}
is_shell_script() { head -n 1 "$1" | grep -qE '^#!.*[/ ](ba)?sh$'; }

# --help; sets usage, the line the refusal must start with.
check_help() {
    local file="$1" header
    call "$file" --help
    if [ "$code" -eq 124 ]; then problem "still running after 30 s"
    elif [ "$code" -ne 0 ]; then problem "exit status $code"
    fi
    [ ! -s "$scratch/err" ] || problem "standard error: $(head -n 3 "$scratch/err")"
    if is_shell_script "$file"; then
        header=$(sed -n '2s/^# \{0,1\}//p' "$file")
        [ "$(head -n 1 "$scratch/out")" = "$header" ] ||
            problem "standard output does not start with the header's first line (\"$header\")"
        usage=$(awk -v path="$file" -v name="${file##*/}" \
            '/^  [^ ]/ && ($1 == path || $1 == name) { print; exit }' "$scratch/out")
        [ -n "$usage" ] || problem "no synopsis: no line starting with two spaces and $file or ${file##*/}"
    else
        usage=$(head -n 1 "$scratch/out")
        [ -n "$usage" ] || problem "no usage on standard output"
    fi
}

# A wrong call (frobnicate unless other words are given) is refused.
check_refusal() {
    local file="$1" ending='error: '
    shift
    is_shell_script "$file" && ending="error: .* (see ./$file --help)$"
    call "$file" "${@:-frobnicate}"
    if [ "$code" -eq 124 ]; then problem "still running after 30 s: not refused at once"
    elif [ "$code" -ne 2 ]; then problem "exit status $code, not 2"
    fi
    [ ! -s "$scratch/out" ] || problem "standard output: $(head -n 3 "$scratch/out")"
    [ "$(head -n 1 "$scratch/err")" = "$usage" ] ||
        problem "standard error does not start with the usage's first line (\"$usage\"): $(head -n 3 "$scratch/err")"
    tail -n 1 "$scratch/err" | grep -q -- "$ending" ||
        problem "standard error does not end with an error line (\"$ending\"): $(tail -n 1 "$scratch/err")"
}

while IFS= read -r -d '' file; do
    [ "$file" != scripts/wine-loader/wine ] || continue
    head -c 2 "$file" | grep -q '^#!' || continue
    usage=
    run_case "$file --help" check_help "$file"
    run_case "$file frobnicate" check_refusal "$file"
done < <(find scripts tests .ci -type f -perm -u+x -print0 | sort -z)

# Wrong calls that look almost right, each refused the same way, before any
# work: a clean tree's run, given a folder of the test's own, makes nothing
# there. Its folders: trees; trees with a line break at the end of its name,
# which a path must not lose; open, which anyone may write, without the sticky
# bit; shared/trees, closed to others but in a folder that a group (not root's
# own) may write, whose members could swap it; and, as root, others, nobody's.
check_wrong_call() {
    local made
    check_help "$1"
    check_refusal "$@"
    made=$(find "$scratch/trees" "$scratch/open" "$scratch/shared" "$scratch/others" -mindepth 1 ! -path "$scratch/shared/trees")
    [ -z "$made" ] || problem "made $made before it refused"
}
mkdir "$scratch/trees" "$scratch/trees"$'\n' "$scratch/others"
mkdir -m 777 "$scratch/open"
mkdir -m 775 "$scratch/shared"
mkdir -m 755 "$scratch/shared/trees"
# Root's own group, as scratch's, has no other member: another one's has.
[ "$(id -u)" -ne 0 ] || chgrp users "$scratch/shared"
# command | its words, quoted as in a shell
while read -r file words; do
    eval "set -- $words"
    usage=
    run_case "$file $words" check_wrong_call "$file" "$@"
done <<TABLE
scripts/test-in-debian  --folder $scratch/trees --mirror --help 13
scripts/test-in-debian  --folder $scratch/trees --mirror '' 13
scripts/test-in-debian  --folder $scratch/trees '' 13
scripts/test-in-debian  --folder $scratch/trees 13 -- nostage
scripts/test-in-debian  --folder $scratch/trees 13 12
scripts/test-in-debian  --folder $scratch/trees --limit 0 13
scripts/test-in-debian  --folder $scratch/trees --limit 90m 13
scripts/test-in-debian  --folder $scratch/trees 13 --limit
scripts/test-in-debian  --folder $'$scratch/trees\n' 13
scripts/test-in-debian  --folder $scratch/open 13
scripts/test-in-debian  --folder $scratch/shared/trees 13
scripts/release         --folder $scratch/open
scripts/release         --folder $scratch/shared/trees HEAD
scripts/release         HEAD HEAD
scripts/release         --check $scratch/trees
scripts/release         --build HEAD 1
.ci/run                 '' junk
scripts/test            native --help
TABLE
# Only root can give a folder to another user.
if [ "$(id -u)" -eq 0 ]; then
    chown nobody "$scratch/others"
    usage=
    run_case "scripts/test-in-debian --folder $scratch/others 13" \
        check_wrong_call scripts/test-in-debian --folder "$scratch/others" 13
fi
finish
