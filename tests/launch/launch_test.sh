#!/usr/bin/env bash
# The launcher every Windows test program runs through
# (scripts/wine-loader/launch): a program that fails to start says why, and one
# that passes prints nothing but its own output.
# - A program whose file is empty fails with a non-zero status, the launcher's
#   line naming that status, and Wine's own message about it.
# - A program that is not there fails the same way, Wine's message passed on to
#   standard error.
# - A program whose C runtime is missing (msvcrt.dll renamed in its imports)
#   fails with the launcher's line and Wine's error line naming the missing DLL,
#   which WINEDEBUG=-all would otherwise hide.
# - The program itself listing its tests passes with nothing on standard error.
# - With a stand-in loader that prints Wine's two forms of error line, with a
#   thread id and, from the first moments of a process, without: a failure
#   shows both, a success neither, and its other lines pass through.
# - With Linux programs in the loader's place: the program reads nothing from
#   the launcher's standard input, and its prefix is the tree's build/wineprefix
#   unless WINEPREFIX names another.
#   launch_test.sh LAUNCHER LOADER PROGRAM
set -euo pipefail
test_arguments=(LAUNCHER LOADER PROGRAM)
# shellcheck source=tests/scripts/test_lib.sh
source "$(dirname "$0")/../scripts/test_lib.sh"
launcher="$1" loader="$2" program="$3"
status=0

# Runs the launcher on a program with WINEDEBUG=-all, as scripts/test runs it;
# keeps its exit status, standard output and standard error.
launch() {
    WINEDEBUG=-all "$launcher" "$loader" "$@" >"$scratch/out" 2>"$scratch/err" && code=0 || code=$?
}
problem() {
    printf '%s: %s; its output:\n' "$1" "$2" >&2
    cat "$scratch/out" "$scratch/err" >&2
    status=1
}
# True when the launcher's report names the program and the exit status it saw.
reported() {
    grep -q "^launch: .*$1.* ended with exit status $code" "$scratch/err"
}

# True when the program failed and the launcher's line names it and its exit
# status; otherwise says which is missing.
failed_with_report() {
    local what="$1" name="$2"
    [ "$code" -ne 0 ] || { problem "$what" "it passed"; return 1; }
    reported "$name" || { problem "$what" "no line of the launcher names its exit status $code"; return 1; }
}

: >"$scratch/empty.exe"
launch "$scratch/empty.exe"
if failed_with_report "an empty program" empty.exe && ! grep -hvq '^launch: ' "$scratch/out" "$scratch/err"; then
    problem "an empty program" "Wine's own message is missing"
fi

launch "$scratch/missing.exe"
if failed_with_report "a missing program" missing.exe && ! grep -vq '^launch: ' "$scratch/err"; then
    problem "a missing program" "Wine's message is not on standard error"
fi

sed 's/msvcrt\.dll/msvcrx.dll/' "$program" >"$scratch/no-runtime.exe"
launch "$scratch/no-runtime.exe"
if failed_with_report "a program without its C runtime" no-runtime.exe &&
    ! grep -qiE 'err:.*msvcrx\.dll' "$scratch/err"; then
    problem "a program without its C runtime" "no error line of Wine names the missing msvcrx.dll"
fi

launch "$program" --gtest_list_tests
if [ "$code" -ne 0 ]; then problem "the program listing its tests" "it failed with exit status $code"
elif [ -s "$scratch/err" ]; then problem "the program listing its tests" "it passed but wrote to standard error"
elif [ ! -s "$scratch/out" ]; then problem "the program listing its tests" "its own output did not come through"
fi

cat >"$scratch/loader" <<'STANDIN'
#!/bin/sh
echo 'err:virtual:virtual_alloc_first_teb wine: failed to map the shared user data: c0000018' >&2
echo '0024:err:module:import_dll Library X.dll not found' >&2
echo 'its own line' >&2
exit "$1"
STANDIN
chmod +x "$scratch/loader"
loader="$scratch/loader"
launch 3
if ! reported 3 || [ "$(grep -cE '(^|:)err:' "$scratch/err")" -ne 2 ]; then
    problem "a stand-in failing with both forms of error line" "the report lacks its exit status or one of them"
fi
launch 0
if [ "$code" -ne 0 ] || [ "$(cat "$scratch/err")" != 'its own line' ]; then
    problem "a stand-in passing with error lines" "its standard error is not just its own line"
fi

# Linux programs in the loader's place: what the launcher gives them.
typed=$(echo typed | "$launcher" cat -)
[ -z "$typed" ] || { echo "the program read the launcher's standard input: $typed" >&2; status=1; }
# shellcheck disable=SC2016
prefix=$(env -u WINEPREFIX "$launcher" sh -c 'printf %s "$WINEPREFIX"')
tree="$(cd "$(dirname "$0")/../.." && pwd)"
[ "$(realpath -m "$prefix")" = "$tree/build/wineprefix" ] ||
    { echo "without WINEPREFIX, the prefix is $prefix, not build/wineprefix" >&2; status=1; }
# shellcheck disable=SC2016
prefix=$(WINEPREFIX="$scratch/prefix" "$launcher" sh -c 'printf %s "$WINEPREFIX"')
[ "$prefix" = "$scratch/prefix" ] || { echo "WINEPREFIX=$scratch/prefix became $prefix" >&2; status=1; }

[ $status -eq 0 ] && echo "launch: a failed start says its exit status and Wine's message; a passing program only its own output; empty standard input; the project's prefix unless another is named"
exit $status
