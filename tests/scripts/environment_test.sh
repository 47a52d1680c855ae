#!/usr/bin/env bash
# What the caller's environment cannot change in what is built and which tests
# run: every command starts again with none of it (scripts/lib/init.sh), and a
# configure by hand refuses the compiler variables CMake would take
# (CMakeLists.txt).
# - scripts/test, started with the compilers', compiler flags', GoogleTest's,
#   ctest's, Wine's and the sanitizers' variables set (GTEST_FILTER=-* among
#   them) and a stand-in cmake first on PATH, runs: a word that is no stage is
#   refused with status 2. A stand-in scripts/test in a copy of scripts/lib,
#   started so, sees none of those variables, and PATH is Debian's own folders.
# - A configure with CC, CXX, CXXFLAGS, CPPFLAGS, LDFLAGS or a compiler
#   launcher set is refused, naming the variable, before any compiler is
#   looked for; so is one that finds a wrapper c++ first on PATH.
#   environment_test.sh [--help]
# shellcheck disable=SC2317  # the cases run through run_case
set -euo pipefail
# shellcheck source=tests/scripts/test_lib.sh
source "$(dirname "$0")/test_lib.sh"

clean_path=/usr/sbin:/usr/bin:/sbin:/bin

# A cmake of the caller's, first on its PATH.
callers_bin="$scratch/callers-bin"
mkdir -p "$callers_bin"
printf '#!/bin/sh\necho "the caller'\''s cmake" >&2\nexit 1\n' >"$callers_bin/cmake"
chmod 755 "$callers_bin/cmake"

# What a caller may export, each of which changed a build or a test run.
callers=(CC=clang CXX=clang++ CFLAGS=-O0 CXXFLAGS=-O0 CPPFLAGS=-DNDEBUG LDFLAGS=-s GTEST_FILTER=-*
    GTEST_TOTAL_SHARDS=2 GTEST_SHARD_INDEX=1 CTEST_PARALLEL_LEVEL=1 CTEST_OUTPUT_ON_FAILURE=0
    WINEPREFIX="$scratch/prefix" WINESERVER="$scratch/server" WINEDLLOVERRIDES=winemenubuilder.exe=b
    ASAN_OPTIONS=detect_leaks=0 LSAN_OPTIONS=exitcode=0 UBSAN_OPTIONS=halt_on_error=0 PATH="$callers_bin:$PATH")

# A copy of scripts/lib with a stand-in scripts/test that prints its environment.
copy="$scratch/copy"
mkdir -p "$copy/scripts"
cp -R "$source_dir/scripts/lib" "$copy/scripts/"
cat >"$copy/scripts/test" <<'TEST'
#!/usr/bin/env bash
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/lib/init.sh"
env
TEST
chmod 755 "$copy/scripts/test"

check_scripts_test() {
    local status=0
    (cd "$source_dir" && env "${callers[@]}" scripts/test no-such-stage) >"$scratch/out" 2>&1 || status=$?
    [ "$status" -eq 2 ] || problem "exit status $status, not 2: $(cat "$scratch/out")"
    grep -qF 'no stage "no-such-stage"' "$scratch/out" || problem "the word not refused: $(cat "$scratch/out")"
}

check_stand_in() {
    local seen name
    seen=$(cd "$copy" && env "${callers[@]}" scripts/test 2>&1) || { problem "failed: $seen"; return; }
    for name in "${callers[@]%%=*}"; do
        [ "$name" = PATH ] || ! grep -q "^$name=" <<<"$seen" || problem "$name reached it"
    done
    grep -qxF "PATH=$clean_path" <<<"$seen" || problem "PATH is not $clean_path: $(grep '^PATH=' <<<"$seen")"
}

# Configures the tree in a folder of the scratch's own with the variable given.
check_refused() {
    local assignment="$1" name="${1%%=*}" status=0
    env "$assignment" cmake -S "$source_dir" -B "$scratch/build-$name" >"$scratch/out" 2>&1 || status=$?
    [ "$status" -ne 0 ] || problem "the configure passed"
    grep -qF "$2" "$scratch/out" || problem "no word of \"$2\": $(tail -n 5 "$scratch/out")"
}

run_case "scripts/test started with the caller's variables, runs" check_scripts_test
run_case "a command started with the caller's variables, none of them" check_stand_in
for assignment in CC=cc CXX=c++ CXXFLAGS=-O0 CPPFLAGS=-DNDEBUG LDFLAGS=-s CMAKE_CXX_COMPILER_LAUNCHER=env; do
    run_case "a configure with $assignment, refused" check_refused "$assignment" "${assignment%%=*} is set"
done
stub c++ 'exec /usr/bin/c++ "$@"'
run_case "a configure finding a wrapper c++ first, refused" check_refused PATH="$stubs:/usr/bin:/bin" \
    "Debian's own"
finish
