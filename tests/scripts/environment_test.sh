#!/usr/bin/env bash
# What the caller's environment cannot change in what is built and which tests
# run: scripts/test's stages and scripts/release's steps run in
# in_clean_environment (scripts/lib/init.sh), and a configure by hand refuses
# the compiler variables CMake would take (CMakeLists.txt).
# - A command in the clean environment sees none of the compilers', compiler
#   flags', GoogleTest's, ctest's, Wine's or the sanitizers' variables, PATH
#   is Debian's own folders, and HOME, the project's KESTROVA_ settings and
#   the NAME=VALUE words given are kept.
# - A configure with CC, CXX, CXXFLAGS, CPPFLAGS, LDFLAGS or a compiler
#   launcher set is refused, naming the variable, before any compiler is
#   looked for; so is one that finds a wrapper c++ first on PATH.
#   environment_test.sh [--help]
# shellcheck disable=SC2317  # the cases run through run_case
set -euo pipefail
# shellcheck source=tests/scripts/test_lib.sh
source "$(dirname "$0")/test_lib.sh"

# What a caller may export, each of which changed a build or a test run.
hostile=(CC=clang CXX=clang++ CFLAGS=-O0 CXXFLAGS=-O0 CPPFLAGS=-DNDEBUG LDFLAGS=-s GTEST_FILTER=-Zz.*
    GTEST_TOTAL_SHARDS=2 GTEST_SHARD_INDEX=1 CTEST_OUTPUT_ON_FAILURE=0 WINEPREFIX="$scratch/prefix"
    WINESERVER="$scratch/server" WINEDLLOVERRIDES=winemenubuilder.exe=b ASAN_OPTIONS=detect_leaks=0
    LSAN_OPTIONS=exitcode=0 UBSAN_OPTIONS=halt_on_error=0 PATH="$scratch/bin:$PATH")

check_clean_environment() {
    local seen name
    # shellcheck disable=SC2016
    seen=$(env "${hostile[@]}" HOME="$scratch/home" KESTROVA_LOCK_WAIT_SECONDS=5 \
        bash -c 'source "$0/scripts/lib/init.sh"; in_clean_environment GIVEN=1 env' "$source_dir" | sort)
    for name in "${hostile[@]}"; do
        name=${name%%=*}
        [ "$name" = PATH ] || ! grep -q "^$name=" <<<"$seen" || problem "it kept $name"
    done
    for name in PATH=/usr/sbin:/usr/bin:/sbin:/bin HOME="$scratch/home" KESTROVA_LOCK_WAIT_SECONDS=5 GIVEN=1; do
        grep -qxF "$name" <<<"$seen" || problem "no $name in: $(tr '\n' ' ' <<<"$seen")"
    done
}

# Configures the tree in a folder of the scratch's own with the variable given.
check_refused() {
    local assignment="$1" name="${1%%=*}" status=0
    env "$assignment" cmake -S "$source_dir" -B "$scratch/build-$name" >"$scratch/out" 2>&1 || status=$?
    [ "$status" -ne 0 ] || problem "the configure passed"
    grep -qF "$2" "$scratch/out" || problem "no word of \"$2\": $(tail -n 5 "$scratch/out")"
}

run_case "in the clean environment, none of the caller's variables" check_clean_environment
for assignment in CC=cc CXX=c++ CXXFLAGS=-O0 CPPFLAGS=-DNDEBUG LDFLAGS=-s CMAKE_CXX_COMPILER_LAUNCHER=env; do
    run_case "a configure with $assignment, refused" check_refused "$assignment" "${assignment%%=*} is set"
done
stub c++ 'exec /usr/bin/c++ "$@"'
run_case "a configure finding a wrapper c++ first, refused" check_refused PATH="$stubs:/usr/bin:/bin" \
    "Debian's own"
finish
