#!/usr/bin/env bash
# kestrova.exe built twice, from copies of the sources at different paths, must
# be the same bytes and name neither path. The first copy holds only what the
# program is built from (no tests, no benchmarks) and is built with the tests
# off, so a build that needs more fails here; the second is the whole tree,
# built as scripts/release builds it: the Windows preset, tests on,
# SOURCE_DATE_EPOCH set. And the release's zip writer must give the same bytes
# for the same files whatever their times, modes and argument order.
#   reproducible_build.sh SOURCE_DIR TOOLCHAIN_FILE PRESET
set -eu
test_arguments=(SOURCE_DIR TOOLCHAIN_FILE PRESET)
# shellcheck source=tests/scripts/test_lib.sh
source "$(dirname "$0")/../scripts/test_lib.sh"
source_dir="$1"
toolchain="$2"
preset="$3"
unset SOURCE_DATE_EPOCH

# What the program is built from, configured as the preset program has it.
build_program_alone() {
    mkdir -p "$1"
    for part in CMakeLists.txt cmake core ui res; do
        cp -R "$source_dir/$part" "$1/"
    done
    cmake -S "$1" -B "$1/build" -DCMAKE_TOOLCHAIN_FILE="$toolchain" \
        -DCMAKE_BUILD_TYPE=MinSizeRel -DBUILD_TESTING=OFF >/dev/null
    cmake --build "$1/build" --target kestrova >/dev/null
}
# The whole tree but its builds and history, configured as scripts/release does.
build_as_released() {
    mkdir -p "$1"
    tar -C "$source_dir" --anchored --exclude=./build --exclude=./dist --exclude=./.git -cf - . |
        tar -C "$1" -xf -
    (
        cd "$1"
        SOURCE_DATE_EPOCH=1700000000
        export SOURCE_DATE_EPOCH
        cmake --preset "$preset" -B "$1/build" >/dev/null
        cmake --build "$1/build" --target kestrova >/dev/null
    )
}
first="$scratch/a"
second="$scratch/a-clone-in-a-longer-folder/kestrova"
build_program_alone "$first"
build_as_released "$second"

status=0
if cmp "$first/build/ui/kestrova.exe" "$second/build/ui/kestrova.exe"; then
    echo "kestrova.exe: the same bytes from $first and $second"
else
    status=1
fi
if strings -a "$first/build/ui/kestrova.exe" "$second/build/ui/kestrova.exe" | grep -F "$scratch"; then
    echo "kestrova.exe names its build folder" >&2
    status=1
fi

# The zip writer: the same entries given in another order, with other times and modes.
printf 'one\n' > "$scratch/one.txt"
printf 'two\n' > "$scratch/two.txt"
zip_writer="$source_dir/scripts/make_zip.py"
python3 "$zip_writer" --epoch 1700000000 "$scratch/1.zip" d/one.txt="$scratch/one.txt" d/e/two.txt="$scratch/two.txt"
touch -d '2001-02-03 04:05:06' "$scratch/one.txt"
chmod 600 "$scratch/two.txt"
python3 "$zip_writer" --epoch 1700000000 "$scratch/2.zip" d/e/two.txt="$scratch/two.txt" d/one.txt="$scratch/one.txt"
if cmp "$scratch/1.zip" "$scratch/2.zip"; then
    echo "zip: the same bytes"
else
    status=1
fi
exit $status
