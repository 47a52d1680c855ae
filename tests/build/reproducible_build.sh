#!/usr/bin/env bash
# kestrova.exe built twice, in different folders, must be the same bytes and
# name neither folder. The first is the program of this build of the Windows
# preset: the whole tree, tests on, as scripts/release builds it (which sets
# SOURCE_DATE_EPOCH besides, in a folder of its own). The second is built here
# from a copy of only what the program is built from (no tests, no
# benchmarks), with the tests off, so that a build that needs more fails here,
# and with SOURCE_DATE_EPOCH set, so that a program that took its bytes from
# that variable differs. And the release's zip writer must give the same bytes
# for the same files whatever their times, modes and argument order.
#   reproducible_build.sh SOURCE_DIR TOOLCHAIN_FILE PRESET_PROGRAM
set -eu
test_arguments=(SOURCE_DIR TOOLCHAIN_FILE PRESET_PROGRAM)
# shellcheck source=tests/scripts/test_lib.sh
source "$(dirname "$0")/../scripts/test_lib.sh"
source_dir="$1"
toolchain="$2"
preset_program="$3"

# What the program is built from, configured as the preset program has it.
build_program_alone() (
    export SOURCE_DATE_EPOCH=1700000000
    mkdir -p "$1"
    for part in CMakeLists.txt cmake core ui res; do
        cp -R "$source_dir/$part" "$1/"
    done
    cmake -S "$1" -B "$1/build" -DCMAKE_TOOLCHAIN_FILE="$toolchain" \
        -DCMAKE_BUILD_TYPE=MinSizeRel -DBUILD_TESTING=OFF >/dev/null
    cmake --build "$1/build" --target kestrova >/dev/null
)

alone="$scratch/a-copy-in-a-longer-folder/kestrova"
build_program_alone "$alone"

status=0
if cmp "$preset_program" "$alone/build/ui/kestrova.exe"; then
    echo "kestrova.exe: the same bytes from $preset_program and $alone/build"
else
    status=1
fi
preset_build=$(cd "$(dirname "$preset_program")/.." && pwd)
for folder in "$preset_build" "$source_dir" "$scratch"; do
    if strings -a "$preset_program" "$alone/build/ui/kestrova.exe" | grep -F "$folder"; then
        echo "kestrova.exe names a folder of its build: $folder" >&2
        status=1
    fi
done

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
