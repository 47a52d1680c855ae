#!/usr/bin/env bash
# What a command's start (scripts/lib/init.sh) does with the caller's
# environment, and the build folder it takes. A stand-in command, scripts/cmd
# in a copy of scripts/lib, started from the copy by that relative path, takes
# the build folder (hold_build_folder) and prints its tree, its shell, PATH
# and its environment.
# - Started with CDPATH naming a folder with a scripts/lib of its own, CC,
#   CXXFLAGS, GTEST_FILTER, PYTHONPATH, WINEPREFIX, TMPDIR and LD_PRELOAD set,
#   and PATH starting with a folder that holds a bash of its own and a
#   stand-in env, it must find the copy as its tree, run in /bin/bash, run no
#   env of that folder, and see HOME, TERM, PATH=/usr/sbin:/usr/bin:/sbin:/bin
#   and LC_ALL=C.UTF-8 alone (with bash's own PWD, SHLVL and _).
# - Started with that environment but for an exported function and an entry
#   whose name no shell variable can have, it must see neither.
# - Under umask 000, it must make build/ open to its owner alone (mode 700),
#   the lock in it, and nothing there that another account may write.
# - A lock that is a symbolic link must be refused, saying so, the file it
#   names left as it was.
# That another account cannot open the lock is root_check_test.sh's.
#   init_test.sh [--help]
# shellcheck disable=SC2317  # the cases run through run_case
set -euo pipefail
# shellcheck source=tests/scripts/test_lib.sh
source "$(dirname "$0")/test_lib.sh"

clean_path=/usr/sbin:/usr/bin:/sbin:/bin
clone="$scratch/clone"
mkdir -p "$clone/scripts" "$scratch/decoy/scripts/lib" "$scratch/home"
cp -R "$source_dir/scripts/lib" "$clone/scripts/"
cat >"$clone/scripts/cmd" <<'CMD'
#!/usr/bin/env bash
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/lib/init.sh"
hold_build_folder
printf 'tree %s\nshell %s\nexe %s\npath %s\n' "$ROOT" "$BASH" "$(readlink /proc/$$/exe)" "$PATH"
/usr/bin/env | sed 's/^/env /'
CMD
chmod 755 "$clone/scripts/cmd"

# A bash of the caller's (the commands' "#!/usr/bin/env bash" runs it first)
# and an env that says when it runs.
mkdir -p "$stubs"
cp /bin/bash "$stubs/bash"
stub env "touch '$scratch/env-ran'; exec /usr/bin/env \"\$@\""

kept=(HOME="$scratch/home" TERM=vt100)
callers=("${kept[@]}" CDPATH="$scratch/decoy" CC=clang CXXFLAGS=-O0 GTEST_FILTER=-* PYTHONPATH="$scratch/decoy"
    WINEPREFIX="$scratch/prefix" TMPDIR="$scratch/decoy" LD_PRELOAD=libc.so.6 PATH="$stubs:$PATH")

# Runs the stand-in from the copy as scripts/cmd, through env ARGUMENT...;
# its output in $scratch/out and err.
stand_in() { (cd "$clone" && env "$@" scripts/cmd) >"$scratch/out" 2>"$scratch/err"; }
said() { sed -n "s/^$1 //p" "$scratch/out"; }

# Runs it through env ARGUMENT...: it must see the clean environment alone.
check_environment() {
    local seen names name shell exe
    rm -rf "$clone/build" "$scratch/env-ran"
    stand_in "$@" || { problem "exit status $?: $(cat "$scratch/err")"; return; }
    [ "$(said tree)" = "$clone" ] || problem "took \"$(said tree)\" for its tree, not $clone"
    shell=$(said shell) exe=$(said exe)
    if ! [ "$shell" -ef /bin/bash ] || ! [ "$exe" -ef /bin/bash ]; then
        problem "its shell is $shell ($exe), not /bin/bash"
    fi
    [ ! -e "$scratch/env-ran" ] || problem "it ran the env first on the caller's PATH"
    [ "$(said path)" = "$clean_path" ] || problem "PATH is $(said path)"
    seen=$(said env)
    names=$(sed -n 's/=.*//p' <<<"$seen" | { grep -vxE 'HOME|TERM|PATH|LC_ALL|PWD|SHLVL|_' || true; } | xargs)
    [ -z "$names" ] || problem "its environment holds more: $names"
    for name in "${kept[@]}" PATH="$clean_path" LC_ALL=C.UTF-8; do
        grep -qxF -- "$name" <<<"$seen" || problem "no $name in its environment"
    done
}

check_umask() {
    local open
    rm -rf "$clone/build"
    (umask 000 && stand_in) || { problem "failed: $(cat "$scratch/err")"; return; }
    [ "$(stat -c %a "$clone/build")" = 700 ] || problem "build/ is $(stat -c %A "$clone/build"), not open to its owner alone"
    [ -f "$clone/build/lock" ] || problem "no lock in build/"
    open=$(find "$clone/build" -perm /022)
    [ -z "$open" ] || problem "another account may write what it made: $open"
}

check_linked_lock() {
    local status=0
    rm -rf "$clone/build"
    mkdir "$clone/build"
    printf 'outside\n' >"$scratch/outside"
    ln -s "$scratch/outside" "$clone/build/lock"
    stand_in || status=$?
    [ "$status" -eq 1 ] || problem "exit status $status, not 1"
    grep -qF "lock $clone/build/lock is a symbolic link" "$scratch/err" ||
        problem "the refusal does not say that the lock is a symbolic link: $(cat "$scratch/err")"
    [ "$(cat "$scratch/outside")" = outside ] || problem "the file the lock names was written: $(cat "$scratch/outside")"
}

run_case "the caller's variables, a bash and an env first on PATH, none kept" check_environment "${callers[@]}"
run_case "an exported function and a name no variable has, not kept" check_environment -i "${kept[@]}" \
    PATH="$clean_path" LC_ALL=C.UTF-8 'BASH_FUNC_cmake%%=() {  echo stand-in cmake; }' GTEST.FILTER=-*
run_case "umask 000, build/ open to its owner alone" check_umask
run_case "a lock that is a symbolic link, refused" check_linked_lock
finish
