#!/usr/bin/env bash
# The release's packing (scripts/release --pack, on the same two stand-in
# programs) from clones of one commit that differ in their remote "origin"
# (https, https with .git, user@host:path, ssh:// with a user and password,
# none), in their folder and in the umask they are made and packed with:
# - every clone gives the same dist/SHA256SUMS line, so the same zip; a clone
#   whose zip differs is named with its remote, folder and umask and the files
#   of the zip that differ;
# - README.txt as packed names the address given as HOMEPAGE_URL in
#   CMakeLists.txt (set by the test, as is the version) and no other address,
#   the version's zip and the commit, and keeps no placeholder (no @NAME@, no
#   <...>);
# - dist/SHA256SUMS names the zip by the name it has and matches it;
# - SHA256SUMS.txt in the zip lists every other file of the zip and matches it;
# - the build information names the commit;
# and a commit whose CMakeLists.txt has no HOMEPAGE_URL is refused, saying so.
# Each clone is closed to others whatever the umask it was made with: root
# to write in a clone that others may write, and that folder's mode is in no
# file of the zip.
#   release_pack_test.sh [--help]
# shellcheck disable=SC2317  # the cases run through run_case
set -euo pipefail
# shellcheck source=tests/scripts/test_lib.sh
source "$(dirname "$0")/test_lib.sh"

tree="$scratch/tree"
mkdir -p "$tree/docs"
cp -R "$source_dir/scripts" "$source_dir/CMakeLists.txt" "$source_dir/LICENSE" "$tree/"
cp "$source_dir/docs/README-windows.txt" "$tree/docs/"
# The version and address the release must take from the line project(...),
# put there by the test.
version=9.8.7
address=https://kestrova.test/pilots/kestrova
sed -i -E "s|^(project\(Kestrova) VERSION [0-9.]+ HOMEPAGE_URL \"[^\"]*\"|\1 VERSION $version HOMEPAGE_URL \"$address\"|" \
    "$tree/CMakeLists.txt"
grep -qF "VERSION $version HOMEPAGE_URL \"$address\"" "$tree/CMakeLists.txt" ||
    { echo "no line project(Kestrova VERSION ... HOMEPAGE_URL ...) in CMakeLists.txt to set" >&2; exit 1; }
printf '/build/\n/dist/\n' > "$tree/.gitignore"
git -C "$tree" init -q
git -C "$tree" add -A
git -C "$tree" -c user.name=Kestrova -c user.email=kestrova@localhost commit -qm "the tree to pack"
commit=$(git -C "$tree" rev-parse HEAD)
zip_name="kestrova-$version-windows.zip"
printf 'MZ stand-in for the 64-bit program' > "$scratch/x64.exe"
printf 'MZ stand-in for the 32-bit program' > "$scratch/x86.exe"

# The first clone's dist/SHA256SUMS line and unpacked zip, which every other must equal.
first_sums=
first_unpacked=
first_folder=

# Packs in a clone made with umask MASK, whose remote "origin" is REMOTE (none
# when empty), in FOLDER.
check_clone() {
    local mask="$1" remote="$2" folder="$3" clone dist unpacked files readme sums differing placeholders given listed present
    clone="$scratch/clones/$folder"
    mkdir -p "$(dirname "$clone")"
    if ! (umask "$mask" && git clone -q "$tree" "$clone" && chmod -R go-w "$clone" &&
            if [ -n "$remote" ]; then git -C "$clone" remote set-url origin "$remote"
            else git -C "$clone" remote remove origin; fi &&
            cd "$clone" && scripts/release --pack "$scratch/x64.exe" "$scratch/x86.exe") >"$scratch/release.log" 2>&1; then
        cat "$scratch/release.log" >&2
        problem "cloning or scripts/release --pack failed"
        return
    fi
    dist="$clone/dist"
    unpacked="$scratch/unpacked/$folder"
    mkdir -p "$unpacked"
    python3 -m zipfile -e "$dist/$zip_name" "$unpacked"
    files="$unpacked/kestrova-$version"
    readme=$(sed 's/\r$//' "$files/README.txt")

    sums=$(cat "$dist/SHA256SUMS")
    if [ -z "$first_sums" ]; then
        first_sums=$sums first_unpacked=$unpacked first_folder=$folder
    elif [ "$sums" != "$first_sums" ]; then
        differing=$( { (cd "$first_unpacked" && find . -type f); (cd "$unpacked" && find . -type f); } | sort -u |
            while read -r file; do cmp -s "$first_unpacked/$file" "$unpacked/$file" || printf ' %s' "${file#./}"; done)
        problem "dist/SHA256SUMS is \"$sums\", clone \"$first_folder\"'s \"$first_sums\"; the zips differ in${differing:- the times or attributes of their entries, not in their files}"
        diff -u "$first_unpacked/kestrova-$version/README.txt" "$files/README.txt" >&2 || true
    fi

    placeholders=$(grep -noE '@[A-Za-z_]+@|<[^>]*>' <<<"$readme" || true)
    [ -z "$placeholders" ] || problem "README.txt keeps placeholders: $placeholders"
    grep -qF "$commit" <<<"$readme" || problem "README.txt does not name the commit $commit"
    grep -qF "$zip_name" <<<"$readme" || problem "README.txt does not name the version's zip $zip_name"
    grep -qF " $address" <<<"$readme" || problem "README.txt does not give the address $address"
    given=$( (grep -oE '[a-z]+://[^ ]*' <<<"$readme" || true) | sort -u | tr '\n' ' ')
    [ "$given" = "$address " ] || problem "README.txt gives the addresses \"$given\", not only $address"
    ! grep -n example.org <<<"$readme" >&2 || problem "README.txt names the remote's host"

    # dist/SHA256SUMS: one line, naming the zip that is there.
    [ "$(cd "$dist" && printf '%s\n' *.zip)" = "$(sed 's/^[0-9a-f]*  //' "$dist/SHA256SUMS")" ] ||
        problem "dist/SHA256SUMS names $(cut -c67- "$dist/SHA256SUMS"), dist has $(ls "$dist")"
    (cd "$dist" && sha256sum --check --quiet SHA256SUMS) || problem "dist/SHA256SUMS does not match the zip"

    # SHA256SUMS.txt: every other file of the zip, each matching.
    listed=$(sed 's/\r$//; s/^[0-9a-f]*  //' "$files/SHA256SUMS.txt" | sort | tr '\n' ' ')
    present=$(cd "$files" && find . -type f ! -name SHA256SUMS.txt | sed 's|^\./||' | sort | tr '\n' ' ')
    [ "$listed" = "$present" ] || problem "SHA256SUMS.txt lists \"$listed\", the zip has \"$present\""
    (cd "$files" && sed 's/\r$//' SHA256SUMS.txt | sha256sum --check --quiet) ||
        problem "SHA256SUMS.txt does not match the files"

    grep -qF "commit: $commit" "$dist/kestrova-$version-build-info.txt" || problem "the build information does not name the commit"
}

# Without HOMEPAGE_URL the release has no address for README.txt: refused.
check_no_address() {
    local clone="$scratch/clones/no-address"
    git clone -q "$tree" "$clone"
    sed -i 's/ HOMEPAGE_URL "[^"]*"//' "$clone/CMakeLists.txt"
    git -C "$clone" -c user.name=Kestrova -c user.email=kestrova@localhost commit -qam "no address"
    if (cd "$clone" && scripts/release --pack "$scratch/x64.exe" "$scratch/x86.exe") >"$scratch/release.log" 2>&1; then
        problem "scripts/release --pack packed a tree with no HOMEPAGE_URL"
    elif ! grep -q '^error: .*HOMEPAGE_URL' "$scratch/release.log"; then
        cat "$scratch/release.log" >&2
        problem "scripts/release --pack failed without naming the missing HOMEPAGE_URL"
    fi
}

# umask, remote "origin" ("-": none), folder of the clone. Every remote is on
# example.org, which README.txt must not name.
while read -r mask remote folder <&3; do
    [ "$remote" != - ] || remote=
    run_case "clone \"$folder\" (remote ${remote:-(none)}, umask $mask)" check_clone "$mask" "$remote" "$folder"
done 3<<'TABLE'
077  https://example.org/pilots/kestrova                        one
022  https://example.org/pilots/kestrova.git                    two/deeper down
027  git@example.org:pilots/kestrova.git                        three
002  ssh://pilot:secret@example.org:2222/pilots/kestrova.git    four
022  -                                                          five
TABLE

# --check run from the download's folder, as the README gives it, finds the
# zip there: without its build information beside it, it says so.
check_from_downloads() {
    local out code=0
    mkdir "$scratch/downloads"
    : >"$scratch/downloads/$zip_name"
    out=$(cd "$scratch/downloads" && "$source_dir/scripts/release" --check "$zip_name" 2>&1) || code=$?
    grep -qF "no build information beside $scratch/downloads/$zip_name" <<<"$out" ||
        problem "exit status $code, and no word of the build information beside the zip: $out"
}

run_case "a commit without HOMEPAGE_URL, refused" check_no_address
run_case "--check from the download's folder" check_from_downloads
finish
