#!/usr/bin/env bash
# Two builds of kestrova.exe from copies of the sources at different paths must be
# the same bytes and name neither path; each copy holds only what the program is
# built from (no tests, no benchmarks), so a build that needs more fails here.
# And the release's zip writer must give the same bytes for the same files
# whatever their times, modes and argument order.
#   reproducible_build.sh SOURCE_DIR TOOLCHAIN_FILE
set -eu
test_arguments=(SOURCE_DIR TOOLCHAIN_FILE)
# shellcheck source=tests/scripts/test_lib.sh
source "$(dirname "$0")/../scripts/test_lib.sh"
source_dir="$1"
toolchain="$2"

build() {
    mkdir -p "$1"
    for part in CMakeLists.txt cmake core ui res; do
        cp -R "$source_dir/$part" "$1/"
    done
    cmake -S "$1" -B "$1/build" -DCMAKE_TOOLCHAIN_FILE="$toolchain" \
        -DCMAKE_BUILD_TYPE=MinSizeRel -DBUILD_TESTING=OFF >/dev/null
    cmake --build "$1/build" --target kestrova >/dev/null
}
first="$scratch/a"
second="$scratch/a-clone-in-a-longer-folder/kestrova"
build "$first"
build "$second"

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
