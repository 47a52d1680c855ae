#!/usr/bin/env bash
# Every command of the project answers --help and refuses a wrong call: each
# executable file with a #! line under scripts/, tests/ and .ci/, called with
# --help, prints its usage on standard output, writes nothing on standard error
# and exits 0; called with the unknown word frobnicate, it writes nothing on
# standard output, its usage's first line and then a line saying what was wrong
# ("error: ...") on standard error, and exits 2. Each call ends within 30 s,
# without starting the command's work. scripts/wine-loader/wine is left out: it
# stands in for Wine's own loader, and passes every argument on to Wine.
#   help_test.sh [--help]
set -euo pipefail
# shellcheck source=tests/scripts/test_lib.sh
source "$(dirname "$0")/test_lib.sh"
cd "$source_dir"

status=0
count=0
# Runs a command with one argument for at most 30 s, keeping its exit status
# (124 when the time ran out), standard output and standard error.
call() {
    code=0
    timeout 30 "./$1" "$2" >"$scratch/out" 2>"$scratch/err" </dev/null || code=$?
}
# Prints each problem of a call, naming it, and fails the test.
report() {
    local call="$1" problem
    shift
    for problem in "$@"; do
        printf '%s: %s\n' "$call" "$problem" >&2
        status=1
    done
}

while IFS= read -r -d '' file; do
    [ "$file" != scripts/wine-loader/wine ] || continue
    head -c 2 "$file" | grep -q '^#!' || continue
    count=$((count + 1))

    call "$file" --help
    first=$(head -n 1 "$scratch/out")
    problems=()
    if [ "$code" -eq 124 ]; then problems+=("still running after 30 s")
    elif [ "$code" -ne 0 ]; then problems+=("exit status $code")
    fi
    [ -n "$first" ] || problems+=("no usage on standard output")
    [ ! -s "$scratch/err" ] || problems+=("standard error: $(head -n 3 "$scratch/err")")
    report "$file --help" "${problems[@]}"

    call "$file" frobnicate
    problems=()
    if [ "$code" -eq 124 ]; then problems+=("still running after 30 s: not refused at once")
    elif [ "$code" -ne 2 ]; then problems+=("exit status $code, not 2")
    fi
    [ ! -s "$scratch/out" ] || problems+=("standard output: $(head -n 3 "$scratch/out")")
    if [ -n "$first" ] && ! grep -qxF -- "$first" "$scratch/err"; then
        problems+=("the usage's first line is not on standard error (\"$first\"); standard error: $(head -n 3 "$scratch/err")")
    fi
    tail -n 1 "$scratch/err" | grep -q 'error: ' || problems+=("standard error does not end with an error line")
    report "$file frobnicate" "${problems[@]}"
done < <(find scripts tests .ci -type f -perm -u+x -print0 | sort -z)

[ $status -eq 0 ] && echo "all $count commands print their usage for --help and exit 0, and refuse frobnicate with it and exit status 2"
exit $status
