#!/usr/bin/env bash
# Fuzzes Calculate and Clear all for KESTROVA_FUZZ_SECONDS seconds (30 unless
# set; scripts/fuzz sets it) on a scratch copy of the seed inputs, and prints
# how many inputs ran. The committed inputs are never written to; an input
# that fails is kept in ARTIFACTS, and fails the test with the fuzzer's report.
#   fuzz_test.sh FUZZER CORPUS ARTIFACTS
set -euo pipefail
test_arguments=(FUZZER CORPUS ARTIFACTS)
# shellcheck source=tests/scripts/test_lib.sh
source "$(dirname "$0")/../scripts/test_lib.sh"
fuzzer="$1" corpus="$2" artifacts="$3"
seconds="${KESTROVA_FUZZ_SECONDS:-30}"
# libFuzzer takes 0 for no limit at all: a length is a whole number of seconds.
if ! [[ "$seconds" =~ ^[1-9][0-9]{0,4}$ ]] || [ "$seconds" -gt 86400 ]; then
    echo "KESTROVA_FUZZ_SECONDS is a whole number of seconds from 1 to 86400, not \"$seconds\"" >&2
    exit 1
fi
log="$scratch/fuzz.log"

mkdir -p "$artifacts" "$scratch/inputs"
cp "$corpus"/* "$scratch/inputs/"
if ! "$fuzzer" -max_total_time="$seconds" -max_len=4096 -timeout=60 -print_final_stats=1 \
        -artifact_prefix="$artifacts/" "$scratch/inputs" >"$log" 2>&1; then
    grep -v '^#[0-9]' "$log" | tail -n 80 >&2
    echo "the fuzzer found a failing input (kept in $artifacts)" >&2
    exit 1
fi
executed="$(sed -n 's/^stat::number_of_executed_units: *//p' "$log")"
rate="$(sed -n 's/^stat::average_exec_per_sec: *//p' "$log")"
found="$(sed -n 's/^stat::new_units_added: *//p' "$log")"
[ -n "$executed" ] || { tail -n 40 "$log" >&2; echo "the fuzzer printed no statistics" >&2; exit 1; }
echo "calculate_fuzzer: $executed inputs executed in $seconds s ($rate/s, $found new coverage inputs), no failure"
