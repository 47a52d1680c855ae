#!/usr/bin/env bash
# A 64-bit Wine start whose heap covers the page Wine needs at 0x7ffe0000 still
# starts: Wine's preloader reserves that page before the heap can take it.
# The heap is placed after the loader (address-space randomisation off) and
# grown over the page by a preloaded library (grow_heap.c), which must have
# done so in the loader's first process; the program must then run. Without
# the preloader, Wine ends at once ("failed to map the shared user data").
# Exits 77 (skipped) where the system forbids switching randomisation off.
#   heap_clash_test.sh LAUNCHER LOADER PROGRAM
set -euo pipefail
# shellcheck source=tests/scripts/test_lib.sh
source "$(dirname "$0")/../scripts/test_lib.sh"
launcher="$1" loader="$2" program="$3"

setarch -R true 2>/dev/null || { echo "skipped: this system forbids setarch -R" >&2; exit 77; }
cc -shared -fPIC -O2 -o "$scratch/grow_heap.so" "$source_dir/tests/launch/grow_heap.c"
status=0
setarch -R "$launcher" env LD_PRELOAD="$scratch/grow_heap.so" "$loader" "$program" --gtest_list_tests \
    >"$scratch/out" 2>"$scratch/err" || status=$?
problems=()
grep -q '^grow_heap: heap grown over 0x7ffe0000' "$scratch/err" ||
    problems+=("the heap was never grown over 0x7ffe0000, so nothing was tried")
[ "$status" -eq 0 ] || problems+=("the program failed with exit status $status")
[ -s "$scratch/out" ] || problems+=("the program printed nothing")
if [ ${#problems[@]} -gt 0 ]; then
    printf 'a start with its heap over 0x7ffe0000: %s\n' "${problems[@]}" >&2
    echo "its standard error:" >&2
    cat "$scratch/err" >&2
    exit 1
fi
echo "a 64-bit Wine start with its heap grown over 0x7ffe0000 ran"
