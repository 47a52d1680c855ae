#!/usr/bin/env bash
# The release's packing (scripts/release --pack, on two stand-in programs) in a
# copy of the tree, once for each kind of remote and once with none:
# - README.txt as packed has every placeholder filled in (no @NAME@, no <...>),
#   names the version and the commit, and gives the remote as an https address
#   without user or password, or, with no usable remote, no address at all;
# - dist/SHA256SUMS names the zip by the name it has and matches it;
# - SHA256SUMS.txt in the zip lists every other file of the zip and matches it;
# - the build information names the commit.
#   release_pack_test.sh [--help]
set -euo pipefail
# shellcheck source=tests/scripts/test_lib.sh
source "$(dirname "$0")/test_lib.sh"

tree="$scratch/tree"
mkdir -p "$tree/docs"
cp -R "$source_dir/scripts" "$source_dir/CMakeLists.txt" "$source_dir/LICENSE" "$tree/"
cp "$source_dir/docs/README-windows.txt" "$tree/docs/"
printf '/build/\n/dist/\n' > "$tree/.gitignore"
git -C "$tree" init -q
git -C "$tree" add -A
git -C "$tree" -c user.name=Kestrova -c user.email=kestrova@localhost commit -qm "the tree to pack"
commit=$(git -C "$tree" rev-parse HEAD)
version=$(sed -n 's/^project(Kestrova VERSION \([0-9.]*\).*/\1/p' "$tree/CMakeLists.txt")
printf 'MZ stand-in for the 64-bit program' > "$scratch/x64.exe"
printf 'MZ stand-in for the 32-bit program' > "$scratch/x86.exe"

status=0
problem() { printf 'remote %s: %s\n' "${remote:-(none)}" "$1" >&2; status=1; }

# remote "origin", the address README.txt must give ("-": none, or no address)
while read -r remote address <&3; do
    [ "$remote" != - ] || remote=
    [ "$address" != - ] || address=
    git -C "$tree" remote remove origin 2>/dev/null || true
    [ -z "$remote" ] || git -C "$tree" remote add origin "$remote"
    if ! (cd "$tree" && scripts/release --pack "$scratch/x64.exe" "$scratch/x86.exe") >"$scratch/release.log" 2>&1; then
        cat "$scratch/release.log" >&2
        problem "scripts/release --pack failed"
        continue
    fi
    dist="$tree/dist"
    rm -rf "$scratch/unpacked"
    mkdir "$scratch/unpacked"
    python3 -c 'import sys, zipfile; zipfile.ZipFile(sys.argv[1]).extractall(sys.argv[2])' \
        "$dist/kestrova-$version-windows.zip" "$scratch/unpacked"
    folder="$scratch/unpacked/kestrova-$version"
    readme=$(sed 's/\r$//' "$folder/README.txt")

    placeholders=$(grep -noE '@[A-Za-z_]+@|<[^>]*>' <<<"$readme" || true)
    [ -z "$placeholders" ] || problem "README.txt keeps placeholders: $placeholders"
    grep -qF "$commit" <<<"$readme" || problem "README.txt does not name the commit $commit"
    grep -qF "kestrova-$version-windows.zip" <<<"$readme" || problem "README.txt does not name the zip"
    if [ -n "$address" ]; then
        grep -qF " $address" <<<"$readme" || problem "README.txt does not give the address $address"
    fi
    given=$( (grep -oE '[a-z]+://[^ ]*' <<<"$readme" || true) | sort -u | tr '\n' ' ')
    [ "$given" = "${address:+$address }" ] || problem "README.txt gives the addresses \"$given\", not \"$address\""

    # dist/SHA256SUMS: one line, naming the zip that is there.
    [ "$(cd "$dist" && printf '%s\n' *.zip)" = "$(sed 's/^[0-9a-f]*  //' "$dist/SHA256SUMS")" ] ||
        problem "dist/SHA256SUMS names $(cut -c67- "$dist/SHA256SUMS"), dist has $(ls "$dist")"
    (cd "$dist" && sha256sum --check --quiet SHA256SUMS) || problem "dist/SHA256SUMS does not match the zip"

    # SHA256SUMS.txt: every other file of the zip, each matching.
    listed=$(sed 's/\r$//; s/^[0-9a-f]*  //' "$folder/SHA256SUMS.txt" | sort | tr '\n' ' ')
    present=$(cd "$folder" && find . -type f ! -name SHA256SUMS.txt | sed 's|^\./||' | sort | tr '\n' ' ')
    [ "$listed" = "$present" ] || problem "SHA256SUMS.txt lists \"$listed\", the zip has \"$present\""
    (cd "$folder" && sed 's/\r$//' SHA256SUMS.txt | sha256sum --check --quiet) ||
        problem "SHA256SUMS.txt does not match the files"

    grep -qF "commit: $commit" "$dist/kestrova-$version-build-info.txt" || problem "the build information does not name the commit"
done 3<<'TABLE'
-                                                       -
git@example.org:pilots/kestrova.git                     https://example.org/pilots/kestrova.git
https://pilot:secret@example.org/pilots/kestrova.git    https://example.org/pilots/kestrova.git
ssh://git@example.org:2222/pilots/kestrova.git          https://example.org/pilots/kestrova.git
https://example.org/pilots/a&b|c\1.git                  https://example.org/pilots/a&b|c\1.git
/srv/git/kestrova.git                                   -
TABLE
[ $status -eq 0 ] && echo "release packing: README.txt filled in for every kind of remote, SHA256SUMS and SHA256SUMS.txt match"
exit $status
