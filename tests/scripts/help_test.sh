#!/usr/bin/env bash
# Every command of the project answers --help: each executable file with a #!
# line under scripts/, tests/ and .ci/ prints its usage on standard output,
# writes nothing on standard error and exits 0 within 30 s, without starting
# its work. scripts/wine-loader/wine is left out: it stands in for Wine's own
# loader, and passes every argument on to Wine.
#   help_test.sh [--help]
set -euo pipefail
# shellcheck source=tests/scripts/test_lib.sh
source "$(dirname "$0")/test_lib.sh"
cd "$source_dir"

status=0
count=0
while IFS= read -r -d '' file; do
    [ "$file" != scripts/wine-loader/wine ] || continue
    head -c 2 "$file" | grep -q '^#!' || continue
    count=$((count + 1))
    code=0
    timeout 30 "./$file" --help >"$scratch/out" 2>"$scratch/err" </dev/null || code=$?
    problems=()
    [ "$code" -eq 0 ] || problems+=("exit status $code")
    [ -n "$(head -n 1 "$scratch/out")" ] || problems+=("no usage on standard output")
    [ ! -s "$scratch/err" ] || problems+=("standard error: $(head -n 3 "$scratch/err")")
    for problem in "${problems[@]}"; do
        printf '%s --help: %s\n' "$file" "$problem" >&2
        status=1
    done
done < <(find scripts tests .ci -type f -perm -u+x -print0 | sort -z)

[ $status -eq 0 ] && echo "--help: all $count commands print their usage and exit 0"
exit $status
