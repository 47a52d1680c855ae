#!/usr/bin/env bash
# A 64-bit Wine start whose shared user data page (0x7ffe0000) is taken before
# Wine maps it still runs: Wine's preloader reserves that page first. A
# preloaded library (take_shared_user_data.c) takes the page in the loader's
# first process: where the heap starts below it (Debian 12's loader, at a fixed
# address, with address-space randomisation off where the system allows it),
# by growing the heap over it, the clash that the kernel's random placement of
# the heap makes now and then; where the heap starts above it (Debian 13's
# position-independent loader, or a random start), by mapping it. The program
# must then run. Without the preloader, Wine ends at once ("failed to map the
# shared user data").
#   page_clash_test.sh LAUNCHER LOADER PROGRAM
set -euo pipefail
test_arguments=(LAUNCHER LOADER PROGRAM)
# shellcheck source=tests/scripts/test_lib.sh
source "$(dirname "$0")/../scripts/test_lib.sh"
launcher="$1" loader="$2" program="$3"

norandom=(setarch -R)
setarch -R true 2>/dev/null || norandom=()
library="$scratch/take_shared_user_data.so"
cc -shared -fPIC -O2 -o "$library" "$source_dir/tests/launch/take_shared_user_data.c"
status=0
"${norandom[@]}" "$launcher" env LD_PRELOAD="$library" "$loader" "$program" --gtest_list_tests \
    >"$scratch/out" 2>"$scratch/err" || status=$?
problems=()
taken=$(grep -m 1 '^take_shared_user_data: taken by' "$scratch/err") ||
    problems+=("the page was never taken, so nothing was tried")
[ "$status" -eq 0 ] || problems+=("the program failed with exit status $status")
[ -s "$scratch/out" ] || problems+=("the program printed nothing")
if [ ${#problems[@]} -gt 0 ]; then
    printf 'a start with the page at 0x7ffe0000 taken: %s\n' "${problems[@]}" >&2
    echo "its standard error:" >&2
    cat "$scratch/err" >&2
    exit 1
fi
echo "a 64-bit Wine start ran with the page at 0x7ffe0000 ${taken#take_shared_user_data: }"
