#!/usr/bin/env bash
# scripts/compare_zip.py, which scripts/release --check uses, on zips written
# by scripts/make_zip.py as the release writes them: a zip built again from the
# same files and time matches, entry by entry and whole (exit 0); one with a
# byte of a program changed, a file left out, a file more, or another time must
# be found out, naming the entry that differs, and exit 1.
#   compare_zip_test.sh [--help]
# shellcheck disable=SC2317  # the cases run through run_case
set -euo pipefail
# shellcheck source=tests/scripts/test_lib.sh
source "$(dirname "$0")/test_lib.sh"

files="$scratch/files"
mkdir -p "$files"
printf 'MZ program bytes\n' >"$files/kestrova.exe"
printf 'read me\r\n' >"$files/README.txt"
# The release's zip: the program and README.txt in one folder, at one time.
#   zip OUTPUT [SECONDS [EXTRA_NAME]]
zip() {
    local entries=(a/x64/kestrova.exe="$files/kestrova.exe" a/README.txt="$files/README.txt")
    [ -z "${3:-}" ] || entries+=("a/$3=$files/README.txt")
    /usr/bin/python3 "$source_dir/scripts/make_zip.py" --epoch "${2:-1700000000}" "$1" "${entries[@]}"
}
zip "$scratch/published.zip"

# Compares the published zip with one built by BUILD (a function of this
# test's); exit status EXPECTED, and the line LINE among the output.
check_compare() {
    local build="$1" expected="$2" line="$3" code=0
    rm -f "$scratch/rebuilt.zip"
    "$build" "$scratch/rebuilt.zip"
    /usr/bin/python3 "$source_dir/scripts/compare_zip.py" "$scratch/published.zip" "$scratch/rebuilt.zip" \
        >"$scratch/out" 2>&1 || code=$?
    [ "$code" -eq "$expected" ] || problem "exit status $code, not $expected: $(cat "$scratch/out")"
    grep -qxF "$line" "$scratch/out" || problem "no line \"$line\" in: $(cat "$scratch/out")"
}
same() { zip "$1"; }
byte_changed() {
    zip "$1"
    # The last byte of the program's entry, found by its content.
    /usr/bin/python3 - "$1" <<'PY'
import sys
data = bytearray(open(sys.argv[1], "rb").read())
at = data.index(b"MZ program bytes\n") + 3
data[at] ^= 1
open(sys.argv[1], "wb").write(bytes(data))
PY
}
file_left_out() {
    /usr/bin/python3 "$source_dir/scripts/make_zip.py" --epoch 1700000000 "$1" a/README.txt="$files/README.txt"
}
file_more() { zip "$1" 1700000000 LICENSE.txt; }
other_time() { zip "$1" 1700086400; }

# the rebuilt zip | exit status | a line of the output
while IFS='|' read -r build expected line; do
    run_case "compare: $build" check_compare "$build" "$expected" "$line"
done <<'TABLE'
same|0|matches: a/x64/kestrova.exe
byte_changed|1|differs: a/x64/kestrova.exe
file_left_out|1|not in the rebuilt zip: a/x64/kestrova.exe
file_more|1|missing from the published zip: a/LICENSE.txt
other_time|1|differs: a/README.txt
TABLE
finish
